/*
 * Checks the file viewer's View menu, the view it starts in, and how a load behaves while it runs.
 * The checks cover events handled between rendered pieces, a view item chosen mid-load restarting
 * the load in that view, closing or pulling the stick mid-load ending it without boxes, and a file
 * over the ask limit staying unloaded on a no. paceLoads puts its own clock in place of the
 * viewer's, so the load lets events in at every look and the test's action is posted at the first
 * look. openBach runs a whole open of Bach.SPG and takes away the bytes-read box it brings.
 */
#include <QFile>

#include "tools/FileViewerFixture.h"

namespace qzn::test {
namespace {

using viewer::ViewMode;

class FileViewerViews : public FileViewerWindow {
protected:
    // Bigger than one rendered piece, so the load lets events in between pieces.
    QByteArray bigBytes = patterned(3 * 1024 * 1024 + 5, 3);

    // Counts the clock's looks; paceLoads resets it for each load.
    int clockLooks = 0;
    // A steady clock for the viewer's loads that moves on a pump interval at every look, and
    // posts `duringLoad` at its first look.
    void paceLoads(std::function<void()> duringLoad) {
        clockLooks = 0;
        // Each look returns 60 ms more than the last (60, 120, 180, ...), so every look passes the
        // pump interval. The action is posted by a zero timer, so it runs when the load next lets
        // events in, not inside the clock call.
        command().services.millisecondsNow = [this, duringLoad] {
            if (++clockLooks == 1) QTimer::singleShot(0, w.get(), duringLoad);
            return qint64(clockLooks) * 60;
        };
    }
    void addFile(FileListBox* list, const QString& name, const QByteArray& bytes) {
        // Refresh makes the list show the new file, so clickEntry can find it.
        writeFile(list->Path() + "/" + name, bytes);
        list->Refresh();
    }
    static QAction* itemOf(frmFileViewer& v, ViewMode mode) {
        switch (mode) {
            case ViewMode::Ascii:
                return v.mnuViewAscii;
            case ViewMode::AsciiPresets:
                return v.mnuViewAsciiPresets;
            case ViewMode::ModAscii:
                return v.mnuViewMod;
            case ViewMode::Hex:
                return v.mnuViewHex;
        }
        // Reached only for a value outside the four named modes.
        return nullptr;
    }
    // The values come in the menu's order Ascii, AsciiPresets, ModAscii, Hex, which the cases'
    // checked vectors follow.
    static std::vector<bool> checks(frmFileViewer& v) {
        return {v.mnuViewAscii->isChecked(), v.mnuViewAsciiPresets->isChecked(),
                v.mnuViewMod->isChecked(), v.mnuViewHex->isChecked()};
    }
    void openBach(const std::function<void(frmFileViewer&)>& whileLoaded) {
        // Answers the bytes-read box of this load; the check inside the viewer requires that box
        // and no other.
        tp.messageBox.answer(Ok);
        EXPECT_TRUE(withLoadedViewer(
            [&] {
                clickEntry(w->flbDocs, "Bach.SPG");
                w->mnuFileOpen->trigger();
            },
            [&](frmFileViewer& v) {
                EXPECT_EQ(takeBoxes(), QStringList{bytesReadBox(1650)});
                whileLoaded(v);
            }));
        // Drops any boxes that whileLoaded left, so the next step starts with none.
        takeBoxes();
    }
};

TEST_F(FileViewerViews, EachViewItemReloadsTheFileInItsViewTheCheckedOneToo) {
    struct Case {
        ViewMode mode;
        std::vector<bool> checked;
        qint64 length;
    };
    // AsciiPresets comes twice: triggering the item that is already checked still reloads the
    // file, with its own bytes-read box.
    const Case cases[] = {
        {ViewMode::Hex, {false, false, false, true}, 2 * 625 + 2},
        {ViewMode::Ascii, {true, false, false, false}, 1650},
        {ViewMode::AsciiPresets, {false, true, false, false}, 625},
        {ViewMode::AsciiPresets, {false, true, false, false}, 625},
        {ViewMode::ModAscii, {false, false, true, false}, 1650},
    };
    openBach([&](frmFileViewer& v) {
        for (const Case& c : cases) {
            SCOPED_TRACE(int(c.mode));
            // Each reload shows a bytes-read box, so each trigger needs its answer queued first.
            tp.messageBox.answer(Ok);
            itemOf(v, c.mode)->trigger();
            EXPECT_EQ(checks(v), c.checked);
            EXPECT_EQ(v.checkedView(), c.mode);
            EXPECT_EQ(v.txtDisplay->codes(), viewer::renderView(bachBytes, c.mode));
            EXPECT_EQ(v.txtDisplay->length(), c.length);
            // After each reload the selection is the same in every view: from 0, over 596
            // characters.
            EXPECT_EQ(selection(v), std::make_pair(qint64(0), qint64(596)));
            EXPECT_EQ(v.panelText(1), "File size: 1650 bytes");
            EXPECT_TRUE(v.Timer1->isActive());
            EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
            EXPECT_EQ(takeBoxes(), QStringList{bytesReadBox(1650)});
        }
    });
}

TEST_F(FileViewerViews, EveryOpeningStartsInModAscii) {
    // The first opening leaves Hex checked; the second opening must still come up in ModAscii.
    openBach([&](frmFileViewer& v) {
        tp.messageBox.answer(Ok);
        v.mnuViewHex->trigger();
    });
    openBach([&](frmFileViewer& v) {
        EXPECT_EQ(checks(v), std::vector<bool>({false, false, true, false}));
        EXPECT_EQ(v.txtDisplay->codes(), viewer::renderView(bachBytes, ViewMode::ModAscii));
    });
}

TEST_F(FileViewerViews, ABigFileLetsEventsInWhileItLoads) {
    addFile(w->flbDocs, "big.bin", bigBytes);
    bool handledDuringLoad = false;
    frmFileViewer* shown = nullptr;
    // The flag is set only when the posted action runs while the viewer is still busy and shows
    // nothing yet, that is, between pieces of the load and not after it.
    paceLoads([&] {
        handledDuringLoad = shown && shown->ViewerBusy() && shown->txtDisplay->length() == 0;
    });
    tp.messageBox.answer(Ok);
    EXPECT_TRUE(withViewer(
        [&] {
            clickEntry(w->flbDocs, "big.bin");
            w->mnuFileOpen->trigger();
        },
        [&](frmFileViewer& v) {
            // This is set before the wait, so the action posted at the clock's first look can
            // reach the viewer.
            shown = &v;
            ASSERT_TRUE(waitForLoad(v));
            EXPECT_EQ(v.txtDisplay->codes(), viewer::renderView(bigBytes, ViewMode::ModAscii));
        }));
    EXPECT_TRUE(handledDuringLoad);
    EXPECT_EQ(takeBoxes(), QStringList{bytesReadBox(bigBytes.size())});
}

TEST_F(FileViewerViews, AViewItemDuringALoadStartsItAgainInThatView) {
    addFile(w->flbDocs, "big.bin", bigBytes);
    frmFileViewer* shown = nullptr;
    paceLoads([&] {
        ASSERT_TRUE(shown && shown->ViewerBusy());
        // Switching to Hex in the middle of the load makes the load start over in Hex.
        shown->mnuViewHex->trigger();
    });
    tp.messageBox.answer(Ok);
    EXPECT_TRUE(withViewer(
        [&] {
            clickEntry(w->flbDocs, "big.bin");
            w->mnuFileOpen->trigger();
        },
        [&](frmFileViewer& v) {
            shown = &v;
            ASSERT_TRUE(waitForLoad(v));
            EXPECT_EQ(v.checkedView(), ViewMode::Hex);
            EXPECT_EQ(v.txtDisplay->codes(), viewer::renderView(bigBytes, ViewMode::Hex));
            EXPECT_TRUE(v.Timer1->isActive());
        }));
    // One load finished, so one box.
    EXPECT_EQ(takeBoxes(), QStringList{bytesReadBox(bigBytes.size())});
}

TEST_F(FileViewerViews, ClosingOrPullingTheStickDuringALoadEndsItQuietly) {
    struct Case {
        const char* name;
        bool pullStick;
    };
    addFile(w->flbUSB, "BIG00001.LPG", bigBytes);
    // The posted action takes c by reference; it runs within the same iteration, while c is still
    // alive.
    for (const Case& c : {Case{"close box", false}, Case{"stick pulled", true}}) {
        SCOPED_TRACE(c.name);
        frmFileViewer* shown = nullptr;
        bool closedMidLoad = false;
        paceLoads([&] {
            ASSERT_TRUE(shown && shown->ViewerBusy());
            if (c.pullStick)
                drives.unplug(stickLetter);
            else
                shown->close();
            // Records whether the viewer had already closed when the action returned; for the
            // pulled stick this holds only if unplugging closes the viewer at once.
            closedMidLoad = !shown->isVisible();
        });
        EXPECT_TRUE(withViewer(
            [&] {
                clickEntry(w->flbUSB, "BIG00001.LPG");
                w->mnuFileOpen->trigger();
            },
            [&](frmFileViewer& v) {
                shown = &v;
                EXPECT_TRUE(QTest::qWaitFor([&] { return !v.isVisible(); }, 30000));
            }));
        EXPECT_TRUE(closedMidLoad);
        EXPECT_FALSE(cm->FileViewerOpen);
        // The command has dropped the file, and no busy cursor is left after the interrupted load.
        EXPECT_EQ(command().FileToView, "");
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        // No message boxes at all: an interrupted load shows neither an error box nor a bytes-read
        // box.
        EXPECT_TRUE(takeBoxes().isEmpty());
    }
}

TEST_F(FileViewerViews, AFileOver256MiBAsksFirstAndNoLoadsNothing) {
    const QString path = computer + "/huge.img";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(viewer::kAskAboveBytes + 1));  // sparse: nothing is written
    }
    w->flbDocs->Refresh();
    // Answering No to the size question leaves the file unloaded.
    tp.messageBox.answer(No);
    EXPECT_TRUE(withLoadedViewer(
        [&] {
            clickEntry(w->flbDocs, "huge.img");
            w->mnuFileOpen->trigger();
        },
        [&](frmFileViewer& v) {
            EXPECT_EQ(v.txtDisplay->length(), 0);
            // 268435457 is kAskAboveBytes + 1, the size the file was given above.
            EXPECT_EQ(v.panelText(1), "Not loaded: 268435457 bytes");
            EXPECT_FALSE(v.Timer1->isActive());
        }));
    const QStringList boxes = takeBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith("FILE VIEWER|This file holds 268435457 bytes."))
        << boxes[0].toStdString();
    // The question offers Yes and No, with the second button, No, as the default.
    EXPECT_TRUE(
        boxes[0].endsWith("|" + QString::number(MsgStyleCode::YesNo | MsgStyleCode::Question |
                                                MsgStyleCode::DefaultButton2)));
}

}  // namespace
}  // namespace qzn::test
