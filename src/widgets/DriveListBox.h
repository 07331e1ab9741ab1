#pragma once

#include <QComboBox>
#include <QString>

namespace qzn {

class DriveSystem;

// The drive box of the computer side: one entry per letter of the drive table, written
// "e: [LABEL]" as the Windows drive box writes them. Setting Drive to a whole path takes
// the drive that path lies on.
class DriveListBox : public QComboBox {
    Q_OBJECT
public:
    explicit DriveListBox(QWidget* parent = nullptr);

    // The table the box lists; null lists the computer's own disk alone.
    void setDriveSystem(DriveSystem* drives);
    // Re-reads the table, keeping the chosen drive when it is still there.
    void refreshDrives();

    // The chosen drive's letter followed by ":" ("c:").
    QString Drive() const { return drive_; }
    // The root folder of the chosen drive.
    QString DriveRoot() const;
    void setDrive(const QString& pathOrDrive);

signals:
    void Change();

private:
    QString letterForPath(const QString& pathOrDrive) const;

    DriveSystem* drives_ = nullptr;
    QString drive_;
};

}  // namespace qzn
