/*
 * Tests runRoutine and Routine::step, the frame that wraps a named routine. The frame raises
 * RoutineDepth, writes ENTER and EXIT trace lines in debug mode, and on a failing step shows the
 * runtime error box and acts on the answer. A table of FrameCase rows drives one two-step routine
 * through Retry, Ignore and Abort, in and out of debug mode. Single tests then cover the box's
 * fields, the task text, nesting, trapping turned off, the quiet frame kind, a routine's own
 * onError answer and the two version strings.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "shell/Routine.h"
#include "support/TestPlatform.h"

namespace qzn::test {
namespace {

using A = int;
// Answer codes held as int so the FrameCase answer lists stay short.
constexpr A Retry = MsgAnswerCode::Retry;
constexpr A Ignore = MsgAnswerCode::Ignore;
constexpr A Abort = MsgAnswerCode::Abort;

// Time stamp the test platform's clock puts at the start of each trace line.
const QString T = QStringLiteral("261214.090507");

// The seven report lines and the answer line the handler writes for one failure of
// "|Test.Outer" (level 1), task "Doing it", error 53.
QStringList handlerLines(const QString& routineEntry, const QString& answerWord, int handlerLevel) {
    // The handler traces one level below the failing routine, shown as one more bar: a routine at
    // level 1 gives a handler at level 2.
    const QString own = QString(handlerLevel, u'|') + QStringLiteral("CodeModule.MainErrorHandler");
    // Title, a blank line, the box text in pieces that keep their CR characters, the version, and
    // an EXIT line carrying the answer word.
    return {T + "- " + own + " - ENTER",
            "Quorin_File_Manager: RUNTIME ERROR",
            "",
            "Encountered Err#53\r",
            "File not found\r\r",
            "Routine: " + routineEntry + "\r",
            "    Task: Doing it\r\r",
            "QZN Ver: " + CodeModule::ShortVersionText(),
            T + "- " + answerWord + " - " + own + " - EXIT"};
}

// One run of the two-step routine: answers go in order to the boxes shown. The expectations give
// how often the first step ran, whether the second ran, whether the program ended, and the whole
// trace log.
struct FrameCase {
    const char* name;
    bool debug;
    int failures;  // times the first step fails before it succeeds (-1: always)
    std::vector<A> answers;
    int expectedAttempts;
    bool expectedSecondStepRan;
    bool expectedProcessEnd;
    QStringList expectedTrace;
};

class RoutineFrameTable : public ::testing::TestWithParam<FrameCase> {};

TEST_P(RoutineFrameTable, AnswersDriveTheSteps) {
    const FrameCase& c = GetParam();
    TestPlatform tp;
    auto cm = tp.makeCodeModule();
    cm->DebugMode = c.debug;
    const QString logPath = tp.home() + "/log.txt";
    ASSERT_TRUE(cm->openTraceLog(logPath));
    // Scripted answers, one for each box the failures will show.
    for (A a : c.answers) tp.messageBox.answer(a);

    int attempts = 0;
    bool secondRan = false;
    bool callerContinued = false;
    bool ended = false;
    int result = -1;
    try {
        // The routine's result comes back when the body ends, and a default one when it is left.
        result = runRoutine(*cm, "Test.Outer", [&](Routine& r) {
            r.step("Doing it", [&] {
                ++attempts;
                // A failures value of -1 fails every attempt; otherwise attempts 1 to failures
                // throw, so failures 2 ends with a third, passing attempt.
                if (c.failures < 0 || attempts <= c.failures) throw RuntimeError(Err::FileNotFound);
            });
            secondRan = true;
            return 7;
        });
        callerContinued = true;
    } catch (const ProcessEnded&) {
        ended = true;
    }

    EXPECT_EQ(attempts, c.expectedAttempts);
    EXPECT_EQ(secondRan, c.expectedSecondStepRan);
    EXPECT_EQ(ended, c.expectedProcessEnd);
    EXPECT_EQ(callerContinued, !c.expectedProcessEnd);
    // Every scripted answer must have been taken by exactly one box.
    EXPECT_EQ(tp.messageBox.shown().size(), c.answers.size());
    // Depth and result are checked only when the routine returned; leaving by Abort gives the
    // default 0, not 7.
    if (!ended) {
        EXPECT_EQ(cm->RoutineDepth, 0);
        EXPECT_EQ(result, c.expectedSecondStepRan ? 7 : 0);
    }
    const QString log = QString::fromLocal8Bit(readFile(logPath));
    // With debug off nothing is written, so the log must be empty; otherwise every line ends in CR
    // LF.
    EXPECT_EQ(log, c.expectedTrace.isEmpty() ? QString() : c.expectedTrace.join("\r\n") + "\r\n");
}

QStringList concat(std::initializer_list<QStringList> parts) {
    QStringList out;
    for (const auto& p : parts) out += p;
    return out;
}

// ENTER and EXIT lines of the routine at level 1, shown as one bar.
const QString kEnter = T + "- |Test.Outer - ENTER";
const QString kExit = T + "- |Test.Outer - EXIT";

// Abort in debug mode leaves the routine with no EXIT line, while Abort outside debug mode throws
// ProcessEnded out of runRoutine. Retry repeats the first step, so two failures with two Retry
// answers give three attempts and two identical handler blocks.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoutineFrameTable,
    ::testing::Values(
        FrameCase{"NoFailureDebug", true, 0, {}, 1, true, false, {kEnter, kExit}},
        FrameCase{"NoFailureQuiet", false, 0, {}, 1, true, false, {}},
        FrameCase{"RetryRepeatsTheStep",
                  true,
                  1,
                  {Retry},
                  2,
                  true,
                  false,
                  concat({{kEnter}, handlerLines("|Test.Outer", "RETRY", 2), {kExit}})},
        FrameCase{"RetryAgainShowsTheSameBoxAgain",
                  true,
                  2,
                  {Retry, Retry},
                  3,
                  true,
                  false,
                  concat({{kEnter},
                          handlerLines("|Test.Outer", "RETRY", 2),
                          handlerLines("|Test.Outer", "RETRY", 2),
                          {kExit}})},
        FrameCase{"IgnoreGoesOnWithTheNextStep",
                  true,
                  -1,
                  {Ignore},
                  1,
                  true,
                  false,
                  concat({{kEnter}, handlerLines("|Test.Outer", "IGNORE", 2), {kExit}})},
        FrameCase{"AbortInDebugModeLeavesOnlyTheRoutine",
                  true,
                  -1,
                  {Abort},
                  1,
                  false,
                  false,
                  concat({{kEnter}, handlerLines("|Test.Outer", "ABORT", 2)})},
        FrameCase{"AbortOutsideDebugModeEndsTheProgram", false, -1, {Abort}, 1, false, true, {}},
        FrameCase{"IgnoreWithoutDebugWritesNothing", false, -1, {Ignore}, 1, true, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty task name leaves "Task: " with nothing after it.
TEST(RoutineFrame, ErrorBoxShowsTitleStyleAndText) {
    TestPlatform tp;
    auto cm = tp.makeCodeModule();
    tp.messageBox.answer(Ignore);
    runRoutine(*cm, "Test.Outer", [&](Routine& r) {
        r.step(QString(), [&] { throw RuntimeError(Err::FileNotFound); });
    });
    ASSERT_EQ(tp.messageBox.shown().size(), 1u);
    const ShownBox& box = tp.messageBox.shown()[0];
    EXPECT_EQ(box.title, "Quorin_File_Manager: RUNTIME ERROR");
    EXPECT_EQ(box.style, 274);
    // The box's fields and answer stay behind for the code that reads them afterwards.
    EXPECT_EQ(cm->MsgTitle, box.title);
    EXPECT_EQ(cm->MsgStyle, box.style);
    EXPECT_EQ(cm->MsgText, box.text);
    EXPECT_EQ(cm->MsgAnswer, Ignore);
    EXPECT_EQ(
        box.text,
        "Encountered Err#53\rFile not found\r\rRoutine: |Test.Outer\r    Task: \r\rQZN Ver: " +
            CodeModule::ShortVersionText());
}

// The box names the task of the step that failed, never one left from an earlier step.
TEST(RoutineFrame, EachFailureNamesItsOwnStepsTask) {
    struct Case {
        const char* earlierTask;
        const char* failingTask;
    } cases[] = {{"Open the log", ""}, {"", "Make the folder"}, {"First", "Second"}};
    // A new platform per case, so each has its own box script; the first two rows show that an
    // empty task after a named one, or a named one after an empty one, is the one shown.
    for (const Case& c : cases) {
        TestPlatform tp;
        auto cm = tp.makeCodeModule();
        tp.messageBox.answer(Ignore);
        runRoutine(*cm, "Test.Outer", [&](Routine& r) {
            r.step(c.earlierTask, [] {});
            r.step(c.failingTask, [] { throw RuntimeError(Err::FileNotFound); });
        });
        ASSERT_EQ(tp.messageBox.shown().size(), 1u) << c.failingTask;
        EXPECT_TRUE(tp.messageBox.shown()[0].text.contains(QStringLiteral("    Task: ") +
                                                           c.failingTask + "\r\r"))
            << c.failingTask;
    }
}

// Abort in debug mode leaves only the inner routine, so the outer step sees no failure, the caller
// goes on and the outer frame still writes its EXIT. The inner routine sits at level 2, so its
// handler is at level 3, and the inner routine writes no EXIT line.
TEST(RoutineFrame, NestedRoutineReportsItsOwnLevelAndCallerGoesOn) {
    TestPlatform tp;
    auto cm = tp.makeCodeModule();
    cm->DebugMode = true;
    const QString logPath = tp.home() + "/log.txt";
    ASSERT_TRUE(cm->openTraceLog(logPath));
    tp.messageBox.answer(Abort);
    bool callerWentOn = false;
    runRoutine(*cm, "Test.Outer", [&](Routine& outer) {
        outer.step("Calling", [&] {
            runRoutine(*cm, "Test.Inner", [&](Routine& inner) {
                inner.step("Doing it", [&] { throw RuntimeError(Err::FileNotFound); });
            });
        });
        callerWentOn = true;
    });
    EXPECT_TRUE(callerWentOn);
    EXPECT_EQ(cm->RoutineDepth, 0);
    const QStringList expected = concat({{kEnter, T + "- ||Test.Inner - ENTER"},
                                         handlerLines("||Test.Inner", "ABORT", 3),
                                         {kExit}});
    EXPECT_EQ(QString::fromLocal8Bit(readFile(logPath)), expected.join("\r\n") + "\r\n");
}

TEST(RoutineFrame, WithoutTrappingTheFailureEscapesAndTheLevelIsGivenBack) {
    TestPlatform tp;
    auto cm = tp.makeCodeModule();
    // With trapping off, the RuntimeError leaves runRoutine as thrown and no box is shown, yet the
    // frame still gives RoutineDepth back on the way out.
    cm->ErrorTrapping = false;
    EXPECT_THROW(runRoutine(*cm, "Test.Outer",
                            [&](Routine& r) {
                                r.step(QString(), [] { throw RuntimeError(Err::Overflow); });
                            }),
                 RuntimeError);
    EXPECT_EQ(cm->RoutineDepth, 0);
    EXPECT_TRUE(tp.messageBox.shown().empty());
}

TEST(RoutineFrame, QuietFrameTrapsEvenWithoutTrappingAndWritesNoLines) {
    TestPlatform tp;
    auto cm = tp.makeCodeModule();
    // The AlwaysTrappedQuiet kind traps even with trapping off, and in debug mode writes no ENTER
    // or EXIT lines of its own; only the handler's lines reach the log, and Ignore lets the body
    // go on.
    cm->ErrorTrapping = false;
    cm->DebugMode = true;
    const QString logPath = tp.home() + "/log.txt";
    ASSERT_TRUE(cm->openTraceLog(logPath));
    tp.messageBox.answer(Ignore);
    bool after = false;
    runRoutine(
        *cm, "frmMain.regQuery_A_Key",
        [&](Routine& r) {
            r.step("Doing it", [] { throw RuntimeError(Err::FileNotFound); });
            after = true;
        },
        Routine::Kind::AlwaysTrappedQuiet);
    EXPECT_TRUE(after);
    const QStringList expected = handlerLines("|frmMain.regQuery_A_Key", "IGNORE", 2);
    EXPECT_EQ(QString::fromLocal8Bit(readFile(logPath)), expected.join("\r\n") + "\r\n");
}

TEST(RoutineFrame, OwnAnswerToAnExpectedErrorShowsNoBox) {
    TestPlatform tp;
    auto cm = tp.makeCodeModule();
    bool after = false;
    runRoutine(*cm, "Test.Outer", [&](Routine& r) {
        // onError picks the action for each error: Leave exits the routine without a box, and
        // every other error still goes to the usual report.
        r.onError = [](const RuntimeError& e) {
            return e.number() == Err::InvalidProcedureCall ? ErrorAction::Leave
                                                           : ErrorAction::Report;
        };
        r.step(QString(), [] { throw RuntimeError(Err::InvalidProcedureCall); });
        after = true;
    });
    EXPECT_FALSE(after);
    EXPECT_TRUE(tp.messageBox.shown().empty());
    EXPECT_EQ(cm->RoutineDepth, 0);
}

TEST(RoutineFrame, VersionForms) {
    // The short form drops the leading zero of the middle part: 0922 becomes 922.
    EXPECT_EQ(CodeModule::ProgramVersionText(), "2021.0922.1101");
    EXPECT_EQ(CodeModule::ShortVersionText(), "2021.922.1101");
}

}  // namespace
}  // namespace qzn::test
