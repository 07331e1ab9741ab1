#include <sys/stat.h>

#include <QFile>

#include "thumbdrive/ScanFixture.h"

namespace qzn::test {
namespace {

class AcceptedStickValue : public ThumbdriveWindow {};

// The scan that takes a stick makes it one value, with the organ folder it found known by
// its device and inode; a drive the scan refuses, and the stick's removal, leave none.
TEST_F(AcceptedStickValue, IsMadeByTheScanThatTakesTheStickAndGoesWithIt) {
    const QString stick = makeStick("stick", {"QUORIN/SUPSET01.LPG"});
    const QChar letter = drives.plug(drive(stick));
    ASSERT_TRUE(w->acceptedStick.has_value());
    const AcceptedStick& s = *w->acceptedStick;
    EXPECT_EQ(s.letter, letter);
    EXPECT_EQ(s.root, stick);
    EXPECT_EQ(s.organFolder, stick + "/QUORIN");
    EXPECT_EQ(s.deviceId, drives.drive(letter)->deviceId);
    EXPECT_EQ(s.serial, "1A2B3C4D");
    EXPECT_EQ(s.label, "ORGAN1");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(stick + "/QUORIN").constData(), &st), 0);
    EXPECT_EQ(s.folderDevice, st.st_dev);
    EXPECT_EQ(s.folderInode, st.st_ino);

    drives.unplug(letter);
    EXPECT_FALSE(w->acceptedStick.has_value());

    drives.plug(drive(stick));
    ASSERT_TRUE(w->acceptedStick.has_value());
    // A drive of another file system, with files on it, is refused.
    tp.messageBox.answer(Ok);
    drives.plug(drive(makeStick("ntfs", {"QUORIN/x.txt"}), "DATA", 0x1234, "NTFS"));
    EXPECT_FALSE(w->acceptedStick.has_value());
}

}  // namespace
}  // namespace qzn::test
