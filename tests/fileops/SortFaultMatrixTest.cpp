#include <gmock/gmock.h>

#include <cerrno>
#include <map>
#include <optional>
#include <ostream>

#include "fileops/SortFixture.h"
#include "support/FaultyFileSystem.h"
#include "support/QuietWriteOutFileSystem.h"

namespace qzn::test::sort_fault_matrix {
namespace {

using Op = FaultyFileSystem::Op;

// What the user answers in the error box; Abort ends the command in debug mode and the whole
// program in the shipped one.
enum class Answer { Retry, Ignore, AbortDebug, AbortShipped };

const char* nameOf(Answer a) {
    switch (a) {
        case Answer::Retry:
            return "Retry";
        case Answer::Ignore:
            return "Ignore";
        case Answer::AbortDebug:
            return "Abort (debug)";
        case Answer::AbortShipped:
            return "Abort (shipped)";
    }
    return "";
}

// Three files change their numbers, one keeps it, and an MP3 is left alone.
const std::vector<StickFile> kStick = {{"SUPSET02.LPG", "S", "Bass"},
                                       {"SUPSET01.LPG", "S", "Cello"},
                                       {"APSET005.LPG", "A", "Reed"},
                                       {"EPSET001.EPG", "E", "Solo"},
                                       {"song.MP3", nullptr, {}}};

class SortFaultMatrix : public SortWindow {
protected:
    QMap<QString, QByteArray> original;
    QMap<QString, QByteArray> sorted;
    // Every run not told to fail goes through this one: none of the cases is about the disk's
    // own pace.
    QuietWriteOutFileSystem quiet;

    void SetUp() override {
        sortFileSystem = &quiet;
        SortWindow::SetUp();
        freshStick();
        sorted = {{"SUPSET01.LPG", original["SUPSET02.LPG"]},
                  {"SUPSET02.LPG", original["SUPSET01.LPG"]},
                  {"APSET001.LPG", original["APSET005.LPG"]},
                  {"EPSET001.EPG", original["EPSET001.EPG"]},
                  {"song.MP3", original["song.MP3"]}};
    }

    void freshStick() {
        w->SortFileSystem = sortFileSystem;
        QDir(tp.home() + "/stick").removeRecursively();
        QDir(tp.home() + "/pulled").removeRecursively();
        QDir(workFolder()).removeRecursively();
        original = makeStick(kStick);
        tp.messageBox.clear();
    }

    // A folder's state told by the file each entry holds: "SUPSET01.LPG <- SUPSET02.LPG".
    QStringList names(const QMap<QString, QByteArray>& state) const {
        QStringList lines;
        for (auto it = state.cbegin(); it != state.cend(); ++it)
            lines << it.key() + " <- " + original.key(it.value(), "(unknown bytes)");
        return lines;
    }

    // Every file's bytes are somewhere: on the stick (wherever it is now) or in the work
    // folder.
    void expectNothingLost(const QString& stick) {
        QList<QByteArray> kept = stateOf(stick).values() + stateOf(workFolder()).values();
        for (auto it = original.cbegin(); it != original.cend(); ++it)
            EXPECT_TRUE(kept.contains(it.value())) << it.key().toStdString() << " is lost";
    }

    // Runs the sort once with `setUp` done before the click; the process ended on Abort in
    // the shipped mode is started again.
    void sortOnce(Answer answer) {
        errorAnswer = answer == Answer::Retry    ? MsgAnswerCode::Retry
                      : answer == Answer::Ignore ? MsgAnswerCode::Ignore
                                                 : MsgAnswerCode::Abort;
        cm->DebugMode = answer != Answer::AbortShipped;
        answerByKind();
        w->btnSort->click();
        if (tp.process.ended) {
            tp.process.ended = false;
        }
    }

    // The program started again and Sort pressed: an unfinished run is offered and answered.
    void restartAndSettle(int earlierAnswer) {
        restart();
        earlierRunAnswer = earlierAnswer;
        errorAnswer = MsgAnswerCode::Retry;
        answerByKind();
        tp.messageBox.clear();
        w->btnSort->click();
    }
    bool earlierRunOffered() const {
        return !tp.messageBox.shown().empty() &&
               (tp.messageBox.shown().front().style & 0xF) == MsgStyleCode::YesNoCancel;
    }
};

// Fails each call of one kind the sort makes, one at a time, under each answer.
class SortFaultEachCall : public SortFaultMatrix, public ::testing::WithParamInterface<Op> {
protected:
    // The calls of each kind an undisturbed run makes: the same run for every kind, so it is
    // made once.
    int callsOfAnUndisturbedRun(Op op) {
        static std::optional<std::map<Op, int>> counted;
        if (!counted) {
            QuietWriteOutFileSystem counter;
            w->SortFileSystem = &counter;
            answerByKind();
            w->btnSort->click();
            w->SortFileSystem = sortFileSystem;
            if (stateOf(usbFolder) != sorted) {
                ADD_FAILURE() << "an undisturbed run does not sort";
                return 0;
            }
            counted.emplace();
            for (Op kind : FaultyFileSystem::allOps()) (*counted)[kind] = counter.calls(kind);
        }
        return counted->at(op);
    }
};

TEST_P(SortFaultEachCall, EveryFileSurvivesAndAStartAgainFinishesOrUndoes) {
    const Op op = GetParam();
    const int calls = callsOfAnUndisturbedRun(op);
    for (int n = 1; n <= calls; ++n) {
        for (Answer answer :
             {Answer::Retry, Answer::Ignore, Answer::AbortDebug, Answer::AbortShipped}) {
            SCOPED_TRACE(FaultyFileSystem::name(op).toStdString() + " call " + std::to_string(n) +
                         ", " + nameOf(answer));
            freshStick();
            QuietWriteOutFileSystem fs;
            fs.failNth(op, n, EIO);
            w->SortFileSystem = &fs;
            sortOnce(answer);
            const bool ended = answer == Answer::AbortShipped;
            expectNothingLost(usbFolder);
            const bool leftUnfinished = workFolderExists();
            // The program ended on the shipped Abort starts again, and so does one that left a
            // run to settle.
            if (leftUnfinished)
                restartAndSettle(MsgAnswerCode::Yes);
            else if (ended)
                restart();
            EXPECT_FALSE(workFolderExists());
            // Retried, or completed after the start again, the run ends sorted; stopped before
            // it changed anything, it leaves every name as it was.
            if (answer == Answer::Retry || leftUnfinished)
                EXPECT_EQ(names(stateOf(usbFolder)), names(sorted));
            else
                EXPECT_THAT(names(stateOf(usbFolder)),
                            ::testing::AnyOf(names(sorted), names(original)));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EachKind, SortFaultEachCall,
                         ::testing::ValuesIn(FaultyFileSystem::allOps()),
                         [](const ::testing::TestParamInfo<Op>& info) {
                             return FaultyFileSystem::name(info.param).toStdString();
                         });

// Stops the run at each point it passes, as if the program were ended there, then starts
// it again and completes or undoes the run.
TEST_F(SortFaultMatrix, ARunEndedAtAnyPointIsCompletedOrUndoneAfterAStartAgain) {
    QStringList points;
    atPoint = [&](const QString& point) { points << point; };
    answerByKind();
    w->btnSort->click();
    ASSERT_EQ(stateOf(usbFolder), sorted);
    atPoint = nullptr;
    points.removeIf([](const QString& p) { return p.startsWith("read ") || p == "sorted"; });
    ASSERT_GE(points.size(), 9);
    for (const QString& stopAt : points) {
        for (int earlierAnswer : {MsgAnswerCode::Yes, MsgAnswerCode::No}) {
            SCOPED_TRACE("ended after " + stopAt.toStdString() +
                         (earlierAnswer == MsgAnswerCode::Yes ? ", completed" : ", undone"));
            freshStick();
            restart();
            bool ended = false;
            atPoint = [&](const QString& point) {
                if (point == stopAt && !ended) {
                    ended = true;
                    tp.process.endNow(9);
                }
            };
            answerByKind();
            w->btnSort->click();
            atPoint = nullptr;
            tp.process.ended = false;
            expectNothingLost(usbFolder);
            if (stopAt == "synced") {
                EXPECT_EQ(names(stateOf(usbFolder)), names(sorted));
            }
            ASSERT_TRUE(workFolderExists());
            restartAndSettle(earlierAnswer);
            EXPECT_TRUE(earlierRunOffered());
            EXPECT_FALSE(workFolderExists());
            // A run ended after the stick was written out is complete: undo then puts the
            // names back all the same.
            EXPECT_EQ(names(stateOf(usbFolder)),
                      names(earlierAnswer == MsgAnswerCode::Yes ? sorted : original));
        }
    }
}

// Pulls the stick at each point the run passes: one notice, nothing lost, and the same stick
// plugged in again is completed or undone.
TEST_F(SortFaultMatrix, AStickPulledAtAnyPointStopsWithOneNoticeAndIsSettledLater) {
    QStringList points;
    atPoint = [&](const QString& point) { points << point; };
    answerByKind();
    w->btnSort->click();
    atPoint = nullptr;
    // Once the stick is written out the run no longer needs it: only the work folder is
    // cleared.
    points = points.mid(0, points.indexOf("synced"));
    ASSERT_FALSE(points.isEmpty());
    const QString pulled = tp.home() + "/pulled";
    for (const QString& pullAt : points) {
        for (int earlierAnswer : {MsgAnswerCode::Yes, MsgAnswerCode::No}) {
            SCOPED_TRACE("pulled after " + pullAt.toStdString());
            freshStick();
            atPoint = [&](const QString& point) {
                if (point == pullAt) QDir().rename(usbFolder, pulled);
            };
            answerByKind();
            w->btnSort->click();
            atPoint = nullptr;
            QStringList notices;
            for (const ShownBox& box : tp.messageBox.shown())
                if (box.text.startsWith("The thumbdrive was removed"))
                    notices << box.title + " | " + box.text;
            ASSERT_EQ(notices.size(), 1);
            // The notice every command gives, with what becomes of this one's files.
            EXPECT_THAT(notices[0].toStdString(),
                        ::testing::StartsWith("THUMBDRIVE REMOVED | The thumbdrive was removed or "
                                              "changed, so the command stopped.\r\r"));
            for (const ShownBox& box : tp.messageBox.shown())
                EXPECT_FALSE(box.title.endsWith("RUNTIME ERROR")) << box.text.toStdString();
            expectNothingLost(pulled);
            EXPECT_FALSE(QFileInfo::exists(usbFolder));
            QDir().rename(pulled, usbFolder);
            if (workFolderExists()) restartAndSettle(earlierAnswer);
            EXPECT_FALSE(workFolderExists());
            EXPECT_THAT(
                names(stateOf(usbFolder)),
                ::testing::AnyOf(names(earlierAnswer == MsgAnswerCode::Yes ? sorted : original),
                                 names(original)));
        }
    }
}

}  // namespace
}  // namespace qzn::test::sort_fault_matrix
