#include <gtest/gtest.h>

#include "shell/Routine.h"
#include "support/TestPlatform.h"

namespace qzn::test {
namespace {

TEST(RoutineFrame, SmokeDepthReturnsToZero) {
    TestPlatform tp;
    auto cm = tp.makeCodeModule();
    runRoutine(*cm, "frmMain.Blank", [&](Routine& r) { r.step([] {}); EXPECT_EQ(cm->RoutineDepth, 1); });
    EXPECT_EQ(cm->RoutineDepth, 0);
}

}  // namespace
}  // namespace qzn::test
