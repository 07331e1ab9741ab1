#include <QLineEdit>
#include <QPushButton>
#include <initializer_list>
#include <ostream>
#include <string>

#include "fileops/RenameFixture.h"
#include "fileops/SortFixture.h"
#include "support/FaultyFileSystem.h"
#include "tools/PresetEditorFixture.h"
#include "tools/frmMakeFiles.h"

namespace qzn::test {
namespace {

using Op = FaultyFileSystem::Op;

enum class Command { Copy, Rename, Sort, MakeFiles, PresetEditor };

std::string nameOf(Command c) {
    switch (c) {
        case Command::Copy:
            return "Copy";
        case Command::Rename:
            return "Rename";
        case Command::Sort:
            return "Sort";
        case Command::MakeFiles:
            return "MakeFiles";
        case Command::PresetEditor:
            return "PresetEditor";
    }
    return "";
}

void PrintTo(Command c, std::ostream* os) { *os << nameOf(c); }

// The main window on a platform whose file system counts the calls that reach it (and
// passes each on to the disk): every command started the user's way works through it, with
// nothing of a test's own put into the window.
class PlatformFiles : public SortWindow, public ::testing::WithParamInterface<Command> {
protected:
    FaultyFileSystem files;
    RecordingInputBox input;

    void SetUp() override {
        tp.platform.files = &files;
        tp.platform.inputBox = &input;
        // Make Files shows for a developer only.
        tp.environment.developerLogin = "owner";
        tp.environment.developerDomainName = "organ-pc";
        SortWindow::SetUp();
        w->makeFilesBeep = [] {};
    }

    // The calls that are the command's own: those that make or rename files, and for the
    // editor, which only reads until it commits, the reads. Reads alone would not tell: a
    // list's refresh and the file information read the organ files through the platform too.
    int ownCalls(Command c) const {
        const std::initializer_list<Op> changes = {
            Op::Write,  Op::WriteAt, Op::CopyRange, Op::RenameNoReplace,
            Op::Rename, Op::Link,    Op::Mkdir};
        const std::initializer_list<Op> reads = {Op::Read, Op::ReadAt};
        int n = 0;
        for (Op op : c == Command::PresetEditor ? reads : changes) n += files.calls(op);
        return n;
    }

    // Whether the command did its work, so that the calls counted are its own.
    bool done(Command c) const {
        switch (c) {
            case Command::Copy:
                return namesIn(usbFolder).contains("a.TXT");
            case Command::Rename:
                return QFileInfo::exists(cm->DocumentsFolder + "/Warm.SPG");
            case Command::Sort:
                return boxes().size() >= 1 && boxes().back().text.startsWith("Sorting complete");
            case Command::MakeFiles:
                return !QDir(cm->DocumentsFolder).entryList({"FAKEPRFILES - *"}).isEmpty();
            case Command::PresetEditor:
                return editorShown;
        }
        return false;
    }
    bool editorShown = false;

    // Everything up to the command itself: the lists, the files and the answers it needs.
    void prepare(Command c) {
        switch (c) {
            case Command::Copy:
                fillThumbdriveList({"x.txt"});
                fillComputerList({"a.txt"});
                select(w->flbDocs, {"a.txt"});
                editCopy();
                click(w->flbUSB, "x.txt");
                return;
            case Command::Rename:
                fillComputerList({});
                writeAt(cm->DocumentsFolder, "STRINGS.SPG", organBytes("S", "STRINGS"));
                w->flbDocs->Refresh();
                input.answer("Warm");
                click(w->flbDocs, "STRINGS.SPG");
                return;
            case Command::Sort:
                makeStick({{"SUPSET02.LPG", "S", "A"}, {"SUPSET01.LPG", "S", "B"}});
                answerByKind();
                return;
            case Command::MakeFiles:
                whenOpen<frmMakeFiles>(w.get(), [](frmMakeFiles& d) {
                    d.txtQty->setFocus(Qt::MouseFocusReason);
                    d.txtQty->selectAll();
                    QTest::keyClick(d.txtQty, Qt::Key_Delete);
                    QTest::keyClicks(d.txtQty, "1");
                    QTest::mouseClick(d.btnOK, Qt::LeftButton);
                });
                return;
            case Command::PresetEditor:
                fillComputerList({});
                writeAt(cm->DocumentsFolder, "Strings.SPG", presetFile("S", "STRINGS"));
                w->flbDocs->Refresh();
                // A click shows the file's information, read through the same file system.
                click(w->flbDocs, "Strings.SPG");
                whenOpen<frmPresetRename>(w.get(), [this](frmPresetRename& e) {
                    editorShown = true;
                    e.done(0);
                });
                return;
        }
    }

    // The command, started as a user starts it.
    void start(Command c) {
        switch (c) {
            case Command::Copy:
                editPaste();
                return;
            case Command::Rename:
                ASSERT_TRUE(w->mnuFileRename->isEnabled());
                w->mnuFileRename->trigger();
                return;
            case Command::Sort:
                clickSort();
                return;
            case Command::MakeFiles:
                ASSERT_TRUE(w->mnuMakeFiles->isVisible());
                w->mnuMakeFiles->trigger();
                return;
            case Command::PresetEditor:
                // The click on the file gave the list the focus; the key goes where it is.
                ASSERT_EQ(w->focusWidget(), w->flbDocs);
                QTest::keyClick(w->focusWidget(), Qt::Key_R, Qt::ControlModifier);
                return;
        }
    }
};

TEST_P(PlatformFiles, TheCommandWorksThroughThePlatformsFileSystem) {
    prepare(GetParam());
    const int before = ownCalls(GetParam());
    start(GetParam());
    EXPECT_TRUE(done(GetParam()));
    EXPECT_GT(ownCalls(GetParam()), before);
    EXPECT_EQ(files.nthFailuresDone(), 0);
    EXPECT_FALSE(cm->busy());
}

INSTANTIATE_TEST_SUITE_P(EachCommand, PlatformFiles,
                         ::testing::Values(Command::Copy, Command::Rename, Command::Sort,
                                           Command::MakeFiles, Command::PresetEditor),
                         [](const auto& info) { return nameOf(info.param); });

}  // namespace
}  // namespace qzn::test
