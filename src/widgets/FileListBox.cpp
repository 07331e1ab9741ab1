#include "widgets/FileListBox.h"

#include <QDir>
#include <QMouseEvent>
#include <QPalette>

#include "platform/FileLister.h"
#include "platform/RuntimeError.h"

namespace qzn {

FileListBox::FileListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every row is one line of text; the view then never measures the rows one by one.
    setUniformItemSizes(true);
}

void FileListBox::setPath(const QString& path) {
    if (path.isEmpty()) throw RuntimeError(Err::PathNotFound);
    const QString clean = QDir::cleanPath(path);
    show(FileLister::files(clean, ListPattern(pattern_)));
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
    show(FileLister::files(path_, ListPattern(pattern_)));
}

void FileListBox::show(const QStringList& names) {
    clear();
    addItems(names);
}

void FileListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    QListWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && itemAt(event->position().toPoint())) emit DblClick();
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

QColor colorFromWin(std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

void applyListColors(QWidget* w, std::int32_t fore, std::int32_t back) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Text, colorFromWin(fore));
    pal.setColor(QPalette::Base, colorFromWin(back));
    w->setPalette(pal);
}

}  // namespace qzn
