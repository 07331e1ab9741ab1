#include "widgets/DriveListBox.h"

#include "platform/DriveSystem.h"

namespace qzn {

DriveListBox::DriveListBox(QWidget* parent) : QComboBox(parent) { refreshDrives(); }

void DriveListBox::setDriveSystem(DriveSystem* drives) {
    drives_ = drives;
    refreshDrives();
}

void DriveListBox::refreshDrives() {
    QList<DriveEntry> entries;
    if (drives_) entries = drives_->drives();
    if (entries.isEmpty())
        entries.append(DriveEntry{QChar(u'C'), QStringLiteral("/"), DriveKind::Fixed, {}});
    blockSignals(true);
    clear();
    for (const DriveEntry& d : entries) {
        QString text = QString(d.letter.toLower()) + u':';
        if (drives_) {
            const VolumeFacts facts = drives_->volumeFacts(d.letter);
            if (facts.readable && !facts.label.isEmpty())
                text += QStringLiteral(" [") + facts.label + u']';
        }
        addItem(text, QString(d.letter.toLower()) + u':');
    }
    setCurrentIndex(findData(drive_));
    blockSignals(false);
}

QString DriveListBox::DriveRoot() const {
    if (drive_.isEmpty()) return QString();
    if (!drives_) return QStringLiteral("/");
    return drives_->rootOf(drive_.at(0));
}

QString DriveListBox::letterForPath(const QString& pathOrDrive) const {
    if (pathOrDrive.size() >= 2 && pathOrDrive.at(1) == u':' && pathOrDrive.at(0).isLetter())
        return QString(pathOrDrive.at(0).toLower()) + u':';
    // A native path lies on the drive whose root is its longest leading folder.
    QString best = QStringLiteral("c:");
    qsizetype bestLength = 0;
    if (drives_) {
        for (const DriveEntry& d : drives_->drives()) {
            if (d.root.isEmpty()) continue;
            const QString root = d.root.endsWith(u'/') ? d.root : d.root + u'/';
            const bool inside = pathOrDrive == d.root || pathOrDrive.startsWith(root) ||
                                d.root == QLatin1String("/");
            if (inside && d.root.size() > bestLength) {
                best = QString(d.letter.toLower()) + u':';
                bestLength = d.root.size();
            }
        }
    }
    return best;
}

void DriveListBox::setDrive(const QString& pathOrDrive) {
    const QString drive = letterForPath(pathOrDrive);
    const bool changed = drive != drive_;
    drive_ = drive;
    blockSignals(true);
    setCurrentIndex(findData(drive_));
    blockSignals(false);
    if (changed) emit Change();
}

}  // namespace qzn
