#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <functional>

#include "panes/FileCommands.h"
#include "panes/frmContext.h"
#include "shell/frmMain.h"
#include "support/FirstActivation.h"
#include "support/TestPlatform.h"
#include "support/UserGestures.h"

namespace qzn::test {

// Records each command the panes run, with the pane it would act on.
struct CommandLog {
    QStringList calls;
    QStringList panes;
};

class RecordingCommands : public FileCommands {
public:
    RecordingCommands(CodeModule& cm, CommandLog& log) : FileCommands(cm), log_(log) {}
    void mnuFileDelete_Click() override { note("mnuFileDelete_Click"); }
    void mnuFileRename_Click() override { note("mnuFileRename_Click"); }
    void mnuFileNewFldr_Click() override { note("mnuFileNewFldr_Click"); }
    void mnuFileEmpty_Click() override { note("mnuFileEmpty_Click"); }
    void mnuEditCopy_Click() override { note("mnuEditCopy_Click"); }
    void mnuEditPaste_Click() override { note("mnuEditPaste_Click"); }
    void mnuEditRefresh_Click() override { note("mnuEditRefresh_Click"); }
    void flbDocs_OLEStartDrag() override { note("flbDocs_OLEStartDrag"); }
    void flbUSB_OLEStartDrag() override { note("flbUSB_OLEStartDrag"); }
    void flbDocs_OLEDragDrop() override { note("flbDocs_OLEDragDrop"); }
    void flbUSB_OLEDragDrop() override { note("flbUSB_OLEDragDrop"); }

private:
    void note(const char* call) {
        log_.calls << QLatin1String(call);
        log_.panes << cm().ActiveListName;
    }
    CommandLog& log_;
};

class RecordingViewer : public FileViewerCommand {
public:
    RecordingViewer(CodeModule& cm, CommandLog& log) : FileViewerCommand(cm), log_(log) {}
    void mnuFileOpen_Click() override {
        log_.calls << QStringLiteral("mnuFileOpen_Click");
        log_.panes << cm().ActiveListName;
    }

private:
    CommandLog& log_;
};

// The main window after start-up with both lists filled, the commands and the popup replaced
// by doubles, driven by presses and keys on the lists themselves.
class SelectionWindow : public ::testing::Test {
protected:
    TestPlatform tp;
    std::unique_ptr<CodeModule> cm;
    std::unique_ptr<frmMain> w;
    CommandLog log;
    // Captions of every popup shown, separators as "-"; the next caption to choose ("" for
    // none).
    QList<QStringList> popups;
    QString choose;
    QString usbFolder;

    void SetUp() override {
        tp.registerInstall(tp.home() + "/program");
        tp.environment.arguments = "+DEBUG";  // routines write their trace lines
        cm = tp.makeCodeModule();
        w = std::make_unique<frmMain>(*cm);
        w->Form_Load();
        if (!keepsTheWindowsOwnFileCommands())
            w->setFileCommands(std::make_unique<RecordingCommands>(*cm, log));
        w->setFileViewer(std::make_unique<RecordingViewer>(*cm, log));
        w->contextWindow->presenter = [this](QMenu& menu, const QPoint&) -> QAction* {
            QStringList shown;
            QAction* chosen = nullptr;
            for (QAction* item : menu.actions()) {
                if (!item->isVisible()) continue;
                shown << (item->isSeparator() ? QStringLiteral("-") : item->text());
                if (!item->isSeparator() && item->text() == choose) chosen = item;
            }
            popups << shown;
            return chosen;
        };
        passFirstActivation(*w);
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }

    // False: the file commands are recorded instead of run. A fixture that runs the real ones
    // keeps those the window installed for itself, so a window that installs none fails.
    virtual bool keepsTheWindowsOwnFileCommands() const { return false; }

    // Files in the documents folder, which the computer list shows.
    void fillComputerList(const QStringList& names) {
        for (const QString& name : names) writeFile(cm->DocumentsFolder + "/" + name, "x");
        w->dirDocs->setPath(cm->DocumentsFolder);
        w->flbDocs->Refresh();
    }
    // Files in the thumbdrive's organ folder, as the scan shows it.
    void fillThumbdriveList(const QStringList& names) {
        usbFolder = tp.home() + "/stick/QUORIN";
        for (const QString& name : names) writeFile(usbFolder + "/" + name, "x");
        cm->UsbPresent = true;
        w->flbUSB->setPath(usbFolder);
    }

    void press(FileListBox* list, int row, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers mods = {}) {
        ASSERT_GE(row, 0);
        ASSERT_LT(row, list->ListCount());
        QCoreApplication::processEvents();
        QTest::mouseClick(list->viewport(), button, mods,
                          list->visualItemRect(list->item(row)).center());
    }
    void click(FileListBox* list, const QString& name, Qt::KeyboardModifiers mods = {}) {
        press(list, rowOf(list, name), Qt::LeftButton, mods);
    }
    void rightPress(FileListBox* list, const QString& name) {
        press(list, rowOf(list, name), Qt::RightButton);
    }
    // Selects entries the user's way: a click on the first, Ctrl-clicks on the rest.
    void select(FileListBox* list, const QStringList& names) {
        for (qsizetype i = 0; i < names.size(); ++i)
            click(list, names[i], i == 0 ? Qt::NoModifier : Qt::ControlModifier);
    }
    void clickTreeEntry(const QString& folder, Qt::MouseButton button = Qt::LeftButton) {
        DirListBox* tree = w->dirDocs;
        const int ancestors = tree->count() - tree->ListCount();
        for (int i = -ancestors; i < tree->ListCount(); ++i) {
            if (tree->List(i) != folder) continue;
            QCoreApplication::processEvents();
            QTest::mouseClick(tree->viewport(), button, {},
                              tree->visualItemRect(tree->item(i + ancestors)).center());
            return;
        }
        ADD_FAILURE() << folder.toStdString() << " is not in the tree";
    }

    // Drags are driven with the button held over the list; the drag itself is handed to a
    // runner that keeps its payload (in `carried`) instead of waiting for a pointer the headless
    // desktop never moves. `duringDrag` runs inside it, while the drag object still exists.
    std::unique_ptr<QMimeData> carried;
    std::function<void()> duringDrag;

    void carryDrags() {
        for (FileListBox* list : {w->flbDocs, w->flbUSB})
            list->dragRunner = [this](QDrag& drag) {
                carried = std::make_unique<QMimeData>();
                for (const QString& format : drag.mimeData()->formats())
                    carried->setData(format, drag.mimeData()->data(format));
                if (duringDrag) duringDrag();
            };
    }
    // Delivers a drop as the desktop does: entering the list, moving over it, then dropping.
    // `offered` are the actions the dragging program allows; the lists' own drags allow a copy.
    bool dropOn(FileListBox* list, const QMimeData& data,
                Qt::DropActions offered = Qt::CopyAction) {
        const QPoint at = list->viewport()->rect().center();
        QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(list->viewport(), &enter);
        if (!enter.isAccepted()) return false;
        EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
        QDragMoveEvent move(at, offered, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(list->viewport(), &move);
        EXPECT_TRUE(move.isAccepted());
        EXPECT_EQ(move.dropAction(), Qt::CopyAction);
        QDropEvent drop(at, offered, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(list->viewport(), &drop);
        EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
        return drop.isAccepted();
    }

    static QStringList selectedNames(const FileListBox* list) {
        QStringList names;
        for (int i = 0; i < list->ListCount(); ++i)
            if (list->Selected(i)) names << list->List(i);
        return names;
    }
    QStringList record() const {
        QStringList names;
        for (int i = 1; i <= w->SelectedFileCount; ++i) names << w->SelectedFiles[i];
        return names;
    }
    QString traceLog() const {
        return QString::fromLocal8Bit(readFile(tp.home() + "/program/QZN_ErrorLog.txt"));
    }
    QString panel1() const { return w->sbarPanels[1]->text(); }
    QString recycleBin() const { return cm->DocumentsFolder + "/" + QChar(0x00A0) + "Recycle Bin"; }
};

}  // namespace qzn::test
