/*
 * Tests the format paths started from the scan's wrong-file-system offer and from File > Format,
 * with answers scripted in the fake message box and drives in the fake drive table. Plugging an
 * empty NTFS stick makes the scan show its offer. Scripted Yes answers then reach the real format
 * window, which whenFormatWindowOpens works through a zero-delay timer queued before the window
 * opens. Each test checks the titles of the boxes shown, the recorded format calls and the main
 * window's USB fields. The last test builds the window directly over a drive table whose format
 * calls back mid-format, to try closing it.
 */
#include "thumbdrive/FormatFixture.h"

namespace qzn::test {
namespace {

// The main window with the format the program itself runs: a stick plugged in is judged by
// the scan, and a Yes to its offer opens the real format window.
class FormatOffer : public VolumeCommand {
protected:
    // An empty stick of a file system the organ cannot read: the scan offers a format.
    void plugEmptyNtfsStick() {
        // The folder exists before plugging, because plugging is what starts the scan that reads
        // it.
        QDir().mkpath(stick());
        // The letter is left empty so the table assigns one; the trailing fields keep their
        // defaults.
        tp.drives.plug(FakeDrive{{}, stick(), DriveKind::Removable, "NTFS", "NEW", 5});
    }
    // Titles come back in the order the boxes were shown.
    QStringList shownTitles() const {
        QStringList titles;
        for (const ShownBox& box : tp.messageBox.shown()) titles << box.title;
        return titles;
    }
};

TEST_F(FormatOffer, YesToTheWrongFileSystemOfferFormatsTheStickAndTakesItInUse) {
    // In order: Yes to the offer, Yes to the FORMAT THUMBDRIVE question, Ok to the FAT notice.
    tp.messageBox.answerAll({MsgAnswerCode::Yes, MsgAnswerCode::Yes, MsgAnswerCode::Ok});
    // Queued before plugging: the window opens and closes inside the plug call, and the timer
    // fires from the window's own event loop.
    whenFormatWindowOpens([&](frmFormat& window) {
        window.cboFileSystem->setCurrentText("FAT");
        // Typed in lower case; the recorded label below is ORGAN2.
        window.txtLabel->setText("organ2");
        QTest::mouseClick(window.cmdStart, Qt::LeftButton);
        EXPECT_EQ(window.lblStatus->text(), "Format complete.");
        QTest::mouseClick(window.cmdClose, Qt::LeftButton);
    });
    plugEmptyNtfsStick();

    // The third box carries the program's name as its title and the FAT notice as its text.
    EXPECT_EQ(shownTitles(),
              (QStringList{"WRONG FILE SYSTEM", "FORMAT THUMBDRIVE", "Quorin_File_Manager"}));
    EXPECT_EQ(tp.messageBox.shown().back().text,
              "In the next window, be sure to select \"FAT\" in the File System dropdown box.");
    EXPECT_TRUE(tp.messageBox.scriptUsedUp());
    ASSERT_EQ(tp.drives.formatCalls().size(), 1u);
    EXPECT_EQ(tp.drives.formatCalls()[0].fileSystem, "FAT");
    EXPECT_EQ(tp.drives.formatCalls()[0].label, "ORGAN2");
    EXPECT_TRUE(cm->UsbPresent);
    EXPECT_EQ(w->UsbVolumeName, "ORGAN2");
    EXPECT_EQ(w->UsbFileSystem, "FAT");
    // After the format the stick is taken in use, and the USB list shows its new QUORIN folder.
    EXPECT_EQ(w->flbUSB->Path(), stick() + "/QUORIN");
    EXPECT_FALSE(cm->busy());
}

TEST_F(FormatOffer, CloseInTheFormatWindowEndsTheOffer) {
    tp.messageBox.answerAll({MsgAnswerCode::Yes, MsgAnswerCode::Yes, MsgAnswerCode::Ok});
    whenFormatWindowOpens(
        [&](frmFormat& window) { QTest::mouseClick(window.cmdClose, Qt::LeftButton); });
    plugEmptyNtfsStick();

    EXPECT_EQ(shownTitles(),
              (QStringList{"WRONG FILE SYSTEM", "FORMAT THUMBDRIVE", "Quorin_File_Manager"}));
    // Only the scan from plugging ran; a Close with no format starts no rescan.
    EXPECT_EQ(scans(), 1);
    EXPECT_TRUE(tp.drives.formatCalls().isEmpty());
    EXPECT_FALSE(cm->UsbPresent);
    EXPECT_FALSE(cm->busy());
}

// A stick the scan refuses for its file system is still the drive File > Format works on.
TEST_F(FormatOffer, AStickWithNoOrTheWrongFileSystemCanBeFormattedFromTheMenu) {
    struct Case {
        const char* name;
        QString fileSystem;
        QStringList files;
        QList<int> scanAnswers;  // the scan's notice or offer
    };
    // The blank and exFAT sticks get an offer that is declined; the NTFS stick with files gets
    // only a notice.
    const Case cases[] = {
        {"blank stick", "", {}, {MsgAnswerCode::No}},
        {"NTFS stick with files", "NTFS", {"photo.jpg"}, {MsgAnswerCode::Ok}},
        {"empty exFAT stick, offer declined", "exFAT", {}, {MsgAnswerCode::No}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an unplugged, recreated empty folder, so the previous case's
        // format leaves nothing behind.
        tp.messageBox.clear();
        tp.drives.unplug(u'E');
        QDir(stick()).removeRecursively();
        QDir().mkpath(stick());
        for (const QString& f : c.files) writeFile(stick() + "/" + f, "x");
        for (const int answer : c.scanAnswers) tp.messageBox.answer(answer);
        // Plugging runs the scan, which refuses the stick, so UsbPresent stays false.
        ASSERT_EQ(tp.drives.plug(FakeDrive{u'E', stick(), DriveKind::Removable, c.fileSystem, "NEW",
                                           5, true, true}),
                  QChar(u'E'));
        ASSERT_FALSE(cm->UsbPresent);
        // Read before the clear below; only checked for being non-empty at the end.
        const QStringList scanBoxes = [&] {
            QStringList titles;
            for (const ShownBox& box : tp.messageBox.shown()) titles << box.title;
            return titles;
        }();
        tp.messageBox.clear();
        // Yes to the question and Ok to the FAT notice; the window keeps its default file system.
        tp.messageBox.answerAll({MsgAnswerCode::Yes, MsgAnswerCode::Ok});
        whenFormatWindowOpens([&](frmFormat& window) {
            window.txtLabel->setText("organ2");
            QTest::mouseClick(window.cmdStart, Qt::LeftButton);
            EXPECT_EQ(window.lblStatus->text(), "Format complete.");
            QTest::mouseClick(window.cmdClose, Qt::LeftButton);
        });

        w->mnuFileFormat->trigger();

        ASSERT_FALSE(tp.messageBox.shown().empty());
        EXPECT_EQ(tp.messageBox.shown()[0].title, "FORMAT THUMBDRIVE");
        EXPECT_TRUE(tp.messageBox.scriptUsedUp());
        // formatCalls is not cleared between cases, so the latest call is at the back.
        ASSERT_FALSE(tp.drives.formatCalls().isEmpty());
        EXPECT_EQ(tp.drives.formatCalls().back().label, "ORGAN2");
        EXPECT_TRUE(cm->UsbPresent);
        EXPECT_EQ(w->UsbFileSystem, tp.drives.formatCalls().back().fileSystem);
        EXPECT_EQ(w->flbUSB->Path(), stick() + "/QUORIN");
        EXPECT_FALSE(scanBoxes.isEmpty());
    }
}

// A drive table whose format runs `duringFormat` while it works.
class SlowFormatDrives : public FakeDriveSystem {
public:
    std::function<void()> duringFormat;
    int format(QChar letter, const QString& fileSystem, const QString& label, bool quick) override {
        // Runs before the real format, so the hook sees the window while its format is under way.
        if (duringFormat) duringFormat();
        return FakeDriveSystem::format(letter, fileSystem, label, quick);
    }
};

TEST_F(FormatOffer, AFormatUnderWayCannotBeClosed) {
    SlowFormatDrives drives;
    QDir().mkpath(stick());
    const QChar letter =
        drives.addDrive(FakeDrive{{}, stick(), DriveKind::Removable, "NTFS", "NEW", 5});
    // Built directly rather than through the menu, for the drive the table gave the folder.
    frmFormat window(drives, letter, *drives.identity(letter), w.get());
    window.show();
    // Waits until the window is shown, so the close attempt acts on a visible window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Starts true so that a hook that never ran fails the check.
    bool closed = true;
    bool shownAfterClose = false;
    drives.duringFormat = [&] {
        closed = window.close();
        shownAfterClose = window.isVisible();
    };
    window.cboFileSystem->setCurrentText("FAT");
    QTest::mouseClick(window.cmdStart, Qt::LeftButton);

    EXPECT_FALSE(closed);
    EXPECT_TRUE(shownAfterClose);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.lblStatus->text(), "Format complete.");
    EXPECT_EQ(window.formatResult(), 0);
    // The refused close neither stopped nor repeated the format.
    EXPECT_EQ(drives.formatCalls().size(), 1u);
}

}  // namespace
}  // namespace qzn::test
