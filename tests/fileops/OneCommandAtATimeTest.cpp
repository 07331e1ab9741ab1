#include <QAction>
#include <QApplication>
#include <QDirIterator>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <functional>
#include <map>

#include "fileops/RestoreFixture.h"
#include "panes/FileCommands.h"
#include "panes/frmContext.h"
#include "support/UserGestures.h"

namespace qzn::test {
namespace {

using Files = QMap<QString, QByteArray>;

// What a run left: the stick's organ folder, everything under Documents (backups, pools, the
// own bin), the desktop trash, the boxes shown and the command buttons' state afterwards.
struct Outcome {
    Files stick;
    Files documents;
    Files trash;
    QStringList boxes;
    std::vector<bool> buttons;
};

// Every file and folder below `folder`, by its path relative to it.
Files treeOf(const QString& folder) {
    Files tree;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(folder).relativeFilePath(path);
        if (it.fileInfo().isDir())
            tree.insert(rel + "/", QByteArray());
        else
            tree.insert(rel, readFile(path));
    }
    return tree;
}

class OneCommandAtATime;

// A command that runs long: how its stick is made and how the user starts it.
struct Running {
    const char* name;
    // True when the command asks before it changes anything (its box can be open).
    bool asks;
    std::function<void(OneCommandAtATime&)> prepare;
    std::function<void(OneCommandAtATime&)> start;
};

// Another command, started the user's way while the first one runs.
struct Intruder {
    const char* name;
    std::function<void(OneCommandAtATime&)> act;
};

enum class Moment { InItsEventPump, WhileItsBoxIsOpen };

// The main window after a real start-up on a stick with presets, a recording and an MP3 file,
// and (for all but Add ALL) its backup folder, whose files differ from the stick's.
class OneCommandAtATime : public RestoreWindow {
public:
    using RestoreWindow::cm;
    using RestoreWindow::tp;
    using RestoreWindow::w;
    // The entries the popup chooses, by caption; empty for none.
    QString choose;
    std::unique_ptr<QMimeData> carried;

    void SetUp() override {
        RestoreWindow::SetUp();
        w->SortClockMs = [] { return std::int64_t(1000); };
        w->contextWindow->presenter = [this](QMenu& menu, const QPoint&) -> QAction* {
            for (QAction* item : menu.actions())
                if (item->isVisible() && !item->isSeparator() && item->text() == choose)
                    return item;
            return nullptr;
        };
        for (FileListBox* list : {w->flbDocs, w->flbUSB})
            list->dragRunner = [this](QDrag& drag) {
                carried = std::make_unique<QMimeData>();
                for (const QString& format : drag.mimeData()->formats())
                    carried->setData(format, drag.mimeData()->data(format));
            };
    }

    static Files stickFiles() {
        return {{"SUPSET01.LPG", organBytes("S", "Strings")},
                {"SUPSET02.LPG", organBytes("S", "Bass")},
                {"APSET001.LPG", organBytes("A", "Flute")},
                {"SUSONG01.LMR", organBytes("S", "Waltz")},
                {"intro.mp3", "ID3 intro on the stick"}};
    }
    static Files backupFiles() {
        return {{"Alpha.SPG", organBytes("S", "Alpha", QByteArray(64, '\x02'))},
                {"Zither.SPG", organBytes("S", "Zither", QByteArray(64, '\x03'))},
                {"Oboe.APG", organBytes("A", "Oboe", QByteArray(64, '\x04'))},
                {"Tango.SMR", organBytes("S", "Tango", QByteArray(64, '\x05'))},
                {"intro.mp3", "ID3 intro of the backup"}};
    }
    void plugWithItsBackup() { plugWithBackup(backupFiles(), stickFiles()); }
    void plugWithoutBackup() { plugStick(stickFiles()); }

    void press(FileListBox* list, const QString& name, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers mods = {}) {
        const int row = rowOf(list, name);
        ASSERT_GE(row, 0) << name.toStdString();
        QTest::mouseClick(list->viewport(), button, mods,
                          list->visualItemRect(list->item(row)).center());
    }
    void select(FileListBox* list, const QStringList& names) {
        for (qsizetype i = 0; i < names.size(); ++i)
            press(list, names[i], Qt::LeftButton, i == 0 ? Qt::NoModifier : Qt::ControlModifier);
    }
    void popup(FileListBox* list, const QString& name, const QString& item) {
        choose = item;
        press(list, name, Qt::RightButton);
        choose.clear();
    }
    void dropOn(FileListBox* list) {
        if (!carried) return;
        const QPoint at = list->viewport()->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, carried.get(), Qt::LeftButton, {});
        QCoreApplication::sendEvent(list->viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, carried.get(), Qt::LeftButton, {});
        QCoreApplication::sendEvent(list->viewport(), &move);
        QDropEvent drop(at, Qt::CopyAction, carried.get(), Qt::LeftButton, {});
        QCoreApplication::sendEvent(list->viewport(), &drop);
    }
    QString firstOf(const FileListBox* list) const {
        return list->ListCount() > 0 ? list->List(0) : QString();
    }

    std::vector<bool> commandButtons() const {
        std::vector<bool> on = row();
        on.push_back(w->btnRenameVol->isEnabled());
        on.push_back(w->btnSort->isEnabled());
        return on;
    }
    std::vector<QAction*> commandItems() const {
        const frmContext& c = *w->contextWindow;
        return {w->mnuFileRename, w->mnuFileConvert, w->mnuFileDelete, w->mnuFileNewFldr,
                w->mnuFileEmpty,  w->mnuFilePrint,   w->mnuFileFormat, w->mnuEditCopy,
                w->mnuEditPaste,  w->mnuMakeFiles,   c.mnuFLBCopy,     c.mnuFLBPaste,
                c.mnuFLBRename,   c.mnuFLBNewFolder, c.mnuFLBEmpty,    c.mnuFLBDelete};
    }

    // Answers `count` boxes as the user who wants the command done: Yes, OK, Ignore. The first
    // one runs `atFirstBox` before it is answered.
    void answerBoxes(int count, std::function<void()> atFirstBox) {
        for (int i = 0; i < count; ++i)
            tp.messageBox.answer([this, i, atFirstBox] {
                if (i == 0 && atFirstBox) atFirstBox();
                switch (tp.messageBox.shown().back().style & 0xF) {
                    case MsgStyleCode::YesNo:
                    case MsgStyleCode::YesNoCancel:
                        return int(MsgAnswerCode::Yes);
                    case MsgStyleCode::AbortRetryIgnore:
                        return int(MsgAnswerCode::Ignore);
                    default:
                        return int(MsgAnswerCode::Ok);
                }
            });
    }

    Outcome outcome() const {
        Outcome o;
        o.stick = treeOf(organFolder);
        o.documents = treeOf(documents());
        o.trash = treeOf(tp.trash.folder);
        for (const ShownBox& b : tp.messageBox.shown())
            o.boxes << b.title + " | " + QString(b.text).replace(tp.home(), "~");
        o.buttons = commandButtons();
        return o;
    }

    // The running command alone, in a sandbox of its own.
    static const Outcome& alone(const Running& running);

    void TestBody() override {}
};

// Runs the command with nothing else started, once per command and program run.
const Outcome& OneCommandAtATime::alone(const Running& running) {
    static std::map<std::string, Outcome> known;
    const auto found = known.find(running.name);
    if (found != known.end()) return found->second;
    OneCommandAtATime world;
    world.SetUp();
    running.prepare(world);
    world.tp.messageBox.clear();
    world.answerBoxes(40, nullptr);
    running.start(world);
    return known[running.name] = world.outcome();
}

const Running kRunning[] = {
    {"Restore", true, [](OneCommandAtATime& t) { t.plugWithItsBackup(); },
     [](OneCommandAtATime& t) { QTest::mouseClick(t.w->btnUSB_Docs[1], Qt::LeftButton); }},
    {"UpdateFrom", true, [](OneCommandAtATime& t) { t.plugWithItsBackup(); },
     [](OneCommandAtATime& t) { QTest::mouseClick(t.w->btnUSB_Docs[0], Qt::LeftButton); }},
    {"AddAll", false, [](OneCommandAtATime& t) { t.plugWithoutBackup(); },
     [](OneCommandAtATime& t) { QTest::mouseClick(t.w->btnUSB_Docs[2], Qt::LeftButton); }},
    {"Sort", true, [](OneCommandAtATime& t) { t.plugWithItsBackup(); },
     [](OneCommandAtATime& t) { QTest::mouseClick(t.w->btnSort, Qt::LeftButton); }},
    // Every file of the stick to the backup folder the computer list shows.
    {"PasteToTheComputer", false,
     [](OneCommandAtATime& t) {
         t.plugWithItsBackup();
         t.select(t.w->flbUSB, OneCommandAtATime::stickFiles().keys());
         t.w->mnuEditCopy->trigger();
         t.press(t.w->flbDocs, "Alpha.SPG");
     },
     [](OneCommandAtATime& t) { t.w->mnuEditPaste->trigger(); }},
    // Duplicates in the stick's own folder, each after its question.
    {"PasteDuplicates", true,
     [](OneCommandAtATime& t) {
         t.plugWithItsBackup();
         t.select(t.w->flbUSB, {"SUPSET01.LPG", "intro.mp3"});
         t.w->mnuEditCopy->trigger();
     },
     [](OneCommandAtATime& t) { t.w->mnuEditPaste->trigger(); }},
    {"Delete", true,
     [](OneCommandAtATime& t) {
         t.plugWithItsBackup();
         t.select(t.w->flbUSB, {"SUPSET01.LPG", "SUPSET02.LPG", "intro.mp3"});
     },
     [](OneCommandAtATime& t) { QTest::keyClick(t.w->flbUSB, Qt::Key_Delete); }},
};

const Intruder kIntruders[] = {
    {"ClickUpdateFrom", [](auto& t) { QTest::mouseClick(t.w->btnUSB_Docs[0], Qt::LeftButton); }},
    {"ClickRestoreTo", [](auto& t) { QTest::mouseClick(t.w->btnUSB_Docs[1], Qt::LeftButton); }},
    {"ClickAddAll", [](auto& t) { QTest::mouseClick(t.w->btnUSB_Docs[2], Qt::LeftButton); }},
    {"ClickAddPresets", [](auto& t) { QTest::mouseClick(t.w->btnUSB_Docs[3], Qt::LeftButton); }},
    {"ClickAddRecordings", [](auto& t) { QTest::mouseClick(t.w->btnUSB_Docs[4], Qt::LeftButton); }},
    {"ClickSort", [](auto& t) { QTest::mouseClick(t.w->btnSort, Qt::LeftButton); }},
    {"ClickRenameUsbDrive", [](auto& t) { QTest::mouseClick(t.w->btnRenameVol, Qt::LeftButton); }},
    {"MenuFormat", [](auto& t) { t.w->mnuFileFormat->trigger(); }},
    {"MenuPrintPresetPool", [](auto& t) { t.w->mnuFilePrint->trigger(); }},
    // The computer list's entries stay while the stick's may be on their way: clicking them
    // is looking around, which stays free.
    {"MenuDelete",
     [](auto& t) {
         t.press(t.w->flbDocs, t.firstOf(t.w->flbDocs));
         t.w->mnuFileDelete->trigger();
     }},
    {"KeyDelete",
     [](auto& t) {
         t.press(t.w->flbDocs, t.firstOf(t.w->flbDocs));
         QTest::keyClick(t.w->flbDocs, Qt::Key_Delete);
     }},
    {"PopupDelete",
     [](auto& t) { t.popup(t.w->flbDocs, t.firstOf(t.w->flbDocs), QStringLiteral("Delete")); }},
    {"MenuRename",
     [](auto& t) {
         t.press(t.w->flbDocs, t.firstOf(t.w->flbDocs));
         t.w->mnuFileRename->trigger();
     }},
    {"PopupRename",
     [](auto& t) { t.popup(t.w->flbDocs, t.firstOf(t.w->flbDocs), QStringLiteral("Rename")); }},
    {"MenuConvert", [](auto& t) { t.w->mnuFileConvert->trigger(); }},
    {"MenuNewFolder", [](auto& t) { t.w->mnuFileNewFldr->trigger(); }},
    {"MenuEmptyBin", [](auto& t) { t.w->mnuFileEmpty->trigger(); }},
    {"MenuCopy",
     [](auto& t) {
         t.press(t.w->flbDocs, t.firstOf(t.w->flbDocs));
         t.w->mnuEditCopy->trigger();
     }},
    {"MenuPaste",
     [](auto& t) {
         t.press(t.w->flbDocs, t.firstOf(t.w->flbDocs));
         t.w->mnuEditPaste->trigger();
     }},
    {"PopupPaste",
     [](auto& t) { t.popup(t.w->flbDocs, t.firstOf(t.w->flbDocs), QStringLiteral("Paste")); }},
    {"DropOnTheStickList",
     [](auto& t) {
         dragFrom(t.w->flbDocs, t.firstOf(t.w->flbDocs));
         t.dropOn(t.w->flbUSB);
     }},
};

struct Row {
    const Running* running;
    Moment moment;
    const Intruder* intruder;
};

void PrintTo(const Row& r, std::ostream* os) {
    *os << r.running->name
        << (r.moment == Moment::InItsEventPump ? " in its pump, " : " at its box, ")
        << r.intruder->name;
}

std::vector<Row> rows() {
    std::vector<Row> all;
    for (const Running& running : kRunning)
        for (Moment moment : {Moment::InItsEventPump, Moment::WhileItsBoxIsOpen}) {
            if (moment == Moment::WhileItsBoxIsOpen && !running.asks) continue;
            for (const Intruder& intruder : kIntruders)
                all.push_back({&running, moment, &intruder});
        }
    return all;
}

class AnotherCommand : public OneCommandAtATime, public ::testing::WithParamInterface<Row> {
public:
    // The command alone runs first, so that the window of this test is the one in front.
    void SetUp() override {
        alone(*GetParam().running);
        OneCommandAtATime::SetUp();
    }
};

// While a command that changes files runs, or waits on its box, every other one is refused,
// whichever way the user starts it: its controls are disabled, and its keys, popup items and
// drops do nothing. The first command ends exactly as it would alone.
TEST_P(AnotherCommand, DoesNotStartAndTheFirstEndsAsAlone) {
    const Row row = GetParam();
    const Outcome& expected = alone(*row.running);  // made already, by SetUp
    row.running->prepare(*this);
    tp.messageBox.clear();

    bool acted = false;
    bool busyWhenActing = false;
    std::vector<bool> buttonsWhenActing;
    std::vector<bool> itemsWhenActing;
    const auto intrude = [&] {
        if (acted) return;
        acted = true;
        busyWhenActing = cm->busy();
        buttonsWhenActing = commandButtons();
        for (QAction* item : commandItems()) itemsWhenActing.push_back(item->isEnabled());
        row.intruder->act(*this);
    };
    const int boxes = static_cast<int>(expected.boxes.size());
    if (row.moment == Moment::WhileItsBoxIsOpen) {
        answerBoxes(boxes, intrude);
    } else {
        answerBoxes(boxes, nullptr);
        // The command's first event pump runs it.
        QTimer::singleShot(0, w.get(), intrude);
    }
    row.running->start(*this);

    ASSERT_TRUE(acted);
    EXPECT_TRUE(busyWhenActing);
    EXPECT_EQ(buttonsWhenActing, std::vector<bool>(7, false));
    EXPECT_EQ(itemsWhenActing, std::vector<bool>(commandItems().size(), false));
    const Outcome now = outcome();
    EXPECT_EQ(now.boxes, expected.boxes);
    EXPECT_EQ(now.stick, expected.stick);
    EXPECT_EQ(now.documents, expected.documents);
    EXPECT_EQ(now.trash, expected.trash);
    EXPECT_EQ(now.buttons, expected.buttons);
    EXPECT_FALSE(cm->busy());
}

INSTANTIATE_TEST_SUITE_P(Matrix, AnotherCommand, ::testing::ValuesIn(rows()), [](const auto& info) {
    const Row& r = info.param;
    return std::string(r.running->name) +
           (r.moment == Moment::InItsEventPump ? "_InItsPump_" : "_AtItsBox_") + r.intruder->name;
});

// The controls above are disabled while a command runs, so their clicks never reach the
// handlers; a handler reached anyway (a key or path not thought of) must refuse by itself.
TEST_F(OneCommandAtATime, EachCommandReachedWhileAnotherHoldsTheProgramDoesNothing) {
    plugWithItsBackup();
    press(w->flbDocs, firstOf(w->flbDocs));
    w->fileCommands().mnuEditCopy_Click();
    // Another selection than the copied one, so that a Copy that ran would show.
    ASSERT_GE(w->flbDocs->ListCount(), 2);
    press(w->flbDocs, w->flbDocs->List(1));
    const struct {
        const char* name;
        std::function<void()> act;
    } handlers[] = {
        {"Update", [&] { w->btnUSB_Docs_Click(0); }},
        {"Add ALL", [&] { w->btnUSB_Docs_Click(1); }},
        {"Add presets", [&] { w->btnUSB_Docs_Click(2); }},
        {"Add recordings", [&] { w->btnUSB_Docs_Click(3); }},
        {"Restore", [&] { w->btnUSB_Docs_Click(4); }},
        {"Sort", [&] { w->btnSort_Click(); }},
        {"Print", [&] { w->mnuFilePrint_Click(); }},
        {"Convert", [&] { w->mnuFileConvert_Click(); }},
        {"Rename", [&] { w->mnuFileRename_Click(); }},
        {"Delete", [&] { w->mnuFileDelete_Click(); }},
        {"New folder", [&] { w->mnuFileNewFldr_Click(); }},
        {"Empty bin", [&] { w->mnuFileEmpty_Click(); }},
        {"Rename stick", [&] { w->btnRenameVol_Click(); }},
        {"Format", [&] { w->mnuFileFormat_Click(); }},
        {"Copy", [&] { w->fileCommands().mnuEditCopy_Click(); }},
        {"Paste", [&] { w->fileCommands().mnuEditPaste_Click(); }},
        // Its drop is refused; the copy record a later Paste reads stays as it was.
        {"Drag", [&] { dragFrom(w->flbDocs, w->flbDocs->List(1)); }},
    };
    const CommandClaim running(*cm);
    ASSERT_TRUE(running);
    tp.messageBox.clear();
    const Outcome before = outcome();
    const QStringList copied = w->CopiedNames;
    for (const auto& h : handlers) {
        SCOPED_TRACE(h.name);
        h.act();
        const Outcome now = outcome();
        EXPECT_TRUE(now.boxes.isEmpty()) << now.boxes.join("\n").toStdString();
        EXPECT_EQ(now.stick, before.stick);
        EXPECT_EQ(now.documents, before.documents);
        EXPECT_EQ(now.trash, before.trash);
        EXPECT_EQ(w->CopiedNames, copied);
        EXPECT_TRUE(cm->busy());
    }
}

}  // namespace
}  // namespace qzn::test
