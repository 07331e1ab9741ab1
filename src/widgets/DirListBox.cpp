#include "widgets/DirListBox.h"

#include <QDir>

#include "platform/WinListing.h"

namespace qzn {

DirListBox::DirListBox(QWidget* parent) : QListWidget(parent) {}

void DirListBox::setPath(const QString& path) {
    const bool changed = path != path_;
    path_ = path;
    Refresh();
    if (changed) emit Change();
}

void DirListBox::Refresh() {
    clear();
    if (path_.isEmpty()) return;
    QStringList ancestors;
    for (QDir d(path_);;) {
        ancestors.prepend(d.absolutePath());
        if (d.isRoot() || !d.cdUp()) break;
    }
    for (const QString& a : ancestors) addItem(a == QLatin1String("/") ? a : QDir(a).dirName());
    for (const QString& folder : listMatching(path_ + QStringLiteral("/*"), ListKind::Folders))
        addItem(QStringLiteral("    ") + folder);
    setCurrentRow(ancestors.size() - 1);
}

}  // namespace qzn
