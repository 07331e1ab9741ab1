#include "widgets/FileListBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPalette>
#include <QPointer>

#include "platform/files/core/FileLister.h"
#include "platform/files/core/NativeName.h"
#include "platform/text/WinColor.h"
#include "platform/text/core/RuntimeError.h"
#include "platform/text/core/WinKeyCodes.h"
#include "widgets/ControlEvents.h"

namespace qzn {

FileListBox::FileListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every row is one line of text; the view then never measures the rows one by one.
    setUniformItemSizes(true);
    // The focus comes with a left press, after MouseDown, by mousePressEvent itself.
    setFocusPolicy(Qt::TabFocus);
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
}

void FileListBox::setPath(const QString& path) {
    if (path.isEmpty()) throw RuntimeError(Err::PathNotFound);
    const QString clean = QDir::cleanPath(path);
    if (beforeReading) beforeReading(clean);
    show(namesIn(clean));
    const bool changed = clean != path_;
    path_ = clean;
    if (changed) emit PathChange();
}

void FileListBox::setPattern(const QString& pattern) {
    const bool changed = pattern != pattern_;
    pattern_ = pattern;
    Refresh();
    if (changed) emit PatternChange();
}

void FileListBox::Refresh() {
    if (path_.isEmpty()) return;
    if (beforeReading) beforeReading(path_);
    show(namesIn(path_));
}

// A name that is no text is listed with the bytes it keeps, so that what is done with the
// entry reaches that file; it shows as the desktop shows any name it cannot read.
QStringList FileListBox::namesIn(const QString& folder) const {
    QList<QByteArray> unnamable;
    QStringList names = FileLister::files(folder, ListPattern(pattern_), unnamable);
    if (unnamable.isEmpty()) return names;
    for (const QByteArray& native : unnamable) names << textOfNativeName(native);
    FileLister::sortInListOrder(names);
    return names;
}

void FileListBox::show(const QStringList& names) {
    clear();
    addItems(names);
}

QString FileListBox::List(int index) const {
    const QListWidgetItem* it = item(index);
    return it ? it->text() : QString();
}

bool FileListBox::Selected(int index) const {
    const QListWidgetItem* it = item(index);
    return it && it->isSelected();
}

void FileListBox::setSelected(int index, bool selected) {
    if (QListWidgetItem* it = item(index)) it->setSelected(selected);
}

void FileListBox::setColors(std::int32_t fore, std::int32_t back) {
    applyListColors(this, fore, back);
}

namespace {

// The keys Qt's own handling may have: they move through the list and extend the selection.
bool isNavigationKey(int key) {
    switch (key) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            return true;
        default:
            return false;
    }
}

// Keys the list handles itself, ahead of any menu shortcut: File > Delete carries Del, and one
// press must run it once.
bool isOwnKey(const QKeyEvent& event) {
    const Qt::KeyboardModifiers mods =
        event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    switch (event.key()) {
        case Qt::Key_Delete:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            return true;
        case Qt::Key_Period:
            return !(mods & (Qt::ControlModifier | Qt::AltModifier));
        case Qt::Key_A:
            return mods == Qt::ControlModifier;
        default:
            return false;
    }
}

QByteArray dragPayload() { return QByteArray::number(QCoreApplication::applicationPid()); }

}  // namespace

QString FileListBox::dragMimeType() {
    return QStringLiteral("application/x-quorin-file-selection");
}

bool FileListBox::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride && isOwnKey(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QListWidget::event(event);
}

QList<int> FileListBox::selectionState() const {
    QList<int> state{currentRow()};
    for (int i = 0; i < count(); ++i)
        if (item(i)->isSelected()) state << i;
    return state;
}

void FileListBox::raiseMouseDown(const QMouseEvent& event) {
    const QPointF at = event.position();
    emit MouseDown(mouseButtonCode(event.button()), shiftStateOf(event.modifiers()),
                   static_cast<float>(at.x()), static_cast<float>(at.y()));
}

void FileListBox::mousePressEvent(QMouseEvent* event) {
    raiseMouseDown(*event);
    if (event->button() != Qt::LeftButton) return;
    setFocus(Qt::MouseFocusReason);
    // Below the last entry there is nothing to select, and the selection stays as it is.
    if (!indexAt(event->position().toPoint()).isValid()) return;
    QListWidget::mousePressEvent(event);
    emit Click();
    selectionAtClick_ = selectionState();
}

// A plain press on an entry already selected keeps the others selected until the release
// (so they can be dragged), and a drag with the button held extends the selection: each is
// a change the click must record.
void FileListBox::mouseReleaseEvent(QMouseEvent* event) {
    QListWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || selectionAtClick_.isEmpty()) return;
    const QList<int> now = selectionState();
    if (now != selectionAtClick_) emit Click();
    selectionAtClick_.clear();
}

void FileListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    raiseMouseDown(*event);
    if (event->button() != Qt::LeftButton) return;
    if (!indexAt(event->position().toPoint()).isValid()) return;
    emit DblClick();
}

void FileListBox::keyPressEvent(QKeyEvent* event) {
    int keyCode = winKeyCode(event->key());
    int shift = shiftStateOf(event->modifiers());
    if (keyCode != 0) emit KeyDown(keyCode, shift);
    int keyAscii = keyAsciiOf(*event);
    if (keyAscii != 0) {
        emit KeyPress(keyAscii);
        return;
    }
    if (!isNavigationKey(event->key())) return;
    const QList<int> before = selectionState();
    QListWidget::keyPressEvent(event);
    if (selectionState() != before) emit Click();
}

void FileListBox::focusInEvent(QFocusEvent* event) {
    QListWidget::focusInEvent(event);
    if (isUserFocusReason(event->reason())) emit GotFocus();
}

void FileListBox::focusOutEvent(QFocusEvent* event) {
    QListWidget::focusOutEvent(event);
    if (isUserFocusReason(event->reason())) emit LostFocus();
}

bool FileListBox::isOurDrag(const QMimeData* data) const {
    return data && data->data(dragMimeType()) == dragPayload();
}

// The drop never reads what is dragged: the file commands copy the selection they recorded
// at the start. The payload only tells our drags from those of other programs.
void FileListBox::startDrag(Qt::DropActions) {
    emit OLEStartDrag();
    QPointer<QDrag> drag = new QDrag(this);
    auto* data = new QMimeData;
    data->setData(dragMimeType(), dragPayload());
    drag->setMimeData(data);
    if (dragRunner)
        dragRunner(*drag);
    else
        drag->exec(Qt::CopyAction, Qt::CopyAction);
    if (drag) drag->deleteLater();
}

void FileListBox::dragEnterEvent(QDragEnterEvent* event) {
    if (!isOurDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void FileListBox::dragMoveEvent(QDragMoveEvent* event) {
    if (!isOurDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

// Items are never moved: the list shows its folder, and the copy re-reads it.
void FileListBox::dropEvent(QDropEvent* event) {
    if (!isOurDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    emit OLEDragDrop();
}

void applyListColors(QWidget* w, std::int32_t fore, std::int32_t back) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Text, colorFromWin(fore));
    pal.setColor(QPalette::Base, colorFromWin(back));
    w->setPalette(pal);
}

}  // namespace qzn
