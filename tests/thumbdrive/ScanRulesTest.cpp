/*
 * Checks the pure thumbdrive rules without a window: which drive letter a device event names, how
 * a serial number is written, how the backup folder is named, and which drive a native path lies
 * on.
 */
#include <gtest/gtest.h>

#include "support/TestPlatform.h"
#include "thumbdrive/core/ThumbdriveRules.h"

namespace qzn::test {
namespace {

TEST(ScanRules, DeviceEventsNameADriveOnlyForAVolumeOfOneLetter) {
    struct Case {
        std::int32_t type;
        std::int32_t id;
        const char* drive;
    };
    // For type 2 the id is a bit mask of drives: bit 0 gives A, 16 (bit 4) gives E, and 1 << 25
    // gives Z. An id of 0, two bits (16 | 32), a bit past Z (1 << 26) or -1 (all bits) gives no
    // drive. Types 0, 1, 3 and 4 give the id as decimal text, even when it is negative. Types 5
    // and -2 give nothing.
    const Case cases[] = {
        {2, 1, "A"},      {2, 16, "E"}, {2, 1 << 25, "Z"}, {2, 0, ""},    {2, 16 | 32, ""},
        {2, 1 << 26, ""}, {2, -1, ""},  {0, 7, "7"},       {1, 16, "16"}, {3, -5, "-5"},
        {4, 0, "0"},      {5, 16, ""},  {-2, 16, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(driveTextOfDevice(c.type, c.id), c.drive) << c.type << " " << c.id;
}

TEST(ScanRules, SerialNumbersAreUnsignedUpperCaseHexWithoutLeadingZeros) {
    // Hex digits are upper case with no leading zeros: 0x00ABCDEF gives "ABCDEF". A negative int32
    // is read as unsigned, so -1 gives "FFFFFFFF". Zero still gives "0".
    EXPECT_EQ(serialNumberText(0x1A2B3C4D), "1A2B3C4D");
    EXPECT_EQ(serialNumberText(0x00ABCDEF), "ABCDEF");
    EXPECT_EQ(serialNumberText(static_cast<std::int32_t>(0x80000001u)), "80000001");
    EXPECT_EQ(serialNumberText(-1), "FFFFFFFF");
    EXPECT_EQ(serialNumberText(0), "0");
}

TEST(ScanRules, BackupFolderKeepsTheSerialZeroInItsName) {
    // The name is label, " - ", then serial text; a serial of "0" is kept rather than dropped.
    EXPECT_EQ(backupFolderName("ORGAN1", "1A2B3C4D"), "ORGAN1 - 1A2B3C4D");
    EXPECT_EQ(backupFolderName("ORGAN1", "0"), "ORGAN1 - 0");
}

TEST(ScanRules, APathLiesOnTheDriveWithTheLongestRoot) {
    const QList<DriveEntry> table = {
        {u'C', "/", DriveKind::Fixed, "c"},
        {u'D', "/media/u/STICK", DriveKind::Removable, "d"},
        {u'E', "/media/u/STICK2", DriveKind::Removable, "e"},
        {u'F', "", DriveKind::Removable, "f"},  // an empty slot has no root
    };
    // Both "/" and "/media/u/STICK" hold this path; the longer root wins, so the answer is D.
    EXPECT_EQ(driveOfNativePath(table, "/media/u/STICK/QUORIN"), u'D');
    EXPECT_EQ(driveOfNativePath(table, "/media/u/STICK"), u'D');
    EXPECT_EQ(driveOfNativePath(table, "/media/u/STICK2/x"), u'E');
    // A root is a whole folder name, not the start of a longer one.
    EXPECT_EQ(driveOfNativePath(table, "/media/u/STICK3"), u'C');
    EXPECT_EQ(driveOfNativePath(table, "/home/u"), u'C');
    // Without the "/" root, no entry holds "/home/u", so the result is a null QChar.
    EXPECT_TRUE(driveOfNativePath(table.mid(1), "/home/u").isNull());
}

}  // namespace
}  // namespace qzn::test
