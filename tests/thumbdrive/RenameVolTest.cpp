/*
 * Checks the volume rename command on drive E against scripted answers: the name typed in the
 * input box, the RENAME USB confirmation, the label the fake drive table ends with, the status-bar
 * line and how many rescans ran. Each case rebuilds the organ stick in E before it clicks, so no
 * case sees a label or box left by the one before. Two more tests check that refused drives keep
 * their label without any prompt, and that swapping the stick while the confirmation is open
 * changes nothing.
 */
#include "thumbdrive/FormatFixture.h"

namespace qzn::test {
namespace {

using RenameVol = VolumeCommand;

// Every case that reaches the input box, including Cancel, expects this as the latest prompt.
const QString kPrompt = "Enter a new Volume Name. Limit of 11 characters.";

// Table-driven: one window serves all cases, and each case resets the boxes, the stick and the
// status panel before it clicks Rename.
TEST_F(RenameVol, EachAnswerOfTheUser) {
    struct Case {
        const char* name;
        QString typed;
        bool asked;        // the RENAME USB question comes
        int answer;        // its answer
        QString question;  // the name in it
        QString label;     // the label afterwards
        // Whether a rescan follows, seen both in the scan count and in panel 3 losing its "before"
        // marker.
        bool rescanned;
    };
    // "my organ drive 1" upper-cased and cut to 11 characters gives "MY ORGAN DR". The ß case
    // expects it kept as a single character. No and a label the file system refuses both leave
    // ORGAN1 but still rescan. An empty answer, taken as Cancel, shows no question and runs no
    // rescan.
    const Case cases[] = {
        {"long answer cut and upper-cased", "my organ drive 1", true, MsgAnswerCode::Yes,
         "MY ORGAN DR", "MY ORGAN DR", true},
        {"sharp s stays one character", QString::fromUtf8("straße"), true, MsgAnswerCode::Yes,
         QString::fromUtf8("STRAßE"), QString::fromUtf8("STRAßE"), true},
        {"No still rescans", "organ2", true, MsgAnswerCode::No, "ORGAN2", "ORGAN1", true},
        {"a label FAT refuses gives no message", "a*b", true, MsgAnswerCode::Yes, "A*B", "ORGAN1",
         true},
        {"Cancel ends at once", "", false, 0, "", "ORGAN1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the shown boxes so the box count below holds for this case alone.
        tp.messageBox.clear();
        tp.drives.unplug(u'E');
        // Removes the stick folder so files or a label left by the case before are gone.
        QDir(stick()).removeRecursively();
        acceptInE(organStick());
        // Gives the stick an organ folder; a scan of a stick without one asks the NO QUORIN FOLDER
        // question, which would add a box to the count.
        QDir().mkpath(stick() + "/QUORIN");
        // A marker that only a rescan overwrites, so its survival proves no rescan ran.
        w->sbarPanels[3]->setText("before");
        // The rescan count is taken as a difference, because earlier cases and the accept above
        // also scan.
        const int scansBefore = scans();
        tp.inputBox.answer(c.typed);
        // Set inside the answer callback, so it records the command's busy state while the
        // question is open rather than before or after it.
        bool busyWhileAsked = false;
        if (c.asked)
            tp.messageBox.answer([&] {
                busyWhileAsked = cm->busy();
                return c.answer;
            });

        clickRename();

        EXPECT_EQ(tp.inputBox.prompts.back(), kPrompt);
        // ASSERT stops the case when the count is wrong, before the [0] below indexes an empty
        // list.
        ASSERT_EQ(tp.messageBox.shown().size(), c.asked ? 1u : 0u);
        if (c.asked) {
            const ShownBox& box = tp.messageBox.shown()[0];
            EXPECT_EQ(box.title, "RENAME USB");
            EXPECT_EQ(box.style, 36);
            EXPECT_EQ(box.text,
                      "Please confirm you want to rename this USB to \r\n" + c.question + "?");
            EXPECT_TRUE(busyWhileAsked);
        }
        // The label is read back from the fake drive table, not from the window, so it shows what
        // was really written.
        EXPECT_EQ(tp.drives.volumeFacts(u'E').label, c.label);
        // The rescan writes the label it finds over the old label's line.
        EXPECT_EQ(w->sbarPanels[3]->text(),
                  c.rescanned ? "Volume Name: " + c.label + "  Serial Number:1A2B3C4D  DevID:0"
                              : QString("before"));
        EXPECT_EQ(scans() - scansBefore, c.rescanned ? 1 : 0);
        // Whatever the answer, the command must end with the busy flag cleared.
        EXPECT_FALSE(cm->busy());
    }
}

// Runs each refusal case from the fixture. It expects exactly one notice, no new input-box prompt
// and an unchanged label on E.
TEST_F(RenameVol, RefusesADriveItMustLeaveAlone) {
    for (const Refusal& c : refusals()) {
        SCOPED_TRACE(c.name);
        tp.messageBox.clear();
        tp.drives.unplug(u'E');
        QDir(stick()).removeRecursively();
        // Forgets the remembered drive letter and device id so each arrange step starts with no
        // stick taken.
        w->UsbDriveLetter = DriveLetter();
        w->UsbDeviceId.clear();
        c.arrange(*this);
        const QString labelBefore = tp.drives.volumeFacts(u'E').label;
        // Counted before the click so the check below proves the rename prompt was never shown.
        const size_t promptsBefore = tp.inputBox.prompts.size();
        tp.messageBox.answer(MsgAnswerCode::Ok);

        w->btnRenameVol_Click();

        ASSERT_EQ(tp.messageBox.shown().size(), 1u);
        EXPECT_EQ(tp.messageBox.shown()[0].text, c.notice);
        EXPECT_EQ(tp.messageBox.shown()[0].style, 48);
        EXPECT_EQ(tp.inputBox.prompts.size(), promptsBefore);
        EXPECT_EQ(tp.drives.volumeFacts(u'E').label, labelBefore);
    }
}

// The first answer callback replaces drive E while the confirmation is open. The command must then
// see that E no longer holds the checked stick, show a notice (answered Ok) and keep ORGAN1.
TEST_F(RenameVol, RefusesWhenTheStickIsSwappedWhileTheQuestionIsOpen) {
    acceptInE(organStick());
    tp.inputBox.answer("organ2");
    // A copy of organStick's facts with only its folder changed, so the swapped-in drive differs
    // from the checked one mainly by where it lives.
    FakeDrive other = organStick();
    other.folder = tp.home() + "/other";
    QDir().mkpath(other.folder);
    tp.messageBox.answer([&] {
        tp.drives.unplug(u'E');
        tp.drives.plug(other);
        return MsgAnswerCode::Yes;
    });
    tp.messageBox.answer(MsgAnswerCode::Ok);

    clickRename();

    // Two boxes: the confirmation, then the notice that nothing was changed.
    ASSERT_EQ(tp.messageBox.shown().size(), 2u);
    EXPECT_EQ(tp.messageBox.shown()[1].text,
              "Drive E: no longer holds the thumbdrive that was checked. Nothing was changed.");
    EXPECT_EQ(tp.drives.volumeFacts(u'E').label, "ORGAN1");
}

}  // namespace
}  // namespace qzn::test
