/*
 * Tests what happens when a thumbdrive carrying an unfinished sort is plugged in. SetUp leaves the
 * stick halfway through its renaming and saves a journal of that sort in the work folder. Each
 * test then scripts the message-box answers, plugs the stick, and checks the boxes shown, the
 * files in the organ folder and whether the work folder is still there. Yes should finish the
 * renames, No should restore the old names, and Cancel or a different stick should change nothing.
 * A journal from the hostile set should be refused with a single notice.
 */
#include <QDir>

#include "fileops/SortCommand.h"
#include "fileops/SortHostileJournals.h"
#include "fileops/core/SortJournal.h"
#include "support/TestPlatform.h"
#include "thumbdrive/ScanFixture.h"
#include "thumbdrive/core/OrganFile.h"

namespace qzn::test {
namespace {

// Cancel is declared here, while Yes, No and Ok come from the included headers.
constexpr int Cancel = MsgAnswerCode::Cancel;

// A stick whose sort was cut short halfway through its renaming: Bass (SUPSET02.LPG) already
// bears its temporary name, Cello (SUPSET01.LPG) still its old one, and both have their
// safety copies in the work folder.
class SortArrival : public ThumbdriveWindow {
protected:
    QString stick;
    QString organ;
    QByteArray bass = "bass bytes";
    QByteArray cello = "cello bytes";

    void SetUp() override {
        ThumbdriveWindow::SetUp();
        stick = makeStick("stick", {"QUORIN/"});
        organ = stick + "/QUORIN";
        writeFile(organ + "/~QS00001.TMP", bass);
        writeFile(organ + "/SUPSET01.LPG", cello);
        writeFile(organ + "/song.MP3", "song");
        const QString work = SortCommand::workFolder(*cm);
        writeFile(work + "/Bass.SPG", bass);
        writeFile(work + "/Cello.SPG", cello);
        SortJournal journal;
        // The recorded path differs from where the stick is really made. The first test still
        // expects the sort to be offered, so whether a stick counts as the same one cannot rest on
        // this path.
        journal.stick = {"D", "1A2B3C4D", "ORGAN1", "/media/elsewhere/QUORIN"};
        journal.stage = SortJournal::Stage::Renaming;
        // Each row records the old name, the stored name, the safety copy, the new name, the
        // temporary name and the file's identity as it now lies. Bass has already been renamed, so
        // its identity comes from ~QS00001.TMP, while Cello's still comes from SUPSET01.LPG.
        journal.rows = {{"SUPSET02.LPG", "Bass", "Bass.SPG", "SUPSET01.LPG", "~QS00001.TMP",
                         StoppedSort::identityOf(organ + "/~QS00001.TMP")},
                        {"SUPSET01.LPG", "Cello", "Cello.SPG", "SUPSET02.LPG", "~QS00002.TMP",
                         StoppedSort::identityOf(organ + "/SUPSET01.LPG")}};
        journal.save(work + "/" + kSortJournalName);
    }
    // Hidden files are listed too, so a temporary name left behind would show up in the
    // comparison.
    QMap<QString, QByteArray> organState() const {
        QMap<QString, QByteArray> state;
        for (const QString& name : QDir(organ).entryList(QDir::Files | QDir::Hidden))
            state.insert(name, readFile(organ + "/" + name));
        return state;
    }
    bool workFolderExists() const { return QFileInfo::exists(SortCommand::workFolder(*cm)); }
};

TEST_F(SortArrival, TheSameStickPluggedInIsOfferedItsSortAndYesCompletesIt) {
    tp.messageBox.answerAll({Yes, Ok});
    drives.plug(drive(stick));
    ASSERT_EQ(boxTitles(),
              QStringList({"SORT PRESET AND RECORDING NAMES", "SORT PRESET AND RECORDING NAMES"}));
    EXPECT_EQ(boxTexts()[0],
              "An earlier sort of this thumbdrive did not finish.\r\rYes completes the sort. No "
              "gives every file back the name it had before.\r\rCancel leaves the files as they "
              "are for now.");
    EXPECT_EQ(tp.messageBox.shown()[0].style, 35);
    EXPECT_EQ(boxTexts()[1], "Sorting complete");
    // Completing applies the new names from the journal: Bass, held as ~QS00001.TMP, ends as
    // SUPSET01.LPG, and Cello, held as SUPSET01.LPG, ends as SUPSET02.LPG.
    EXPECT_EQ(organState(),
              (QMap<QString, QByteArray>{
                  {"SUPSET01.LPG", bass}, {"SUPSET02.LPG", cello}, {"song.MP3", "song"}}));
    EXPECT_FALSE(workFolderExists());
    // The list shows the stick as the sort left it.
    EXPECT_EQ(entries(w->flbUSB), QStringList({"song.MP3", "SUPSET01.LPG", "SUPSET02.LPG"}));
}

TEST_F(SortArrival, NoGivesEveryFileItsOldName) {
    tp.messageBox.answerAll({No, Ok});
    drives.plug(drive(stick));
    EXPECT_EQ(boxTexts()[1], "Every file has the name it had before the sort again.");
    // Undoing swaps them back: Cello returns to SUPSET01.LPG and Bass leaves its temporary name
    // for SUPSET02.LPG.
    EXPECT_EQ(organState(),
              (QMap<QString, QByteArray>{
                  {"SUPSET01.LPG", cello}, {"SUPSET02.LPG", bass}, {"song.MP3", "song"}}));
    EXPECT_FALSE(workFolderExists());
}

TEST_F(SortArrival, CancelAndAnotherStickLeaveEverythingAsItIs) {
    const auto before = organState();
    tp.messageBox.answer(Cancel);
    drives.plug(drive(stick));
    EXPECT_EQ(organState(), before);
    EXPECT_TRUE(workFolderExists());

    drives.unplug(u'D');
    tp.messageBox.clear();
    // The second stick is plugged with a different label and number from those the first stick was
    // plugged with, so no box may appear and the journal must stay for the right stick.
    drives.plug(drive(makeStick("other", {"QUORIN/SUPSET05.LPG"}), "ORGAN2", 0x55));
    EXPECT_TRUE(tp.messageBox.shown().empty());
    EXPECT_EQ(organState(), before);
    EXPECT_TRUE(workFolderExists());
}

// A journal the program did not write is refused whole when its stick arrives: every file stays
// where it is, inside the stick and out of it, and one notice says so.
TEST_F(SortArrival, AJournalItDidNotWriteIsRefusedAndNothingIsTouched) {
    for (const HostileJournal& hostile : hostileJournals()) {
        for (int answer : {Yes, No}) {
            SCOPED_TRACE(std::string(hostile.what) + (answer == Yes ? ", Yes" : ", No"));
            // Every pass wipes the work folder, the stick and the home folder, so a journal or a
            // file from an earlier pass cannot leak into the next one.
            QDir(SortCommand::workFolder(*cm)).removeRecursively();
            QDir(stick).removeRecursively();
            QDir(tp.home() + "/home").removeRecursively();
            StoppedSort stopped;
            stopped.makeIn(organ, SortCommand::workFolder(*cm));
            stopped.writeJournal(hostile.text(stopped.journal));
            const auto before = stopped.state();
            tp.messageBox.clear();
            // Only a box with style 35, the style the offer box has in the first test, gets the
            // answer under test; every other box gets Ok. This way the test holds whether or not
            // the offer is shown at all.
            tp.messageBox.answer(
                [&] { return tp.messageBox.shown().back().style == 35 ? answer : int(Ok); });

            const QChar letter = drives.plug(drive(stick));

            ASSERT_EQ(boxTexts().size(), 1);
            EXPECT_EQ(boxTexts()[0], kRefusedJournalNotice.arg(SortCommand::workFolder(*cm)));
            // The state of the stopped sort covers the files both inside and outside the stick, so
            // the test also catches a file that was moved out of the work folder.
            EXPECT_EQ(stopped.state(), before);
            drives.unplug(letter);
        }
    }
}

}  // namespace
}  // namespace qzn::test
