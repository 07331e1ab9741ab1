/*
 * Runs the modal format window for one drive letter and the volume identity it was opened for.
 * formatDrive builds the window and runs exec; formatResult is read once the window has closed.
 * cmdStart_Click checks the identity, formats through DriveSystem and records the outcome, while
 * setWorking and reject keep the window open during a format. result_ starts as FormatCancelled,
 * becomes 0 on the first success and then stays 0, so a later failure does not hide a format that
 * worked.
 */
#include "thumbdrive/frmFormat.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QStorageInfo>
#include <QVBoxLayout>
#include <cerrno>
#include <cstring>

#include "platform/drives/core/DriveSystem.h"
#include "thumbdrive/core/VolumeCommands.h"

namespace qzn {

namespace {

// FAT12/16 volumes end at 4 GiB; larger sticks need FAT32.
constexpr qint64 kLargestFat16 = qint64(4) * 1024 * 1024 * 1024;

QString errorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Failures that say the drive cannot be formatted at all, rather than that a format broke off.
bool cannotFormat(int error) {
    // These errors lead to CannotFormat; any other nonzero error except EINVAL leads to
    // FormatFailed.
    return error == ENODEV || error == ENOMEDIUM || error == ENOTSUP || error == EROFS ||
           error == EACCES || error == EPERM;
}

}  // namespace

// The letter is upper-cased once here, so the title, the root lookup and every DriveSystem call
// use the same form.
frmFormat::frmFormat(DriveSystem& drives, QChar letter, const VolumeIdentity& volume,
                     QWidget* parent)
    : QDialog(parent), drives_(drives), letter_(letter.toUpper()), volume_(volume) {
    setObjectName(QStringLiteral("frmFormat"));
    setWindowTitle(QStringLiteral("Format Thumbdrive (%1:)").arg(letter_));
    setModal(true);

    cboFileSystem = new QComboBox(this);
    cboFileSystem->setObjectName(QStringLiteral("cboFileSystem"));
    cboFileSystem->addItems({QStringLiteral("FAT"), QStringLiteral("FAT32")});
    const QString root = drives_.rootOf(letter_);
    // A drive over 4 GiB starts on FAT32, and anything else, a letter without a root included,
    // starts on FAT: a 16 GB stick selects index 1.
    const bool large = !root.isEmpty() && QStorageInfo(root).bytesTotal() > kLargestFat16;
    cboFileSystem->setCurrentIndex(large ? 1 : 0);

    txtLabel = new QLineEdit(drives_.volumeFacts(letter_).label, this);
    txtLabel->setObjectName(QStringLiteral("txtLabel"));
    // Eleven matches the cut volumeLabelFromAnswer makes when Start is pressed.
    txtLabel->setMaxLength(11);

    chkQuick = new QCheckBox(QStringLiteral("&Quick Format"), this);
    chkQuick->setObjectName(QStringLiteral("chkQuick"));
    chkQuick->setChecked(false);

    pbarFormat = new QProgressBar(this);
    pbarFormat->setObjectName(QStringLiteral("pbarFormat"));
    // With a range of 0..1 the bar shows full on success when the value is set to 1; setWorking
    // switches to 0..0 while busy.
    pbarFormat->setRange(0, 1);
    pbarFormat->setValue(0);
    pbarFormat->setTextVisible(false);

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setWordWrap(true);

    cmdStart = new QPushButton(QStringLiteral("&Start"), this);
    cmdStart->setObjectName(QStringLiteral("cmdStart"));
    cmdStart->setDefault(true);
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("&File system"), cboFileSystem);
    fields->addRow(QStringLiteral("&Volume label"), txtLabel);
    fields->addRow(chkQuick);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdStart);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(pbarFormat);
    layout->addWidget(lblStatus);
    layout->addLayout(buttons);

    connect(cmdStart, &QPushButton::clicked, this, &frmFormat::cmdStart_Click);
    // Close goes through the reject override, as Escape does, so neither closes the window while
    // formatting_ is set.
    connect(cmdClose, &QPushButton::clicked, this, &frmFormat::reject);
}

int frmFormat::formatDrive(DriveSystem& drives, QChar letter, const VolumeIdentity& volume,
                           QWidget* parent) {
    // The window lives on the stack, so its result is read before it is destroyed on return.
    frmFormat window(drives, letter, volume, parent);
    window.exec();
    return window.formatResult();
}

void frmFormat::reject() {
    // A format under way cannot be broken off halfway.
    if (!formatting_) QDialog::reject();
}

void frmFormat::setWorking(bool working) {
    // All five controls are disabled together, so no second Start or changed setting comes in
    // while formatting_ is true.
    formatting_ = working;
    for (QWidget* control : {static_cast<QWidget*>(cboFileSystem), static_cast<QWidget*>(txtLabel),
                             static_cast<QWidget*>(chkQuick), static_cast<QWidget*>(cmdStart),
                             static_cast<QWidget*>(cmdClose)})
        control->setEnabled(!working);
    // A busy bar: the volume tells nothing of how far it has come.
    pbarFormat->setRange(0, working ? 0 : 1);
    pbarFormat->setValue(0);
}

void frmFormat::cmdStart_Click() {
    // The window may have stood open while the stick was pulled and another put in, or the
    // card in a reader swapped for another, which stays the same device.
    const auto found = drives_.identity(letter_);
    if (!found || *found != volume_) {
        // A 0 from an earlier format in this window is kept; otherwise a changed drive counts as
        // CannotFormat.
        if (result_ != 0) result_ = CannotFormat;
        lblStatus->setText(
            QStringLiteral("Drive %1: no longer holds the thumbdrive this window was opened for.")
                .arg(letter_));
        return;
    }
    const QString label = volumeLabelFromAnswer(txtLabel->text());
    // The field then shows the label as actually written: cut to 11 and upper-cased.
    txtLabel->setText(label);

    setWorking(true);
    lblStatus->setText(QStringLiteral("Formatting..."));
    const int error =
        drives_.format(letter_, cboFileSystem->currentText(), label, chkQuick->isChecked());
    // The controls come back whatever the error, before the outcome is judged.
    setWorking(false);
    // Whatever the format did to the volume, it is still the one this window works on.
    if (const auto after = drives_.identity(letter_); after && after->device == volume_.device)
        volume_ = *after;

    if (error == 0) {
        result_ = 0;
        pbarFormat->setValue(1);
        lblStatus->setText(QStringLiteral("Format complete."));
    } else if (error == EINVAL) {
        lblStatus->setText(
            QStringLiteral("The volume label \"%1\" cannot be used on a FAT thumbdrive.")
                .arg(label));
    } else if (cannotFormat(error)) {
        if (result_ != 0) result_ = CannotFormat;
        lblStatus->setText(
            QStringLiteral("This drive cannot be formatted: %1.").arg(errorText(error)));
    } else {
        // Example: a first format succeeds (result_ becomes 0) and a second fails with EIO;
        // result_ stays 0 and formatDrive still returns 0.
        if (result_ != 0) result_ = FormatFailed;
        lblStatus->setText(
            QStringLiteral("The format did not complete: %1.").arg(errorText(error)));
    }
}

}  // namespace qzn
