#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "platform/drives/core/DriveSystem.h"

namespace qzn {

// The format window: file system FAT or FAT32, the volume label and a quick format, Start
// and Close. It formats only the device it was opened for, and answers as the shell's format
// dialog does: 0 when a format succeeded, FormatFailed when the last one failed,
// FormatCancelled when none was started, CannotFormat when the drive cannot be formatted.
class frmFormat : public QDialog {
    Q_OBJECT
public:
    static constexpr int FormatFailed = -1;
    static constexpr int FormatCancelled = -2;
    static constexpr int CannotFormat = -3;

    frmFormat(DriveSystem& drives, QChar letter, const VolumeIdentity& volume,
              QWidget* parent = nullptr);

    // Shows the window modally and gives its answer once it is closed.
    static int formatDrive(DriveSystem& drives, QChar letter, const VolumeIdentity& volume,
                           QWidget* parent);
    int formatResult() const { return result_; }

    QComboBox* cboFileSystem = nullptr;
    QLineEdit* txtLabel = nullptr;
    QCheckBox* chkQuick = nullptr;
    QPushButton* cmdStart = nullptr;
    QPushButton* cmdClose = nullptr;
    QProgressBar* pbarFormat = nullptr;
    QLabel* lblStatus = nullptr;

    void cmdStart_Click();

public slots:
    void reject() override;

private:
    void setWorking(bool working);

    DriveSystem& drives_;
    QChar letter_;
    // The volume the window formats: the one it was opened for, and then what its own
    // formats made of it.
    VolumeIdentity volume_;
    int result_ = FormatCancelled;
    bool formatting_ = false;
};

}  // namespace qzn
