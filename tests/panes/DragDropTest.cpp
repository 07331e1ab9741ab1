#include <QApplication>
#include <QDrag>
#include <QMimeData>

#include "SelectionFixture.h"

namespace qzn::test {
namespace {

// Drags are driven with the button held over the list; the drag itself is handed to a runner
// that keeps its payload instead of waiting for a pointer the headless desktop never moves.
class DragDrop : public SelectionWindow {
protected:
    std::unique_ptr<QMimeData> carried;

    void SetUp() override {
        SelectionWindow::SetUp();
        for (FileListBox* list : {w->flbDocs, w->flbUSB})
            list->dragRunner = [this](QDrag& drag) {
                carried = std::make_unique<QMimeData>();
                for (const QString& format : drag.mimeData()->formats())
                    carried->setData(format, drag.mimeData()->data(format));
            };
        fillComputerList({"a.mp3", "b.mp3"});
        fillThumbdriveList({"SUPSET01.LPG", "SUPSET02.LPG"});
    }

    void dragFrom(FileListBox* list, const QString& name) {
        const QPoint start = list->visualItemRect(list->item(rowOf(list, name))).center();
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, start);
        for (int step = 1; step <= 3; ++step) {
            const QPoint at = start + QPoint(0, step * QApplication::startDragDistance());
            QMouseEvent move(QEvent::MouseMove, at, list->viewport()->mapToGlobal(at), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(list->viewport(), &move);
        }
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, start);
    }
    // Delivers a drop as the desktop does: entering the list, then dropping.
    bool dropOn(FileListBox* list, const QMimeData& data) {
        const QPoint at = list->viewport()->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(list->viewport(), &enter);
        if (!enter.isAccepted()) return false;
        EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
        QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(list->viewport(), &drop);
        EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
        return drop.isAccepted();
    }
};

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

TEST_F(DragDrop, ADropFromAnotherProgramRaisesNothing) {
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(cm->DocumentsFolder + "/a.mp3")});
    QMimeData ours;  // our type, but from another process
    ours.setData(FileListBox::dragMimeType(), "1");
    QMimeData text;
    text.setText("SUPSET01.LPG");
    for (const QMimeData* data : {&files, &ours, &text})
        for (FileListBox* list : {w->flbDocs, w->flbUSB}) EXPECT_FALSE(dropOn(list, *data));
    EXPECT_TRUE(log.calls.isEmpty());
    EXPECT_EQ(w->flbUSB->ListCount(), 2);
}

}  // namespace
}  // namespace qzn::test
