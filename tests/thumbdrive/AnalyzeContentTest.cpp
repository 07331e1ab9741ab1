/*
 * Checks how organ-folder files are sorted into kinds and counted. contentKindOf picks a file's
 * kind, countContent tallies a list of names into ContentCounts, and driveInfoText turns the
 * counts into the six-line text. The fixture tests then plug sticks into a ThumbdriveWindow and
 * check that AnalyzeContent keeps the window's counts, the drive-info label, the status panels and
 * cm->MsgText in step with the organ folder.
 */
#include "thumbdrive/ScanFixture.h"
#include "thumbdrive/core/ThumbdriveRules.h"

namespace qzn::test {
namespace {

// Case does not matter, and neither does a dot: "SONGEMR" ends in EMR and is a recording.
// "march.MIDI" ends in IDI, so it is Other, and "PG" is too short to match any kind.
TEST(AnalyzeContentRules, TheLastThreeLettersOfTheNameDecideTheKind) {
    struct Case {
        const char* name;
        ContentKind kind;
    };
    const Case cases[] = {
        {"SUPSET01.LPG", ContentKind::Preset},
        {"EPSET001.EPG", ContentKind::Preset},
        {"esong001.emr", ContentKind::Recording},
        {"ASONG001.LMR", ContentKind::Recording},
        {"song.Mp3", ContentKind::Mp3},
        {"march.mid", ContentKind::Midi},
        {"march.MIDI", ContentKind::Other},
        {"SONGEMR", ContentKind::Recording},
        {"Bach.APG", ContentKind::Other},
        {"Bach.SMR", ContentKind::Other},
        {"manual.pdf", ContentKind::Other},
        {"PG", ContentKind::Other},
        {"", ContentKind::Other},
    };
    for (const Case& c : cases) EXPECT_EQ(contentKindOf(c.name), c.kind) << c.name;
}

TEST(AnalyzeContentRules, EveryFileCountsOnceAndTheTextHasSixLines) {
    // The pdf is the only name that matches no kind. It counts as other and still adds to total,
    // so total is the sum of all five kinds.
    const ContentCounts counts =
        countContent({"SUPSET01.LPG", "APSET001.LPG", "ESONG001.EMR", "a.mp3", "b.mid", "c.pdf"});
    EXPECT_EQ(counts.presets, 2);
    EXPECT_EQ(counts.recordings, 1);
    EXPECT_EQ(counts.mp3, 1);
    EXPECT_EQ(counts.midi, 1);
    EXPECT_EQ(counts.other, 1);
    EXPECT_EQ(counts.total, 6);
    // The lines are joined by the separator given, with none after the last line.
    EXPECT_EQ(driveInfoText("FAT", counts, "\r\n"),
              "FILESYS: FAT\r\nPRESET FILES: 2\r\nMUSIC FILES: 1\r\nMP3 FILES: 1\r\n"
              "MIDI FILES: 1\r\nOTHER FILES: 1");
    EXPECT_EQ(countContent({}).total, 0);
}

class AnalyzeContent : public ThumbdriveWindow {};

// Only the organ folder's plain files count: not its sub-folders, not hidden files, not
// files beside it at the drive's root.
TEST_F(AnalyzeContent, ATakenStickIsCountedByKind) {
    const QString stick = makeStick(
        "stick", {"QUORIN/SUPSET01.LPG", "QUORIN/apset001.lpg", "QUORIN/ESONG001.EMR",
                  "QUORIN/tune.mp3", "QUORIN/march.MID", "QUORIN/manual.pdf", "QUORIN/Sub/",
                  "QUORIN/Sub/SUPSET02.LPG", "QUORIN/.hidden.LPG", "root.LPG"});
    // The file-system name passed here is what the first line of the text shows.
    drives.plug(drive(stick, "ORGAN1", 1, "FAT"));

    EXPECT_EQ(w->PresetCount, 2);
    EXPECT_EQ(w->RecordingCount, 1);
    EXPECT_EQ(w->Mp3Count, 1);
    EXPECT_EQ(w->MidiCount, 1);
    EXPECT_EQ(w->OtherFileCount, 1);
    EXPECT_EQ(w->TotalFileCount, 6);
    EXPECT_EQ(w->lblDriveInfoDisplay->text(),
              "FILESYS: FAT\r\nPRESET FILES: 2\r\nMUSIC FILES: 1\r\nMP3 FILES: 1\r\n"
              "MIDI FILES: 1\r\nOTHER FILES: 1");
    // The same text also goes to cm->MsgText.
    EXPECT_EQ(cm->MsgText, w->lblDriveInfoDisplay->text());
}

TEST_F(AnalyzeContent, CountingAgainEmptiesTheFirstTwoPanelsAndFollowsTheFolder) {
    const QString stick = makeStick("stick", {"QUORIN/SUPSET01.LPG", "QUORIN/x.txt"});
    drives.plug(drive(stick));
    ASSERT_EQ(w->TotalFileCount, 2);
    // Panels 1 to 3 are given text so the test can see which ones a new count clears and which one
    // it keeps.
    w->sbarPanels[1]->setText("5 items");
    w->sbarPanels[2]->setText("Copying 50%");
    w->sbarPanels[3]->setText("kept");

    QFile::remove(stick + "/QUORIN/SUPSET01.LPG");
    QFile::remove(stick + "/QUORIN/x.txt");
    // "D" is the letter the first plugged stick gets, so this counts the same stick again, now
    // with an empty organ folder.
    w->AnalyzeContent("D");

    EXPECT_EQ(panel(1), "");
    EXPECT_EQ(panel(2), "");
    EXPECT_EQ(panel(3), "kept");
    // An empty folder counts 0 files, not the last drive's number.
    EXPECT_EQ(w->TotalFileCount, 0);
    EXPECT_EQ(w->PresetCount, 0);
    EXPECT_EQ(w->OtherFileCount, 0);
    EXPECT_TRUE(w->lblDriveInfoDisplay->text().endsWith("OTHER FILES: 0"));
}

// A drive that has gone cannot be counted; the error box says so, and Ignore leaves the
// counts at zero.
TEST_F(AnalyzeContent, ADriveThatIsGoneIsReported) {
    // The stick is pulled before AnalyzeContent runs, so the drive it is asked to count no longer
    // exists.
    const QChar organ = plugOrganStick();
    ASSERT_TRUE(drives.unplug(organ));
    // Ignore lets the routine go on past the error, so the test can then check the counts it
    // leaves behind.
    tp.messageBox.answer(MsgAnswerCode::Ignore);

    w->AnalyzeContent("D");

    ASSERT_EQ(boxTitles(), QStringList{kAppTitle + ": RUNTIME ERROR"});
    // The box text names the failing routine as form and method.
    EXPECT_TRUE(boxTexts()[0].contains("frmMain.AnalyzeContent")) << boxTexts()[0].toStdString();
    EXPECT_EQ(w->PresetCount, 0);
}

}  // namespace
}  // namespace qzn::test
