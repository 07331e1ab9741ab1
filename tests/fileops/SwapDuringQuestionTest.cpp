/*
 * For each of three commands (Update FROM, Restore TO and Sort), the test answers the command's
 * first question by swapping sticks on the same drive letter. It then checks four things: the
 * command stops with a single removal notice, the old stick's files and the backup are unchanged,
 * the window now shows the new stick, and nothing is left busy. swapSticks does the swap from
 * inside the message box, and letEventsIn then runs the queued events so the plug scan can finish
 * before the checks.
 */
#include <QCoreApplication>

#include "fileops/RestoreFixture.h"

namespace qzn::test {
namespace {

// The removal notice is expected as the second box, after the command's own question.
const QString kRemovedTitle = QStringLiteral("THUMBDRIVE REMOVED");
const QString kRemovedBeforeAnyChange = QStringLiteral(
    "The thumbdrive was removed or changed, so the command stopped.\r\rNothing was changed.");

struct SwapCase {
    const char* name;
    const char* question;
    std::function<void(frmMain&)> start;
    // Lets googletest show the case's name instead of its raw bytes when a case fails.
    friend void PrintTo(const SwapCase& c, std::ostream* os) { *os << c.name; }
};

class SwapDuringQuestion : public RestoreWindow, public ::testing::WithParamInterface<SwapCase> {
protected:
    // The stick leaves (its folder with it, as a mount point does) and another one
    // comes on the same letter.
    void swapSticks() {
        // organFolder is the QUORIN folder, so its parent path is the stick's root.
        const QString root = QFileInfo(organFolder).path();
        ASSERT_TRUE(drives.unplug(letter));
        // Moving the root aside makes the old stick vanish as a mount point would, while keeping
        // its files readable under "-away" for the checks below.
        ASSERT_TRUE(QDir().rename(root, root + "-away"));
        const QString other = makeStick("other", {"QUORIN/"});
        writeFile(other + "/QUORIN/SUPSET01.LPG", organBytes("S", "Another"));
        FakeDrive another = drive(other, "ORGAN2", 0x55667788);
        // Forcing the old letter makes the new stick appear in the very slot the running command
        // holds, and the assert confirms the plug kept it.
        another.letter = letter;
        ASSERT_EQ(drives.plug(another), letter);
    }
    void letEventsIn() {
        // Several passes let events that were queued by earlier events run as well.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
};

// Another stick put in on the same letter while the command's question is open: the command
// stops with the one notice, changes nothing, and the new stick is then scanned without an
// error box.
TEST_P(SwapDuringQuestion, GivesOneNoticeAndTheNewStickIsScanned) {
    const QMap<QString, QByteArray> stick = {{"SUPSET01.LPG", organBytes("S", "Strings")},
                                             {"APSET001.LPG", organBytes("A", "Flute")}};
    plugWithBackup({{"Strings.SPG", organBytes("S", "Strings", QByteArray(64, '\x02'))},
                    {"Flute.APG", organBytes("A", "Flute", QByteArray(64, '\x03'))}},
                   stick);
    const QString stickRoot = QFileInfo(organFolder).path();
    // The swap runs while the question box is open; answering Yes lets the command go on, so it
    // must notice the change itself.
    tp.messageBox.answer([&] {
        swapSticks();
        return Yes;
    });
    // This answer dismisses the removal notice.
    tp.messageBox.answer(Ok);

    GetParam().start(*w);
    letEventsIn();

    // Exactly two boxes are expected, so an extra error box fails the test.
    ASSERT_EQ(boxTitles(), QStringList({GetParam().question, kRemovedTitle}));
    EXPECT_EQ(boxTexts()[1], kRemovedBeforeAnyChange);
    EXPECT_EQ(stateOf(stickRoot + "-away/QUORIN"), stick);
    EXPECT_EQ(stateOf(backupFolder()), backup);
    EXPECT_EQ(w->UsbVolumeName, "ORGAN2");
    EXPECT_EQ(w->flbUSB->Path(), tp.home() + "/other/QUORIN");
    EXPECT_EQ(entries(w->flbUSB), QStringList({"SUPSET01.LPG"}));
    EXPECT_FALSE(cm->busy());
}

// The last lambda names each instance after its SwapCase, as in
// "Commands/SwapDuringQuestion.Sort".
INSTANTIATE_TEST_SUITE_P(
    Commands, SwapDuringQuestion,
    ::testing::Values(
        SwapCase{"UpdateFrom", "UPDATE COMPUTER",
                 [](frmMain& w) { QTest::mouseClick(w.btnUSB_Docs[0], Qt::LeftButton); }},
        SwapCase{"RestoreTo", "RESTORE THUMBDRIVE",
                 [](frmMain& w) { QTest::mouseClick(w.btnUSB_Docs[1], Qt::LeftButton); }},
        SwapCase{"Sort", "SORT PRESET AND RECORDING NAMES",
                 [](frmMain& w) { QTest::mouseClick(w.btnSort, Qt::LeftButton); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qzn::test
