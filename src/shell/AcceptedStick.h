#pragma once

#include <sys/types.h>

#include <QChar>
#include <QString>

namespace qzn {

// The stick the last scan accepted, as one value: where it is mounted, which device and volume
// it is, and the organ folder the scan found on it, known by its device and inode, so that a
// folder put in its place is told apart from it.
struct AcceptedStick {
    QChar letter;
    QString root;
    QString organFolder;
    QString deviceId;
    // As the window shows them: the serial in hexadecimal, the label as read.
    QString serial;
    QString label;
    dev_t folderDevice = 0;
    ino_t folderInode = 0;

    // Equal values are the same stick in the same drive, showing the same organ folder.
    bool operator==(const AcceptedStick&) const = default;
};

// The stick at `letter` as a scan accepts it; the organ folder's device and inode are read
// now, so a folder made in its place later is another stick's.
AcceptedStick acceptStick(QChar letter, const QString& root, const QString& organFolder,
                          const QString& deviceId, const QString& serial, const QString& label);

}  // namespace qzn
