#include <gtest/gtest.h>

#include "shell/Routine.h"
#include "support/TestPlatform.h"

namespace qzn::test {
namespace {

TEST(BusyGuard, BusyUntilTheOutermostGuardEndsWhicheverWayItEnds) {
    TestPlatform tp;
    auto cm = tp.makeCodeModule();
    EXPECT_FALSE(cm->busy());
    {
        BusyGuard outer(*cm);
        {
            BusyGuard inner(*cm);
            EXPECT_TRUE(cm->busy());
        }
        EXPECT_TRUE(cm->busy());
    }
    EXPECT_FALSE(cm->busy());

    // A long operation aborted from the error box must not leave the program busy.
    tp.messageBox.answer(MsgAnswerCode::Abort);
    cm->DebugMode = true;  // Abort then leaves only the routine
    runRoutine(*cm, "Test.Copy", [&](Routine& r) {
        BusyGuard busy(*cm);
        r.step("Copying", [] { throw RuntimeError(Err::DiskFull); });
    });
    EXPECT_FALSE(cm->busy());
}

}  // namespace
}  // namespace qzn::test
