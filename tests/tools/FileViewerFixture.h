#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <functional>

#include "thumbdrive/ScanFixture.h"
#include "tools/ViewerCommand.h"
#include "tools/core/ViewerRendering.h"
#include "widgets/ByteTextView.h"

namespace qzn::test {

inline const QString kLoadingText = QStringLiteral("LOADING, Just a moment please...");

// Bytes that differ from one position to the next, so every view shows where it starts.
inline QByteArray patterned(qint64 size, int seed = 11) {
    QByteArray out(size, '\0');
    for (qint64 i = 0; i < size; ++i) out[i] = static_cast<char>((i * 37 + seed) & 0xFF);
    return out;
}

// Whether this process has the file open (the stick could then not be unmounted).
inline bool processHoldsFile(const QString& path) {
    const QString target = QFileInfo(path).canonicalFilePath();
    if (target.isEmpty()) return false;  // no such file
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (QFile::symLinkTarget(fds.filePath(fd)) == target) return true;
    return false;
}

// The main window after start-up, with a folder of organ files in the computer panes and
// an organ stick plugged in, and the real File > Open. The viewer is modal: a test hands
// File > Open what it does while the viewer shows.
class FileViewerWindow : public ThumbdriveWindow {
protected:
    QString computer;
    QString stickFolder;
    QChar stickLetter;
    QByteArray bachBytes = patterned(1650);
    QByteArray presetBytes = patterned(1650, 5);

    void SetUp() override {
        ThumbdriveWindow::SetUp();
        computer = tp.home() + "/organ files";
        writeFile(computer + "/Bach.SPG", bachBytes);
        writeFile(computer + "/notes.txt", "xA hello");
        const QString root = makeStick("stick", {"QUORIN/SUPSET01.LPG"});
        stickFolder = root + "/QUORIN";
        writeFile(stickFolder + "/SUPSET01.LPG", presetBytes);
        stickLetter = drives.plug(drive(root));
        w->dirDocs->setPath(computer);
        ASSERT_EQ(w->flbDocs->Path(), computer);
        ASSERT_EQ(w->flbUSB->Path(), stickFolder);
    }

    ViewerCommand& command() { return dynamic_cast<ViewerCommand&>(w->fileViewer()); }

    // The click that gives a list the focus and makes the entry its current one.
    void clickEntry(FileListBox* list, const QString& entry) {
        const QList<QListWidgetItem*> found = list->findItems(entry, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << entry.toStdString() << " is not listed";
        list->scrollToItem(found[0]);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(found[0]).center());
        ASSERT_EQ(list->List(list->ListIndex()), entry);
    }
    void doubleClickEntry(FileListBox* list, const QString& entry) {
        clickEntry(list, entry);
        const QList<QListWidgetItem*> found = list->findItems(entry, Qt::MatchExactly);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                           list->visualItemRect(found[0]).center());
    }

    static bool loadEnded(const frmFileViewer& v) {
        const QString p1 = v.panelText(1);
        return !v.ViewerBusy() && p1 != kLoadingText && p1 != "Loading, please wait";
    }
    static bool waitForLoad(const frmFileViewer& v) {
        return QTest::qWaitFor([&] { return loadEnded(v); }, 30000);
    }

    // Runs `open`, which should show the viewer; once the viewer has shown, runs `whileShown`
    // on it and then closes it by its close box, unless it closed already. Gives whether
    // the viewer showed.
    bool withViewer(const std::function<void()>& open,
                    const std::function<void(frmFileViewer&)>& whileShown) {
        bool shown = false;
        QTimer::singleShot(0, w.get(), [&] {
            QPointer<frmFileViewer> v = command().viewer();
            if (!v) return;
            shown = true;
            whileShown(*v);
            if (v && v->isVisible()) v->close();
        });
        open();
        QCoreApplication::processEvents();  // lets a timer whose viewer never came run
        // The window manager gives the main window back its activation when a dialog closes.
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return shown;
    }
    // As withViewer, and first waits for the load that the showing starts.
    bool withLoadedViewer(const std::function<void()>& open,
                          const std::function<void(frmFileViewer&)>& whileLoaded) {
        return withViewer(open, [&](frmFileViewer& v) {
            ASSERT_TRUE(waitForLoad(v));
            whileLoaded(v);
        });
    }

    // The boxes shown since the last look, as "title|text|style".
    QStringList takeBoxes() {
        QStringList out;
        for (const ShownBox& b : tp.messageBox.shown())
            out << b.title + "|" + b.text + "|" + QString::number(b.style);
        tp.messageBox.clear();
        return out;
    }
    static QString bytesReadBox(qint64 n) {
        return kAppTitle + "|" + QString::number(n) + " bytes read|0";
    }
    static std::pair<qint64, qint64> selection(const frmFileViewer& v) {
        return {v.txtDisplay->selectionStart(), v.txtDisplay->selectionLength()};
    }
    static bool processHolds(const QString& path) { return processHoldsFile(path); }
    static QString panel2After(frmFileViewer& v, const QString& expected) {
        (void)QTest::qWaitFor([&] { return v.panelText(2) == expected; }, 10000);
        return v.panelText(2);
    }
};

}  // namespace qzn::test
