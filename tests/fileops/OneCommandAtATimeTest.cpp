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
#include "tools/frmPresetRename.h"
#include "widgets/NameEdit.h"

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
    // The modal windows, and the popup menu, that opened while a command held the program.
    QStringList windowsOpened;

    void SetUp() override {
        RestoreWindow::SetUp();
        w->SortClockMs = [] { return std::int64_t(1000); };
        w->contextWindow->presenter = [this](QMenu& menu, const QPoint&) -> QAction* {
            if (cm->busy()) windowsOpened << QStringLiteral("popup menu");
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
    // The computer list then shows the documents folder: a preset there opens the windows
    // that show one.
    void plugWithoutBackup() {
        writeFile(documents() + "/Loose.SPG", organBytes("S", "Loose"));
        plugStick(stickFiles());
    }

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
    // The first entry of the computer list that opens in the viewer and the preset editor.
    QString firstPresetOf(const FileListBox* list) const {
        for (int i = 0; i < list->ListCount(); ++i)
            if (list->List(i).endsWith(QLatin1String(".SPG"))) return list->List(i);
        return QString();
    }
    // A key as the user types it: to the widget with the focus, in the active window.
    static void typeKey(Qt::Key key, Qt::KeyboardModifiers mods = {}) {
        QWidget* focused = QApplication::focusWidget();
        if (!focused) {
            ADD_FAILURE() << "no widget has the focus";
            return;
        }
        QTest::keyClick(focused, key, mods);
    }
    // A modal window runs an event loop of its own: a call made from the loop that runs now
    // comes back in it, names the window and closes it. Where no window opens, nothing does.
    void closeWhatOpens() {
        QTimer::singleShot(0, w.get(), [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            windowsOpened << modal->objectName();
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->done(QDialog::Rejected);
            else
                modal->close();
        });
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
                c.mnuFLBRename,   c.mnuFLBNewFolder, c.mnuFLBEmpty,    c.mnuFLBDelete,
                w->mnuFileOpen,   w->mnuEditFind,    w->mnuEditRename, w->mnuEditPrefs,
                w->mnuHelpAbout};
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
    // Every modal window the main window opens: each is held while a command runs, as its
    // own event loop would stop the command in its pump until it closed.
    {"MenuOpen",
     [](auto& t) {
         t.press(t.w->flbDocs, t.firstPresetOf(t.w->flbDocs));
         t.w->mnuFileOpen->trigger();
     }},
    {"KeyEnterOpens",
     [](auto& t) {
         t.press(t.w->flbDocs, t.firstPresetOf(t.w->flbDocs));
         t.typeKey(Qt::Key_Return);
     }},
    {"DoubleClickOpens",
     [](auto& t) {
         const QString entry = t.firstPresetOf(t.w->flbDocs);
         t.press(t.w->flbDocs, entry);
         QTest::mouseDClick(
             t.w->flbDocs->viewport(), Qt::LeftButton, {},
             t.w->flbDocs->visualItemRect(t.w->flbDocs->item(rowOf(t.w->flbDocs, entry))).center());
     }},
    {"MenuFind", [](auto& t) { t.w->mnuEditFind->trigger(); }},
    {"KeyFind", [](auto&) { OneCommandAtATime::typeKey(Qt::Key_F, Qt::ControlModifier); }},
    {"MenuRenamePresets",
     [](auto& t) {
         t.press(t.w->flbDocs, t.firstPresetOf(t.w->flbDocs));
         t.w->mnuEditRename->trigger();
     }},
    {"KeyRenamePresets",
     [](auto& t) {
         t.press(t.w->flbDocs, t.firstPresetOf(t.w->flbDocs));
         t.typeKey(Qt::Key_R, Qt::ControlModifier);
     }},
    {"MenuPreferences", [](auto& t) { t.w->mnuEditPrefs->trigger(); }},
    {"KeyPreferences", [](auto&) { OneCommandAtATime::typeKey(Qt::Key_F12); }},
    {"MenuAbout", [](auto& t) { t.w->mnuHelpAbout->trigger(); }},
    // The desktop shows the manual in a program of its own: nothing waits on it.
    {"MenuManual", [](auto& t) { t.w->mnuHelpManual->trigger(); }},
    {"MenuMakeFiles", [](auto& t) { t.w->mnuMakeFiles->trigger(); }},
    // Two entries selected, as Compare wants them.
    {"ClickCompare",
     [](auto& t) {
         t.select(t.w->flbDocs, {t.w->flbDocs->List(0), t.w->flbDocs->List(1)});
         QTest::mouseClick(t.w->btnCompare, Qt::LeftButton);
     }},
    // On a selected entry, where the popup has items to offer.
    {"RightClickOnASelectedEntry",
     [](auto& t) {
         t.press(t.w->flbDocs, t.firstOf(t.w->flbDocs));
         t.press(t.w->flbDocs, t.firstOf(t.w->flbDocs), Qt::RightButton);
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
// drops do nothing; no modal window and no popup menu opens in its event pump. The first
// command ends exactly as it would alone.
TEST_P(AnotherCommand, DoesNotStartAndTheFirstEndsAsAlone) {
    const Row row = GetParam();
    const Outcome& expected = alone(*row.running);  // made already, by SetUp
    row.running->prepare(*this);
    tp.messageBox.clear();
    // The keys are the active window's, as the user's are.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));

    bool acted = false;
    bool busyWhenActing = false;
    std::vector<bool> buttonsWhenActing;
    std::vector<bool> itemsWhenActing;
    const auto intrude = [&] {
        if (acted) return;
        acted = true;
        busyWhenActing = cm->busy();
        buttonsWhenActing = commandButtons();
        // Compare follows the selection, which clicks during the command change: only its
        // state while held is the command's business.
        buttonsWhenActing.push_back(w->btnCompare->isEnabled());
        for (QAction* item : commandItems()) itemsWhenActing.push_back(item->isEnabled());
        closeWhatOpens();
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
    EXPECT_EQ(buttonsWhenActing, std::vector<bool>(8, false));
    EXPECT_EQ(itemsWhenActing, std::vector<bool>(commandItems().size(), false));
    EXPECT_TRUE(windowsOpened.isEmpty()) << windowsOpened.join(", ").toStdString();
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
        // The windows open on a preset of the computer list, which must not open either.
        {"Open",
         [&] {
             press(w->flbDocs, firstPresetOf(w->flbDocs));
             w->fileViewer().mnuFileOpen_Click();
         }},
        {"Double-click", [&] { w->flbDocs_DblClick(); }},
        {"Rename presets", [&] { w->mnuEditRename_Click(); }},
        {"Find", [&] { w->mnuEditFind_Click(); }},
        {"Preferences", [&] { w->mnuEditPrefs_Click(); }},
        {"About", [&] { w->mnuHelpAbout_Click(); }},
        {"Make files", [&] { w->mnuMakeFiles_Click(); }},
        {"Compare", [&] { w->btnCompare_Click(); }},
        {"Popup", [&] { w->flbDocs_MouseDown(2, 0, 0, 0); }},
    };
    const CommandClaim running(*cm);
    ASSERT_TRUE(running);
    tp.messageBox.clear();
    const Outcome before = outcome();
    const QStringList copied = w->CopiedNames;
    for (const auto& h : handlers) {
        SCOPED_TRACE(h.name);
        closeWhatOpens();
        h.act();
        EXPECT_TRUE(windowsOpened.isEmpty()) << windowsOpened.join(", ").toStdString();
        windowsOpened.clear();
        const Outcome now = outcome();
        EXPECT_TRUE(now.boxes.isEmpty()) << now.boxes.join("\n").toStdString();
        EXPECT_EQ(now.stick, before.stick);
        EXPECT_EQ(now.documents, before.documents);
        EXPECT_EQ(now.trash, before.trash);
        EXPECT_EQ(w->CopiedNames, copied);
        EXPECT_TRUE(cm->busy());
    }
}

// The preset editor changes a file in place, so while it is open it holds the program as a
// command does: the backup row and Sort are held under it (a press as the accessibility
// interface gives one does nothing), a stick pulled meanwhile is seen only once it closes,
// and its Commit writes the name typed into the file it loaded, with no box.
TEST_F(OneCommandAtATime, TheOpenPresetEditorHoldsTheProgram) {
    plugWithItsBackup();
    const QByteArray before = readFile(organFolder + "/SUPSET01.LPG");
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    press(w->flbUSB, "SUPSET01.LPG");
    ASSERT_EQ(commandButtons(), (std::vector<bool>{true, true, false, true, true, true, true}));
    const QString stickPath = w->txtUSBPath->text();
    tp.messageBox.clear();

    bool opened = false;
    bool busyWhileOpen = false;
    std::vector<bool> buttonsWhileOpen;
    QString stickPathWhileOpen;
    whenOpen<frmPresetRename>(w.get(), [&](frmPresetRename& editor) {
        opened = true;
        busyWhileOpen = cm->busy();
        buttonsWhileOpen = commandButtons();
        QTest::mouseClick(editor.txtPresetFileName, Qt::LeftButton);
        typeKey(Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), "Mine");
        for (QPushButton* button : w->btnUSB_Docs) button->click();
        w->btnSort->click();
        w->btnRenameVol->click();
        drives.unplug(letter);
        QCoreApplication::processEvents();
        stickPathWhileOpen = w->txtUSBPath->text();
        QTest::mouseClick(editor.btnCommit, Qt::LeftButton);
        editor.close();
    });
    typeKey(Qt::Key_R, Qt::ControlModifier);

    ASSERT_TRUE(opened);
    EXPECT_TRUE(busyWhileOpen);
    EXPECT_EQ(buttonsWhileOpen, std::vector<bool>(7, false));
    EXPECT_EQ(stickPathWhileOpen, stickPath);
    QByteArray expected = before;
    expected.replace(32, 15, "Mine           ");
    EXPECT_EQ(readFile(organFolder + "/SUPSET01.LPG"), expected);
    EXPECT_EQ(treeOf(backupFolder()), OneCommandAtATime::backupFiles());
    EXPECT_TRUE(tp.messageBox.shown().empty()) << outcome().boxes.join("\n").toStdString();
    EXPECT_FALSE(cm->busy());
    // The pulled stick is seen once the editor has closed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->txtUSBPath->text().isEmpty(); }));
}

}  // namespace
}  // namespace qzn::test
