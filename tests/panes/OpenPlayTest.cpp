/*
 * Checks what a double-click on each kind of file does in either file list: media files go to the
 * window's media control and show in the progress bar and status panel, organ files go to File >
 * Open on the file viewer, names ending in .pdf go to the desktop and the rest are left alone. The
 * fixture writes the same set of files into a computer folder and a thumbdrive folder, replaces
 * the viewer with one that records the active list, and drives the fake media backend through
 * advance and finish. A derived fixture plays the files on the real backend instead.
 */
#include <gtest/gtest.h>

#include <QAudioDevice>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMediaDevices>
#include <QTest>
#include <QToolButton>

#include "panes/FileCommands.h"
#include "platform/media/MediaBackendFactory.h"
#include "shell/frmMain.h"
#include "support/FirstActivation.h"
#include "support/TestPlatform.h"

namespace qzn::test {
namespace {

// File > Open as the viewer will run it, recording the list that was active each time.
class ActiveListViewer : public FileViewerCommand {
public:
    ActiveListViewer(CodeModule& cm, QStringList& opens) : FileViewerCommand(cm), opens_(opens) {}
    // Records the active pane when Open runs, in the fixture's fileOpens, so a test can tell which
    // list the double-click made active.
    void mnuFileOpen_Click() override { opens_ << cm().ActiveListName; }

private:
    QStringList& opens_;
};

// A MIDI file of four beats at 120 a minute: two seconds.
QByteArray twoSecondMidi() {
    // The explicit sizes keep the embedded zero bytes, which a constructor reading up to the first
    // zero would cut off.
    const QByteArray body("\x00\x90\x3C\x64\x8F\x00\x80\x3C\x00\x00\xFF\x2F\x00", 13);
    // A track chunk: the tag, then a four-byte length written as three zero bytes and one byte of
    // the body's size, which holds only while the body stays under 256 bytes.
    QByteArray track = "MTrk" + QByteArray(3, '\0') + char(body.size()) + body;
    return QByteArray("MThd\0\0\0\x06\0\0\0\x01\x01\xE0", 14) + track;
}

// The main window after start-up, with a computer folder and a thumbdrive folder holding
// one file of each kind, driven by double-clicks and the Stop button.
class OpenPlay : public ::testing::Test {
protected:
    TestPlatform tp;
    std::unique_ptr<MediaBackend> realMedia;  // made before SetUp by a test that plays for real
    std::unique_ptr<CodeModule> cm;
    std::unique_ptr<frmMain> w;
    QString computer;
    QString stick;
    QStringList fileOpens;  // the active list at each File > Open

    void SetUp() override {
        tp.registerInstall(tp.home() + "/program");
        computer = tp.home() + "/music";
        stick = tp.home() + "/stick/QUORIN";
        // A real MP3 from the test data; an empty read fails SetUp before any file is written.
        const QByteArray mp3 =
            readFile(QStringLiteral(QZN_TEST_DATA_DIR) + "/mp3/cbr128_joint.mp3");
        ASSERT_FALSE(mp3.isEmpty());
        for (const QString& folder : {computer, stick}) {
            writeFile(folder + "/song.mp3", mp3);
            writeFile(folder + "/Waltz.mid", twoSecondMidi());
            // An .mp3 name over plain text, with no audio frames in it.
            writeFile(folder + "/broken.mp3", "no frames here");
            for (const char* name : {"/SUPSET001.LPG", "/Bach.APG", "/Bach.AMR", "/Chopin.SMR",
                                     "/manual.pdf", "/manualpdf", "/clip.wav", "/track.midi"})
                writeFile(folder + name, "x");
        }
        tp.environment.arguments = "+DEBUG";
        // realMedia goes into the platform only when a derived SetUp made it, and before the code
        // module is built; declared before cm and w, it is destroyed after them.
        if (realMedia) tp.platform.media = realMedia.get();
        cm = tp.makeCodeModule();
        w = std::make_unique<frmMain>(*cm);
        w->Form_Load();
        // The recording viewer replaces the window's own after Form_Load, so organ files reach
        // fileOpens.
        w->setFileViewer(std::make_unique<ActiveListViewer>(*cm, fileOpens));
        ASSERT_TRUE(showAfterStartUp(*w));
        w->dirDocs->setPath(computer);
        cm->UsbPresent = true;
        w->flbUSB->setPath(stick);
        // Commands sent during start-up are dropped, so each test sees only its own.
        tp.media.clearCommands();
    }

    QString panel1() const { return w->sbarPanels[1]->text(); }
    QString folderOf(const FileListBox* list) const {
        // Any list but flbDocs is taken to be the thumbdrive list.
        return list == w->flbDocs ? computer : stick;
    }

    // The click that highlights the entry, then the double-click, as a hand does them.
    void doubleClick(FileListBox* list, const QString& entry) {
        const QList<QListWidgetItem*> found = list->findItems(entry, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << entry.toStdString() << " is not listed";
        // Scrolling first keeps the row inside the viewport, so the clicks land on it.
        list->scrollToItem(found[0]);
        const QPoint at = list->visualItemRect(found[0]).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        // The click must have left the double-clicked entry highlighted.
        ASSERT_EQ(list->List(list->ListIndex()), entry);
    }
    // Lets the media control deliver what the backend reported.
    static void deliverEvents() { QCoreApplication::processEvents(); }

    void expectIdle() {
        EXPECT_FALSE(w->mmcMain->isVisible());
        EXPECT_FALSE(w->mmcMain->isOpen());
        EXPECT_EQ(w->mmcMain->FileName(), "");
        EXPECT_FALSE(w->pbarMain->isVisible());
        EXPECT_EQ(w->pbarMain->value(), 0);
        EXPECT_EQ(w->pbarMain->maximum(), 100);
        EXPECT_EQ(panel1(), "");
    }
};

TEST_F(OpenPlay, MediaPlaysFromEitherListAndOnlyTheThumbdriveListSetsTheLengthAtOnce) {
    struct Case {
        // Picks flbDocs or flbUSB as a member of frmMain, read from the test's window for each
        // case.
        FileListBox* frmMain::*list;
        const char* entry;
        int barMaximum;
    };
    const Case cases[] = {
        {&frmMain::flbDocs, "song.mp3", 100},
        {&frmMain::flbDocs, "Waltz.mid", 100},
        {&frmMain::flbUSB, "song.mp3", 1000},
        {&frmMain::flbUSB, "Waltz.mid", 2000},
    };
    for (const Case& c : cases) {
        FileListBox* list = w.get()->*c.list;
        SCOPED_TRACE(list->objectName().toStdString() + " " + c.entry);
        const QString path = folderOf(list) + "/" + c.entry;
        doubleClick(list, c.entry);
        EXPECT_EQ(panel1(), "Just a moment...");
        EXPECT_TRUE(w->mmcMain->isVisible());
        EXPECT_TRUE(w->mmcMain->Notify());
        EXPECT_EQ(w->mmcMain->FileName(), path);
        EXPECT_EQ(tp.media.commands(), QStringList({"Open " + path, "Play"}));
        EXPECT_TRUE(w->pbarMain->isVisible());
        // The computer list leaves the bar at its default 100; the thumbdrive list sets the
        // maximum to the reported length at once, 2000 for the two-second MIDI file.
        EXPECT_EQ(w->pbarMain->maximum(), c.barMaximum);
        EXPECT_EQ(w->PlayingFileName, c.entry);

        // A normal end is reported and delivered, the window returns to idle, and the commands are
        // cleared for the next case.
        tp.media.finish(true);
        deliverEvents();
        expectIdle();
        tp.media.clearCommands();
    }
    EXPECT_TRUE(tp.messageBox.shown().empty());
}

TEST_F(OpenPlay, StatusUpdatesShowThePlayingFileAndMoveTheBar) {
    doubleClick(w->flbDocs, "Waltz.mid");
    // The fake backend is moved on by 1500 of the file's 2000; the bar shows that once the first
    // status arrives.
    tp.media.advance(1500);
    // The control's one-second interval brings the first status.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel1() == "Playing \"Waltz.mid\""; }));
    EXPECT_EQ(panel1(), "Playing \"Waltz.mid\"");
    EXPECT_EQ(w->pbarMain->maximum(), 2000);
    EXPECT_EQ(w->pbarMain->value(), 1500);
    EXPECT_TRUE(w->mmcMain->isVisible());
}

TEST_F(OpenPlay, DoneClosesTheFileAndReturnsToIdleKeepingTheLastName) {
    doubleClick(w->flbUSB, "song.mp3");
    tp.media.advance(400);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel1() == "Playing \"song.mp3\""; }));
    tp.media.finish(true);
    deliverEvents();
    expectIdle();
    EXPECT_FALSE(w->mmcMain->Notify());
    EXPECT_EQ(tp.media.commands().back(), "Close");
    EXPECT_EQ(w->PlayingFileName, "song.mp3");
    // With the file closed there is nothing more to report, a whole interval later too.
    QTest::qWait(1200);
    EXPECT_EQ(panel1(), "");
}

TEST_F(OpenPlay, TheStopButtonReturnsToIdleAndLeavesThePlaybackSwitchAlone) {
    doubleClick(w->flbDocs, "song.mp3");
    QTest::mouseClick(w->mmcMain->stopButton(), Qt::LeftButton);
    expectIdle();
    // Stop leaves Notify on, where a normal end turns it off, while the backend stops playing and
    // the last name stays.
    EXPECT_TRUE(w->mmcMain->Notify());
    EXPECT_FALSE(tp.media.playing());
    EXPECT_EQ(w->PlayingFileName, "song.mp3");
    // An end the backend reported just before the press ends nothing after it.
    doubleClick(w->flbDocs, "Waltz.mid");
    tp.media.clearCommands();
    // The end is reported but not yet delivered when Stop is pressed; after delivery only one
    // Close was sent and Notify stays on.
    tp.media.finish(true);
    QTest::mouseClick(w->mmcMain->stopButton(), Qt::LeftButton);
    deliverEvents();
    EXPECT_TRUE(w->mmcMain->Notify());
    EXPECT_EQ(tp.media.commands(), QStringList({"Close"}));
}

TEST_F(OpenPlay, ASecondMediaFileWhilePlayingOpensAndPlaysWithoutAClose) {
    doubleClick(w->flbDocs, "song.mp3");
    doubleClick(w->flbUSB, "Waltz.mid");
    EXPECT_EQ(tp.media.commands(), QStringList({"Open " + computer + "/song.mp3", "Play",
                                                "Open " + stick + "/Waltz.mid", "Play"}));
    EXPECT_EQ(w->PlayingFileName, "Waltz.mid");
    EXPECT_EQ(w->pbarMain->maximum(), 2000);
}

TEST_F(OpenPlay, AFileThatCannotBePlayedReturnsToIdleSilently) {
    doubleClick(w->flbUSB, "broken.mp3");
    EXPECT_EQ(w->mmcMain->Length(), 0);
    tp.media.advance(300);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel1() == "Playing \"broken.mp3\""; }));
    // A length of 0 leaves the maximum as it was: the bar never turns into a busy indicator.
    EXPECT_EQ(w->pbarMain->maximum(), 100);
    EXPECT_EQ(w->pbarMain->value(), 100);
    tp.media.finish(false);
    deliverEvents();
    expectIdle();
    EXPECT_TRUE(tp.messageBox.shown().empty());
}

TEST_F(OpenPlay, OrganFilesOpenInTheViewerFromTheListThatWasDoubleClicked) {
    struct Case {
        FileListBox* frmMain::*list;
        const char* entry;
        QStringList opens;
    };
    const Case cases[] = {
        {&frmMain::flbDocs, "SUPSET001.LPG", {"flbDocs"}},
        {&frmMain::flbDocs, "Bach.APG", {"flbDocs"}},
        {&frmMain::flbDocs, "Chopin.SMR", {"flbDocs"}},
        {&frmMain::flbDocs, "Bach.AMR", {"flbDocs"}},
        {&frmMain::flbUSB, "SUPSET001.LPG", {"flbUSB"}},
        {&frmMain::flbUSB, "Bach.APG", {}},
        {&frmMain::flbUSB, "Chopin.SMR", {}},
    };
    // On the thumbdrive list, APG and SMR files are not organ files, so their double-clicks call
    // no Open.
    for (const Case& c : cases) {
        FileListBox* list = w.get()->*c.list;
        SCOPED_TRACE(list->objectName().toStdString() + " " + c.entry);
        // The tree had the focus last: File > Open must still see the double-clicked list.
        cm->ActiveListName = "dirDocs";
        fileOpens.clear();
        doubleClick(list, c.entry);
        EXPECT_EQ(fileOpens, c.opens);
    }
    EXPECT_TRUE(tp.media.commands().empty());
    EXPECT_TRUE(tp.desktop.opened.empty());
}

TEST_F(OpenPlay, OnlyNamesEndingInDotPdfGoToTheDesktopAndPlayingGoesOn) {
    doubleClick(w->flbDocs, "song.mp3");
    doubleClick(w->flbDocs, "manual.pdf");
    doubleClick(w->flbUSB, "manual.pdf");
    doubleClick(w->flbUSB, "manualpdf");
    // manualpdf lacks the dot, so it stays closed; the two .pdf names open while song.mp3 keeps
    // playing.
    EXPECT_EQ(tp.desktop.opened,
              std::vector<QString>({computer + "/manual.pdf", stick + "/manual.pdf"}));
    EXPECT_TRUE(w->mmcMain->isVisible());
    EXPECT_EQ(w->PlayingFileName, "song.mp3");
    // Only the Open and Play of song.mp3 were sent.
    EXPECT_EQ(tp.media.commands().size(), 2);
}

TEST_F(OpenPlay, OtherKindsAreLeftAloneWithoutAMessage) {
    for (FileListBox* list : {w->flbDocs, w->flbUSB})
        for (const char* entry : {"clip.wav", "track.midi", "manualpdf"}) {
            SCOPED_TRACE(list->objectName().toStdString() + " " + entry);
            doubleClick(list, entry);
        }
    EXPECT_TRUE(tp.media.commands().empty());
    EXPECT_TRUE(tp.desktop.opened.empty());
    EXPECT_TRUE(fileOpens.empty());
    EXPECT_TRUE(tp.messageBox.shown().empty());
    EXPECT_FALSE(w->mmcMain->isVisible());
}

class OpenPlayOnTheRealPlayer : public OpenPlay {
protected:
    void SetUp() override {
        // The variable is cleared before makeMediaBackend runs, and the backend is made before
        // OpenPlay::SetUp, so realMedia is set when that SetUp installs it ahead of
        // makeCodeModule.
        qunsetenv("QZN_FAKEMEDIA");
        realMedia = makeMediaBackend();
        OpenPlay::SetUp();
    }
};

TEST_F(OpenPlayOnTheRealPlayer, WithoutASoundDeviceEachMediaKindReturnsToIdleSilently) {
    if (!QMediaDevices::audioOutputs().isEmpty())
        GTEST_SKIP() << "this machine has a sound output; the files would play";
    for (FileListBox* list : {w->flbDocs, w->flbUSB})
        for (const char* entry : {"song.mp3", "Waltz.mid"}) {
            SCOPED_TRACE(list->objectName().toStdString() + " " + entry);
            doubleClick(list, entry);
            // The bar appears first; the failure to play only shows once the backend's events are
            // delivered.
            EXPECT_TRUE(w->pbarMain->isVisible());
            deliverEvents();
            expectIdle();
            EXPECT_FALSE(w->mmcMain->Notify());
        }
    EXPECT_TRUE(tp.messageBox.shown().empty());
}

}  // namespace
}  // namespace qzn::test
