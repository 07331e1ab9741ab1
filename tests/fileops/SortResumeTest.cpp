#include "fileops/SortFixture.h"
#include "fileops/SortHostileJournals.h"
#include "support/QuietWriteOutFileSystem.h"

namespace qzn::test::sort_resume {
namespace {

constexpr int Yes = MsgAnswerCode::Yes;
constexpr int No = MsgAnswerCode::No;
constexpr int Ok = MsgAnswerCode::Ok;

class SortResume : public SortWindow {
protected:
    // Sort clicked, and the program ended right after the run passed `stopAt`.
    void sortEndedAfter(const QString& stopAt) {
        bool ended = false;
        atPoint = [&](const QString& point) {
            if (point == stopAt && !ended) {
                ended = true;
                tp.process.endNow(9);
            }
        };
        tp.messageBox.answerAll({Yes});
        clickSort();
        atPoint = nullptr;
        ASSERT_TRUE(ended);
        tp.process.ended = false;
        tp.messageBox.clear();
    }
};

// Killed while placing, the stick is used while the program is not running: a file is saved
// under a name the stopped sort freed. The sort taken up again must not take that file for
// one of its own.
TEST_F(SortResume, AFileSavedUnderAFreedNameIsNeverTakenForTheSortsOwn) {
    const struct {
        const char* what;
        int answer;
        const char* savedAs;
        QMap<QString, const char*> end;  // name: the file it holds
        const char* notice;
    } cases[] = {
        {"completed, a new name taken",
         Yes,
         "SUPSET02.LPG",
         {{"SUPSET01.LPG", "SUPSET02.LPG"},
          {"SUPSET02.LPG", "saved"},
          {"SUPSET03.LPG", "SUPSET01.LPG"},
          {"APSET001.LPG", "APSET005.LPG"},
          {"EPSET001.EPG", "EPSET001.EPG"},
          {"song.MP3", "song.MP3"}},
         "Cello is now SUPSET03.LPG"},
        {"undone, an old name taken",
         No,
         "APSET005.LPG",
         {{"SUPSET01.LPG", "SUPSET01.LPG"},
          {"SUPSET02.LPG", "SUPSET02.LPG"},
          {"APSET005.LPG", "saved"},
          {"APSET002.LPG", "APSET005.LPG"},
          {"EPSET001.EPG", "EPSET001.EPG"},
          {"song.MP3", "song.MP3"}},
         "Reed is now APSET002.LPG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(tp.home() + "/stick").removeRecursively();
        QDir(workFolder()).removeRecursively();
        auto original = makeStick({{"SUPSET02.LPG", "S", "Bass"},
                                   {"SUPSET01.LPG", "S", "Cello"},
                                   {"APSET005.LPG", "A", "Reed"},
                                   {"EPSET001.EPG", "E", "Solo"},
                                   {"song.MP3", nullptr, {}}});
        original.insert("saved", organBytes("S", "Saved by the organ"));
        sortEndedAfter("placed SUPSET02.LPG");
        writeAt(usbFolder, c.savedAs, original["saved"]);

        restart();
        tp.messageBox.answerAll({c.answer, Ok});
        clickSort();

        QMap<QString, QByteArray> expected;
        for (auto it = c.end.cbegin(); it != c.end.cend(); ++it)
            expected.insert(it.key(), original[it.value()]);
        EXPECT_EQ(stateOf(usbFolder), expected);
        ASSERT_EQ(boxes().size(), 2u);
        EXPECT_EQ(boxes()[1].title, kSortTitle);
        EXPECT_EQ(boxes()[1].style, 48);
        EXPECT_EQ(boxes()[1].text,
                  QStringLiteral("Other files had taken the names these files were to get on the "
                                 "thumbdrive, so they were given free names:\r\r") +
                      c.notice + "\r\rTheir safety copies are kept in the folder " + workFolder() +
                      ".");
        // The safety copy of the file that found its name taken stays; nothing else does.
        const QString moved = QString(c.notice).section(" is now ", 1);
        EXPECT_EQ(stateOf(workFolder()).values(), QList<QByteArray>({expected[moved]}));
    }
}

// Tells the write-outs of the disk and the renames apart in the order they come.
class WriteOutLog : public QuietWriteOutFileSystem {
public:
    QStringList calls;
    int syncFileSystem(int fd) override {
        calls << "write-out";
        return QuietWriteOutFileSystem::syncFileSystem(fd);
    }
    int renameNoReplace(int fromFolder, const char* from, int toFolder, const char* to) override {
        calls << "rename";
        return QuietWriteOutFileSystem::renameNoReplace(fromFolder, from, toFolder, to);
    }
};

// Ended right after it wrote its journal, the run may have left the journal only in the cache:
// taken up again, it writes the journal out before it renames the first file on the stick.
TEST_F(SortResume, AJournalTakenUpAgainIsWrittenOutBeforeTheFirstRename) {
    const auto original = makeStick({{"SUPSET02.LPG", "S", "Bass"},
                                     {"SUPSET01.LPG", "S", "Cello"},
                                     {"APSET005.LPG", "A", "Reed"}});
    sortEndedAfter("journal renaming");

    WriteOutLog log;
    sortFileSystem = &log;
    restart();
    tp.messageBox.answerAll({Yes, Ok});
    clickSort();

    EXPECT_EQ(stateOf(usbFolder),
              (QMap<QString, QByteArray>{{"SUPSET01.LPG", original["SUPSET02.LPG"]},
                                         {"SUPSET02.LPG", original["SUPSET01.LPG"]},
                                         {"APSET001.LPG", original["APSET005.LPG"]}}));
    ASSERT_TRUE(log.calls.contains("rename"));
    EXPECT_EQ(log.calls.first(), "write-out");
}

// A journal the program did not write is refused whole, whatever it names: the Sort button
// leaves every file where it is and says so once.
TEST_F(SortResume, AJournalItDidNotWriteIsRefusedAndNothingIsTouched) {
    for (const HostileJournal& hostile : hostileJournals()) {
        for (int answer : {Yes, No}) {
            SCOPED_TRACE(std::string(hostile.what) + (answer == Yes ? ", Yes" : ", No"));
            QDir(tp.home() + "/stick").removeRecursively();
            QDir(workFolder()).removeRecursively();
            QDir(tp.home() + "/home").removeRecursively();
            makeStick({});
            StoppedSort stopped;
            stopped.makeIn(usbFolder, workFolder());
            stopped.writeJournal(hostile.text(stopped.journal));
            const auto before = stopped.state();
            tp.messageBox.clear();
            earlierRunAnswer = answer;
            answerByKind();

            clickSort();

            ASSERT_EQ(boxes().size(), 1u);
            EXPECT_EQ(boxes()[0].text, kRefusedJournalNotice.arg(workFolder()));
            EXPECT_EQ(boxes()[0].style, 48);
            EXPECT_EQ(stopped.state(), before);
        }
    }
}

}  // namespace
}  // namespace qzn::test::sort_resume
