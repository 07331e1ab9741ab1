/*
 * Checks through the main window that ReadPresetNames and ReadRecordingsNames fill PresetFileList
 * and RecordingFileList from a backup folder.
 */
#include "fileops/CopyFixture.h"

namespace qzn::test {
namespace {

class NameListsWindow : public CopyWindow {};

TEST_F(NameListsWindow, EachCallReplacesTheWholeList) {
    const QString backup = cm->DocumentsFolder + "/ORGAN1 - 1A2B3C4D";
    for (const char* name : {"Strings.SPG", "Bass.EPG", "Bass.APG", "Song.AMR", "Hymn.SMR"})
        writeFile(backup + "/" + name, "x");
    w->ReadPresetNames(backup);
    w->ReadRecordingsNames(backup);
    EXPECT_EQ(w->PresetFileList, QStringList({"", "Bass.APG", "Bass.EPG", "Strings.SPG"}));
    EXPECT_EQ(w->RecordingFileList, QStringList({"", "Hymn.SMR", "Song.AMR"}));

    // After two presets are removed, a second read must hold only what is left on disk, so the
    // list is replaced, not added to.
    QFile::remove(backup + "/Bass.EPG");
    QFile::remove(backup + "/Strings.SPG");
    w->ReadPresetNames(backup);
    EXPECT_EQ(w->PresetFileList, QStringList({"", "Bass.APG"}));
    EXPECT_TRUE(tp.messageBox.shown().empty());
}

}  // namespace
}  // namespace qzn::test
