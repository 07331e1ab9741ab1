#include <gtest/gtest.h>

#include <QAction>
#include <functional>
#include <new>
#include <stdexcept>

#include "shell/EventGuard.h"
#include "support/TestPlatform.h"

namespace qzn::test {
namespace {

// Whatever a handler throws stops at the guard, also when a Qt signal ran the handler: a
// failure ends the program with its report, a routine's own way out ends nothing.
TEST(EventGuard, NoKindOfExceptionCrossesTheEventLoop) {
    struct Case {
        const char* name;
        std::function<void()> handler;
        const char* expectedReport;  // nullptr: no box and the program goes on
    } cases[] = {
        {"run-time error", [] { throw RuntimeError(Err::FileNotFound); },
         "Run-time error '53':\r\rFile not found"},
        {"routine left", [] { throw LeaveRoutine{}; }, nullptr},
        {"library failure", [] { throw std::runtime_error("bad"); },
         "Run-time error '51':\r\rInternal error"},
        {"out of memory", [] { throw std::bad_alloc(); }, "Run-time error '7':\r\rOut of memory"},
        {"anything else", [] { throw 42; }, "Run-time error '51':\r\rInternal error"},
        {"process ended", [] { throw ProcessEnded{0}; }, nullptr},
    };
    for (const Case& c : cases) {
        for (bool throughSignal : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (throughSignal ? " through a signal" : ""));
            TestPlatform tp;
            auto cm = tp.makeCodeModule();
            if (c.expectedReport) tp.messageBox.answer(MsgAnswerCode::Ok);
            QAction action;
            QObject::connect(&action, &QAction::triggered, [&] { guardedHandler(*cm, c.handler); });
            if (throughSignal)
                EXPECT_NO_THROW(action.trigger());
            else
                EXPECT_NO_THROW(guardedHandler(*cm, c.handler));
            EXPECT_EQ(tp.process.ended, c.expectedReport != nullptr);
            if (c.expectedReport) {
                ASSERT_EQ(tp.messageBox.shown().size(), 1u);
                EXPECT_EQ(tp.messageBox.shown()[0].text, c.expectedReport);
                EXPECT_EQ(tp.messageBox.shown()[0].style, MsgStyleCode::Critical);
            } else {
                EXPECT_TRUE(tp.messageBox.shown().empty());
            }
        }
    }
}

}  // namespace
}  // namespace qzn::test
