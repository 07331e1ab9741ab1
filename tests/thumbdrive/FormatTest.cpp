/*
 * Tests File > Format on a stick that acceptInE has already placed in E: as accepted. They cover
 * the confirmation question and its two wordings, the FAT notice, what each outcome of the format
 * window leaves on the stick, and whether a rescan follows. They also cover the window's label
 * check, every refusal that refusals() lists, and the window's check that E: still holds the
 * volume it was opened for. formatWith scripts Yes and Ok, queues the window's actions, triggers
 * the menu and returns the result read just before Close.
 */
#include "thumbdrive/FormatFixture.h"

namespace qzn::test {
namespace {

using Format = VolumeCommand;

// Shown after the user says Yes to the question, before the format window opens.
const QString kFatNotice =
    "In the next window, be sure to select \"FAT\" in the File System dropdown box.";

// Format of the stick in E:, answered Yes, with the format window worked by `act`; gives
// the answer the window ended with.
int formatWith(Format& t, const std::function<void(frmFormat&)>& act) {
    // Yes to the question and Ok to the FAT notice.
    t.tp.messageBox.answerAll({MsgAnswerCode::Yes, MsgAnswerCode::Ok});
    // Returned unchanged if the window never opens; no expected result equals it.
    int result = 99;
    t.whenFormatWindowOpens([&](frmFormat& window) {
        act(window);
        // Read before Close, which ends the window.
        result = window.formatResult();
        QTest::mouseClick(window.cmdClose, Qt::LeftButton);
    });
    // Returns only after the modal window has closed.
    t.chooseFileFormat();
    return result;
}

TEST_F(Format, AStickWithFilesAskedFormattedAndGivenTheOrganFolder) {
    acceptInE(organStick());
    // An old organ folder and a hidden file make the stick count as not empty; after the format
    // neither remains.
    writeFile(stick() + "/QUORIN/PRESET1.SPG", "QORIN");
    writeFile(stick() + "/.hidden", "x");
    // Kept to show that the letter still holds the same device after the format.
    const QString deviceBefore = w->UsbDeviceId;
    const int scansBefore = scans();
    // Both flags start opposite to the expected values, so the checks pass only if the window's
    // actions ran.
    bool busyWhileOpen = false;
    bool quickTickedAtFirst = true;

    const int result = formatWith(*this, [&](frmFormat& window) {
        busyWhileOpen = cm->busy();
        quickTickedAtFirst = window.chkQuick->isChecked();
        // The label box starts with the current volume name.
        EXPECT_EQ(window.txtLabel->text(), "ORGAN1");
        window.cboFileSystem->setCurrentText("FAT");
        window.txtLabel->setText("organ2");
        QTest::mouseClick(window.cmdStart, Qt::LeftButton);
        EXPECT_EQ(window.lblStatus->text(), "Format complete.");
    });

    EXPECT_EQ(result, 0);
    ASSERT_EQ(tp.messageBox.shown().size(), 2u);
    const ShownBox& question = tp.messageBox.shown()[0];
    EXPECT_EQ(question.title, "FORMAT THUMBDRIVE");
    EXPECT_EQ(question.style, 292);
    EXPECT_EQ(question.text,
              "YOU ARE ABOUT TO FORMAT THIS THUMBDRIVE\r\rThis thumbdrive it NOT EMPTY.\r\r"
              "Do you want to FORMAT this thumbdrive, currently known as \r\r"
              "Drive: E:\\    VolumeName: ORGAN1");
    EXPECT_EQ(tp.messageBox.shown()[1].text, kFatNotice);
    EXPECT_EQ(tp.messageBox.shown()[1].style, 0);
    EXPECT_TRUE(busyWhileOpen);
    EXPECT_FALSE(quickTickedAtFirst);

    ASSERT_EQ(tp.drives.formatCalls().size(), 1u);
    EXPECT_EQ(tp.drives.formatCalls()[0].letter, QChar(u'E'));
    EXPECT_EQ(tp.drives.formatCalls()[0].fileSystem, "FAT");
    EXPECT_EQ(tp.drives.formatCalls()[0].label, "ORGAN2");
    // Quick was unticked at first and left so, so the format is a full one.
    EXPECT_FALSE(tp.drives.formatCalls()[0].quick);
    const VolumeFacts facts = tp.drives.volumeFacts(u'E');
    EXPECT_EQ(facts.label, "ORGAN2");
    EXPECT_EQ(facts.fileSystem, "FAT");
    // The format gives the volume a new serial.
    EXPECT_NE(facts.serial, 0x1A2B3C4Du);
    // The letter still holds the same device, and now only the new organ folder.
    EXPECT_EQ(tp.drives.drive(u'E')->deviceId, deviceBefore);
    EXPECT_EQ(entriesOf(stick()), QStringList{"QUORIN"});
    EXPECT_EQ(entriesOf(stick() + "/QUORIN"), QStringList{});
    EXPECT_EQ(scans() - scansBefore, 1);
    // Status panel 3 shows the new label and serial, with the serial in upper-case hex.
    EXPECT_EQ(w->sbarPanels[3]->text(),
              "Volume Name: ORGAN2  Serial Number:" + QString::number(facts.serial, 16).toUpper() +
                  "  DevID:0");
    EXPECT_FALSE(cm->busy());
}

TEST_F(Format, AnEmptyStickIsAskedTheOtherQuestion) {
    // acceptInE made an empty folder, so the stick counts as empty and gets the shorter question.
    acceptInE(organStick());
    tp.messageBox.answer(MsgAnswerCode::No);

    chooseFileFormat();

    ASSERT_EQ(tp.messageBox.shown().size(), 1u);
    EXPECT_EQ(tp.messageBox.shown()[0].text,
              "YOU ARE ABOUT TO FORMAT THIS THUMBDRIVE\r\r"
              "Please confirm you want to format this thumbdrive currently known as \r\r"
              "Drive: E:\\    VolumeName: ORGAN1");
    EXPECT_EQ(tp.messageBox.shown()[0].style, 292);
}

TEST_F(Format, NoToTheQuestionEndsEverything) {
    acceptInE(organStick());
    writeFile(stick() + "/song.mp3", "ID3");
    const int scansBefore = scans();
    // No to the question stops before the window opens: no format, files kept, no rescan.
    tp.messageBox.answer(MsgAnswerCode::No);

    chooseFileFormat();

    EXPECT_EQ(tp.messageBox.shown().size(), 1u);
    EXPECT_TRUE(tp.drives.formatCalls().isEmpty());
    EXPECT_EQ(entriesOf(stick()), QStringList{"song.mp3"});
    EXPECT_EQ(scans(), scansBefore);
}

// Only a format that succeeded gives the stick an organ folder; the drive is rescanned after
// each answer of the window but a Close without a format, which changed nothing.
TEST_F(Format, EachAnswerOfTheFormatWindow) {
    struct Case {
        const char* name;
        int failure;  // errno the format fails with; -1: the window is closed without a start
        int result;
        QString status;
    };
    // Failure -1 means the window is closed without Start; 0 lets the format succeed.
    const Case cases[] = {
        {"closed without a format", -1, frmFormat::FormatCancelled, ""},
        {"the format failed", EIO, frmFormat::FormatFailed,
         "The format did not complete: Input/output error."},
        {"the drive cannot be formatted", EROFS, frmFormat::CannotFormat,
         "This drive cannot be formatted: Read-only file system."},
        {"formatted", 0, 0, "Format complete."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tp.messageBox.clear();
        tp.drives.unplug(u'E');
        // The folder is removed so that each case starts from a stick that acceptInE recreates
        // empty.
        QDir(stick()).removeRecursively();
        // An empty stick: the Part's own behaviour made the organ folder even here.
        acceptInE(organStick());
        // -1 maps to 0 as well, since in that case no format runs.
        tp.drives.failFormats(c.failure > 0 ? c.failure : 0);
        const int scansBefore = scans();

        const int result = formatWith(*this, [&](frmFormat& window) {
            if (c.failure >= 0) QTest::mouseClick(window.cmdStart, Qt::LeftButton);
            EXPECT_EQ(window.lblStatus->text(), c.status);
            // The rescan of a stick left without its organ folder offers to make one.
            if (c.result < 0 && c.failure >= 0) tp.messageBox.answer(MsgAnswerCode::No);
        });

        EXPECT_EQ(result, c.result);
        // Only the successful format leaves QUORIN; a failure or a cancel leaves the folder empty.
        EXPECT_EQ(entriesOf(stick()), c.result >= 0 ? QStringList{"QUORIN"} : QStringList{});
        // Any Start is followed by one rescan; a plain Close is not followed by one.
        EXPECT_EQ(scans() - scansBefore, c.failure >= 0 ? 1 : 0);
        EXPECT_TRUE(tp.messageBox.scriptUsedUp());
    }
}

TEST_F(Format, TheWindowAsksAgainForALabelFatCannotTake) {
    acceptInE(organStick());
    const int result = formatWith(*this, [&](frmFormat& window) {
        // The window refuses this label before any format call and stays open, so Close then
        // counts as cancelled.
        window.txtLabel->setText("A*B");
        QTest::mouseClick(window.cmdStart, Qt::LeftButton);
        EXPECT_TRUE(window.lblStatus->text().startsWith("The volume label \"A*B\" cannot be used"));
        EXPECT_TRUE(tp.drives.formatCalls().isEmpty());
        tp.messageBox.answer(MsgAnswerCode::No);  // the rescan's organ folder offer
    });
    EXPECT_EQ(result, frmFormat::FormatCancelled);
    // The refused label left the volume's old name in place.
    EXPECT_EQ(tp.drives.volumeFacts(u'E').label, "ORGAN1");
}

TEST_F(Format, RefusesADriveItMustLeaveAlone) {
    for (const Refusal& c : refusals()) {
        SCOPED_TRACE(c.name);
        tp.messageBox.clear();
        tp.drives.unplug(u'E');
        QDir(stick()).removeRecursively();
        // Cleared so that the "never found" case sees no drive the scan accepted.
        w->UsbDriveLetter = DriveLetter();
        w->UsbDeviceId.clear();
        c.arrange(*this);
        // Null when the case leaves E: empty; otherwise its entries are kept to show that nothing
        // changed.
        const auto folder = tp.drives.fakeDrive(u'E');
        const QStringList before = folder ? entriesOf(folder->folder) : QStringList{};
        // A single Ok for the refusal notice; no question follows.
        tp.messageBox.answer(MsgAnswerCode::Ok);

        chooseFileFormat();

        ASSERT_EQ(tp.messageBox.shown().size(), 1u);
        EXPECT_EQ(tp.messageBox.shown()[0].text, c.notice);
        EXPECT_EQ(tp.messageBox.shown()[0].style, 48);
        EXPECT_TRUE(tp.drives.formatCalls().isEmpty());
        if (folder) {
            EXPECT_EQ(entriesOf(folder->folder), before);
        }
    }
}

TEST_F(Format, TheWindowFormatsOnlyTheStickItWasOpenedFor) {
    struct Case {
        const char* name;
        std::function<FakeDrive(Format&)> swap;  // what is put in E: while the window is open
    };
    const Case cases[] = {
        {"another stick in the letter",
         [](Format& t) {
             // Same label and serial as the organ stick, only another folder, so those two fields
             // alone still match.
             FakeDrive other = t.organStick();
             other.folder = t.tp.home() + "/other";
             writeFile(other.folder + "/holiday.jpg", "photo");
             return other;
         }},
        {"another card in the same reader", [](Format& t) { return t.swappedCard(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tp.messageBox.clear();
        tp.drives.unplug(u'E');
        QDir(stick()).removeRecursively();
        acceptInE(organStick());
        writeFile(stick() + "/song.mp3", "ID3");
        // Kept so that the swapped volume's files can be checked after the window closes.
        QString swappedFolder;

        const int result = formatWith(*this, [&](frmFormat& window) {
            // The swap happens after the window opened and before Start, so the check is made at
            // Start.
            tp.drives.unplug(u'E');
            const FakeDrive swapped = c.swap(*this);
            swappedFolder = swapped.folder;
            tp.drives.plug(swapped);
            QTest::mouseClick(window.cmdStart, Qt::LeftButton);
            EXPECT_EQ(window.lblStatus->text(),
                      "Drive E: no longer holds the thumbdrive this window was opened for.");
            tp.messageBox.answer(MsgAnswerCode::No);  // the rescan's organ folder offer
        });

        // The window refuses, makes no format call and leaves the other volume's file in place.
        EXPECT_EQ(result, frmFormat::CannotFormat);
        EXPECT_TRUE(tp.drives.formatCalls().isEmpty());
        EXPECT_TRUE(entriesOf(swappedFolder).contains("holiday.jpg"));
    }
}

}  // namespace
}  // namespace qzn::test
