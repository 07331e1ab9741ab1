#include <cerrno>

#include "fileops/CopyFixture.h"
#include "support/FaultyFileSystem.h"

namespace qzn::test {
namespace {

class CommandGlue : public CopyWindow {};

TEST_F(CommandGlue, TheSortButtonSaysWhatItDoes) {
    EXPECT_EQ(w->btnSort->toolTip(),
              "This will SORT all Presets and Recordings in Alphabetical order");
}

// A copy whose failure is answered Abort: in debug mode the command is left, and the progress
// it showed goes with it; the shipped program ends.
TEST_F(CommandGlue, ACopyLeftOnAbortTakesItsProgressAway) {
    for (const bool debug : {true, false}) {
        SCOPED_TRACE(debug ? "debug mode" : "as shipped");
        FaultyFileSystem fs;
        fs.failAlways(FaultyFileSystem::Op::CopyRange, EXDEV);
        fs.failNth(FaultyFileSystem::Op::Write, 2, EIO);
        w->CopyFileSystem = &fs;
        cm->DebugMode = debug;
        tp.process.ended = false;
        fillThumbdriveList({"x.txt"});
        fillComputerList({"a.txt", "b.txt", "c.txt"});
        tp.messageBox.clear();
        tp.messageBox.answer(MsgAnswerCode::Abort);

        select(w->flbDocs, {"a.txt", "b.txt", "c.txt"});
        editCopy();
        click(w->flbUSB, "x.txt");
        editPaste();

        EXPECT_EQ(tp.process.ended, !debug);
        EXPECT_EQ(boxTitles().size(), 1u);
        if (debug) {
            EXPECT_FALSE(w->pbarMain->isVisible());
            EXPECT_EQ(panel1(), "");
            EXPECT_EQ(w->sbarPanels[2]->text(), "");
            EXPECT_FALSE(cm->busy());
        }
        w->CopyFileSystem = tp.platform.files;
    }
}

// The stick pulled while the second "DUPLICATE FILE" question is open: the copy stops with one
// notice, and the count names the one duplicate that was made.
TEST_F(CommandGlue, AStickPulledAtADuplicateQuestionCountsTheDuplicatesMade) {
    fillThumbdriveList({"a.txt", "b.txt", "c.txt"});
    const QString away = usbFolder + "-away";
    tp.messageBox.answer(MsgAnswerCode::Yes);
    tp.messageBox.answer([&] {
        EXPECT_TRUE(QDir().rename(usbFolder, away));
        return int(MsgAnswerCode::Yes);
    });
    for (int i = 0; i < 3; ++i) tp.messageBox.answer(MsgAnswerCode::Ok);

    select(w->flbUSB, {"a.txt", "b.txt", "c.txt"});
    editCopy();
    editPaste();

    EXPECT_EQ(namesIn(away), QStringList({"a (0).TXT", "a.txt", "b.txt", "c.txt"}));
    QStringList seen;
    for (const ShownBox& b : tp.messageBox.shown()) seen << b.title + " | " + b.text;
    EXPECT_EQ(seen.mid(2),
              QStringList({"COPY STOPPED | The copy stopped: the folder \"" + usbFolder +
                               "\" can no longer be reached. The files already "
                               "copied stay.",
                           "DUPLICATE FILES | There are 1 duplicate files marked "
                           "with (#)"}));
}

}  // namespace
}  // namespace qzn::test
