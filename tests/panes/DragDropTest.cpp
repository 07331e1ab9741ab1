/*
 * Tests drags between the computer list and the thumbdrive list on a SelectionWindow: carryDrags
 * keeps the data of each started drag in `carried`, dropOn delivers data to a list, and `log`
 * collects the names of the event routines raised.
 */
#include "SelectionFixture.h"

namespace qzn::test {
namespace {

class DragDrop : public SelectionWindow {
protected:
    void SetUp() override {
        SelectionWindow::SetUp();
        carryDrags();
        fillComputerList({"a.mp3", "b.mp3"});
        fillThumbdriveList({"SUPSET01.LPG", "SUPSET02.LPG"});
    }
};

// Each case selects an entry, drags it and drops the carried data, one case back on its own list.
// A drop raises the start and drop routines but never changes the target's entry count.
TEST_F(DragDrop, ADragBetweenTheListsRaisesItsStartAndItsDropInEachDirection) {
    struct Case {
        FileListBox* from;
        const char* name;
        FileListBox* to;
        QStringList calls;
    } cases[] = {
        {w->flbDocs, "b.mp3", w->flbUSB, {"flbDocs_OLEStartDrag", "flbUSB_OLEDragDrop"}},
        {w->flbUSB, "SUPSET01.LPG", w->flbDocs, {"flbUSB_OLEStartDrag", "flbDocs_OLEDragDrop"}},
        {w->flbUSB, "SUPSET02.LPG", w->flbUSB, {"flbUSB_OLEStartDrag", "flbUSB_OLEDragDrop"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from->objectName().toStdString() + " to " +
                     c.to->objectName().toStdString());
        log = {};
        carried.reset();
        click(c.from, c.name);
        dragFrom(c.from, c.name);
        ASSERT_TRUE(carried);
        EXPECT_TRUE(carried->hasFormat(FileListBox::dragMimeType()));
        const int entries = c.to->ListCount();
        EXPECT_TRUE(dropOn(c.to, *carried));
        EXPECT_EQ(log.calls, c.calls);
        EXPECT_EQ(c.to->ListCount(), entries);  // the list shows its folder, not what was dropped
    }
}

// Drops of file URLs, of plain text and of our type built outside a drag are all refused by both
// lists; they raise no routine and add nothing.
TEST_F(DragDrop, ADropFromAnotherProgramRaisesNothing) {
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(cm->DocumentsFolder + "/a.mp3")});
    QMimeData ours;  // our type, but from another process
    ours.setData(FileListBox::dragMimeType(), "1");
    QMimeData text;
    text.setText("SUPSET01.LPG");
    for (const QMimeData* data : {&files, &ours, &text})
        for (FileListBox* list : {w->flbDocs, w->flbUSB})
            EXPECT_FALSE(dropOn(list, *data, Qt::CopyAction | Qt::MoveAction));
    EXPECT_TRUE(log.calls.isEmpty());
    EXPECT_EQ(w->flbUSB->ListCount(), 2);
}

}  // namespace
}  // namespace qzn::test
