/*
 * Helpers that act on a FileListBox as a user's pointer would. rowOf finds the row that shows a
 * name by walking the list's entries, and dragFrom uses that row's centre as the start of a press,
 * three moves and a release.
 */
#include "support/UserGestures.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include "widgets/FileListBox.h"

namespace qzn::test {

int rowOf(const FileListBox* list, const QString& name) {
    for (int i = 0; i < list->ListCount(); ++i)
        if (list->List(i) == name) return i;
    return -1;
}

void dragFrom(FileListBox* list, const QString& name) {
    const QPoint start = list->visualItemRect(list->item(rowOf(list, name))).center();
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, start);
    for (int step = 1; step <= 3; ++step) {
        const QPoint at = start + QPoint(0, step * QApplication::startDragDistance());
        // The move carries no button of its own but reports the left button as still held, which
        // is what makes the list treat the movement as a drag in progress.
        QMouseEvent move(QEvent::MouseMove, at, list->viewport()->mapToGlobal(at), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &move);
    }
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, start);
}

}  // namespace qzn::test
