#pragma once

#include <QComboBox>
#include <QList>
#include <QString>
#include <optional>

#include "platform/drives/core/DriveSystem.h"

namespace qzn {

// The drive box of the computer side: one entry per letter of the drive table, written
// "e: [LABEL]" as the Windows drive box writes them. A pick from its list, or a move with
// the arrow keys, chooses that drive and raises Change at once; so does setting Drive to
// another drive. Typed characters go to KeyPress, and only those it leaves unswallowed
// (not set to 0) reach the box.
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
    // The root folder of the chosen drive. Throws Device unavailable (68) when the drive has
    // no medium or has left the table.
    QString DriveRoot() const;
    // Takes a drive ("e", "e:", "E:\...") or a native path, which chooses the drive it lies on.
    void setDrive(const QString& pathOrDrive);

signals:
    void Change();
    void KeyPress(int& KeyAscii);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<DriveEntry> table() const;
    QString driveForPath(const QString& pathOrDrive) const;
    void showDrive();
    void pickedIndex(int index);
    // Raises KeyPress for a typed character; true when the handler swallowed it.
    bool swallowedByKeyPress(const QKeyEvent& event);

    DriveSystem* drives_ = nullptr;
    QString drive_;
    bool showingProgramChange_ = false;
};

}  // namespace qzn
