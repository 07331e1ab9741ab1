#pragma once

#include <QComboBox>
#include <QString>

namespace qzn {

// The drive box of the computer side. Setting Drive to a whole path takes the drive that
// path lies on; "/" stands for the computer's own disk.
class DriveListBox : public QComboBox {
    Q_OBJECT
public:
    explicit DriveListBox(QWidget* parent = nullptr);

    QString Drive() const { return drive_; }
    void setDrive(const QString& pathOrDrive);

signals:
    void Change();

private:
    QString drive_;
};

}  // namespace qzn
