/*
 * Keeps the open folder, its ancestors and its sub-folders, and rebuilds the list from them.
 * setPath works out the ancestors and lists the sub-folders before show replaces any state, and
 * emits Change only after the new list is shown; Refresh lists again with the same ancestors. Rows
 * put the ancestors first, so a ListIndex is a row minus the ancestor count. The mouse and key
 * handlers turn Qt events into the signals, with codes from ControlEvents.
 */
#include "widgets/DirListBox.h"

#include <QDir>
#include <QStyle>

#include "platform/drives/core/DriveSystem.h"
#include "platform/files/core/FileLister.h"
#include "platform/files/core/PathCase.h"
#include "platform/text/core/RuntimeError.h"
#include "widgets/ControlEvents.h"
#include "widgets/DriveListBox.h"

namespace qzn {

namespace {

QString lastPart(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    // A root or a path ending in a slash is shown whole: "/" stays "/", while "/home/a" gives "a".
    return slash < 0 || slash == path.size() - 1 ? path : path.mid(slash + 1);
}

}  // namespace

DirListBox::DirListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The focus comes with a left press, after MouseDown, by mousePressEvent itself.
    setFocusPolicy(Qt::TabFocus);
}

QString DirListBox::topOf(const QString& path) const {
    if (!drives_) return QStringLiteral("/");
    const std::optional<DriveEntry> drive = driveOfPath(drives_->drives(), path);
    return drive ? drive->root : QStringLiteral("/");
}

void DirListBox::setPath(const QString& path) {
    if (path.isEmpty()) throw RuntimeError(Err::PathNotFound);
    const QString clean = QDir::cleanPath(path);
    const QStringList subFolders = FileLister::folders(clean);
    const QString top = topOf(clean);
    QStringList ancestors{clean};
    // Walks up one slash at a time until the drive's root or "/": "/home/a" with top "/" gives
    // ancestors "/", "/home", "/home/a"; slash <= 0 turns "/home" into "/".
    for (QString p = clean; p != top && p != QLatin1String("/");) {
        const qsizetype slash = p.lastIndexOf(u'/');
        p = slash <= 0 ? QStringLiteral("/") : p.left(slash);
        ancestors.prepend(p);
    }
    // Compared before show overwrites path_, so opening the same folder again rebuilds the list
    // without a Change.
    const bool changed = clean != path_;
    show(clean, ancestors, subFolders);
    if (changed) emit Change();
}

void DirListBox::Refresh() {
    if (path_.isEmpty()) return;
    show(path_, ancestors_, FileLister::folders(path_));
}

void DirListBox::show(const QString& path, const QStringList& ancestors,
                      const QStringList& subFolders) {
    path_ = path;
    ancestors_ = ancestors;
    subFolders_ = subFolders;
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    clear();
    for (qsizetype i = 0; i < ancestors_.size(); ++i) {
        const QString text = i == 0 ? ancestors_[i] : lastPart(ancestors_[i]);
        // Each ancestor is indented two spaces deeper than the one above, and sub-folders one step
        // deeper than the open folder.
        addItem(new QListWidgetItem(open, QString(2 * i, u' ') + text));
    }
    const QString indent(2 * ancestors_.size(), u' ');
    for (const QString& name : subFolders_) addItem(new QListWidgetItem(closed, indent + name));
    // The open folder, the last ancestor, is highlighted, which is ListIndex -1.
    setCurrentRow(static_cast<int>(ancestors_.size()) - 1);
}

QString DirListBox::List(int index) const {
    const qsizetype a = ancestors_.size();
    // Negative indexes count back from the open folder: with three ancestors, -1 gives
    // ancestors_[2] and -3 the root.
    if (index < 0 && -index <= a) return ancestors_[a + index];
    if (index >= 0 && index < subFolders_.size()) return pathInFolder(path_, subFolders_[index]);
    return QString();
}

int DirListBox::ListIndex() const {
    const int row = currentRow();
    return row < 0 ? -1 : row - static_cast<int>(ancestors_.size());
}

void DirListBox::setListIndex(int index) {
    // An index outside the entries leaves the highlight as it is.
    if (List(index).isEmpty()) return;
    setCurrentRow(index + static_cast<int>(ancestors_.size()));
}

void DirListBox::raiseMouseDown(const QMouseEvent& event) {
    const QPointF at = event.position();
    emit MouseDown(mouseButtonCode(event.button()), shiftStateOf(event.modifiers()),
                   static_cast<float>(at.x()), static_cast<float>(at.y()));
}

// A right or middle press moves neither the focus nor the highlight.
void DirListBox::mousePressEvent(QMouseEvent* event) {
    raiseMouseDown(*event);
    if (event->button() != Qt::LeftButton) return;
    setFocus(Qt::MouseFocusReason);
    const QModelIndex at = indexAt(event->position().toPoint());
    if (!at.isValid()) return;
    setCurrentRow(at.row());
    emit Click();
}

// The highlight follows a press, not a drag.
void DirListBox::mouseMoveEvent(QMouseEvent*) {}

// The entry under the pointer opens, whether or not a press before highlighted it.
void DirListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    raiseMouseDown(*event);
    const QModelIndex at = indexAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !at.isValid()) return;
    setCurrentRow(at.row());
    const QString entry = List(ListIndex());
    try {
        setPath(entry);
    } catch (const RuntimeError&) {
        // The folder went away or cannot be read: show the folders as they are now.
        try {
            Refresh();
        } catch (const RuntimeError&) {
        }
    }
}

void DirListBox::keyPressEvent(QKeyEvent* event) {
    int keyAscii = keyAsciiOf(*event);
    if (keyAscii != 0) {
        emit KeyPress(keyAscii);
        // KeyPress passes the code by reference; a handler that sets it to 0 keeps the key from
        // the list.
        if (keyAscii == 0) return;
    }
    const int before = currentRow();
    QListWidget::keyPressEvent(event);
    // Click is raised only when the key moved the highlight.
    if (currentRow() != before) emit Click();
}

void DirListBox::focusInEvent(QFocusEvent* event) {
    QListWidget::focusInEvent(event);
    if (isUserFocusReason(event->reason())) emit GotFocus();
}

}  // namespace qzn
