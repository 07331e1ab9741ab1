#include "widgets/DriveListBox.h"

namespace qzn {

DriveListBox::DriveListBox(QWidget* parent) : QComboBox(parent) {}

void DriveListBox::setDrive(const QString& pathOrDrive) {
    // Until the drive table fills this box, every path lies on the computer's own disk.
    const QString drive = pathOrDrive.isEmpty() ? QString() : QStringLiteral("/");
    const bool changed = drive != drive_;
    drive_ = drive;
    if (findText(drive_) < 0) addItem(drive_);
    setCurrentIndex(findText(drive_));
    if (changed) emit Change();
}

}  // namespace qzn
