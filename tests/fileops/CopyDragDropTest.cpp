/*
 * Tests that dragging a file from one list and dropping it on another copies it under the target
 * list's naming, and that the copy waits for the drag to end. The fixture puts a preset on each
 * side and lets drags be carried. Each test drags, drops, then pumps events so the waiting copy
 * runs.
 */
#include "fileops/CopyFixture.h"

namespace qzn::test {
namespace {

class CopyDragDrop : public CopyWindow {
protected:
    void SetUp() override {
        CopyWindow::SetUp();
        carryDrags();
        writeAt(cm->DocumentsFolder, "Strings.SPG", organBytes("S", "Strings"));
        fillComputerList({"a.txt"});
        writeAt(tp.home() + "/stick/QUORIN", "SUPSET03.LPG", organBytes("A", "Flutes"));
        fillThumbdriveList({});
    }

    void dragFrom(FileListBox* list, const QString& name) {
        click(list, name);
        // The row is clicked first so it is the selected one when the drag starts.
        test::dragFrom(list, name);
    }
    void dropOn(FileListBox* list) {
        // A drop needs a drag that was carried; without one there is nothing to drop.
        ASSERT_TRUE(carried);
        EXPECT_TRUE(CopyWindow::dropOn(list, *carried));
    }
    // Lets the ended drag go and the copy that waited for it run.
    static void afterTheDrag() {
        // Each round delivers deferred deletes, then other events, so work posted by one round is
        // handled in a later one.
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }
};

// The stored name is taken from the file's bytes: "Strings.SPG" lands on the stick as
// "SUPSET01.LPG", and "SUPSET03.LPG" holding "Flutes" lands on the computer as "Flutes.SPG".
TEST_F(CopyDragDrop, EachDirectionNamesByTheListsItJoins) {
    struct Case {
        const char* what;
        FileListBox* from;
        const char* name;
        FileListBox* to;
        QString folder;
        const char* arrives;
        QStringList boxes;
    } cases[] = {
        {"computer to stick", w->flbDocs, "Strings.SPG", w->flbUSB, usbFolder, "SUPSET01.LPG", {}},
        {"stick to computer",
         w->flbUSB,
         "SUPSET03.LPG",
         w->flbDocs,
         cm->DocumentsFolder,
         "Flutes.SPG",
         {}},
        {"stick onto itself",
         w->flbUSB,
         "SUPSET03.LPG",
         w->flbUSB,
         usbFolder,
         "SUPSET00.LPG",
         {"DUPLICATE FILE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tp.messageBox.clear();
        // Only the stick-onto-itself drop asks "DUPLICATE FILE", and Yes lets it go on.
        if (!c.boxes.isEmpty()) tp.messageBox.answer(MsgAnswerCode::Yes);
        const auto sourceFolder = c.from == w->flbDocs ? cm->DocumentsFolder : usbFolder;
        const QByteArray source = readFile(sourceFolder + "/" + c.name);
        dragFrom(c.from, c.name);
        dropOn(c.to);
        afterTheDrag();
        EXPECT_EQ(readFile(c.folder + "/" + c.arrives), source);
        // A drag copies: the source must keep its bytes.
        EXPECT_EQ(readFile(sourceFolder + "/" + c.name), source);
        EXPECT_EQ(boxTitles(), c.boxes);
        EXPECT_GE(rowOf(c.to, c.arrives), 0);
    }
}

TEST_F(CopyDragDrop, TheCopyRunsOnlyAfterTheDragHasEnded) {
    // This starts true, so the test also fails if the drop during the drag never ran.
    bool copiedDuringDrag = true;
    duringDrag = [&] {
        dropOn(w->flbUSB);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        // Either a placed file or a busy command means the copy began inside the drag.
        copiedDuringDrag = QFile::exists(usbFolder + "/SUPSET01.LPG") || cm->busy();
    };
    dragFrom(w->flbDocs, "Strings.SPG");
    EXPECT_FALSE(copiedDuringDrag);
    afterTheDrag();
    EXPECT_TRUE(QFile::exists(usbFolder + "/SUPSET01.LPG"));
}

}  // namespace
}  // namespace qzn::test
