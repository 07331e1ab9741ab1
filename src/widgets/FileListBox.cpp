#include "widgets/FileListBox.h"

#include <QPalette>

#include "platform/WinListing.h"

namespace qzn {

FileListBox::FileListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void FileListBox::setPath(const QString& path) {
    path_ = path;
    Refresh();
    emit PathChange();
}

void FileListBox::setPattern(const QString& pattern) {
    pattern_ = pattern;
    Refresh();
    emit PatternChange();
}

void FileListBox::Refresh() {
    QStringList names;
    if (!path_.isEmpty()) {
        QStringList patterns = pattern_.split(u';', Qt::SkipEmptyParts);
        for (QString& p : patterns) p = p.trimmed();
        names = listMatchingAny(path_, patterns, ListKind::PlainFiles);
    }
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
