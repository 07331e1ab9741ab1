/*
 * Tests frmMain::DisplayFileInfo, which writes a few lines about one file to lblFileInfoDisplay
 * and the same text to cm->MsgText. The fixture fixes the locale to US English before the form is
 * built. It writes each file with one fixed modification time, and for some files it grows the
 * file by a hole to a large size. The cases cover organ presets and recordings, MP3 files, other
 * files, a second locale, an empty name, and entries that are gone or cannot be read. No case may
 * raise a message box, and each must leave RoutineDepth back at 0.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>

#include "platform/desktop/MessageBox.h"
#include "shell/CodeModule.h"
#include "shell/frmMain.h"
#include "support/TestPlatform.h"
#include "thumbdrive/core/OrganFile.h"

namespace qzn::test {
namespace {

// The user's locale for the length of one test.
class LocaleScope {
public:
    // The current default is captured before it is replaced, so scopes nested inside each other (a
    // German scope within the fixture's US one) unwind back in reverse order.
    explicit LocaleScope(const QLocale& locale) : previous_(QLocale()) {
        QLocale::setDefault(locale);
    }
    ~LocaleScope() { QLocale::setDefault(previous_); }

private:
    QLocale previous_;
};

const QDateTime kModified(QDate(2026, 12, 14), QTime(9, 5, 7));

// Builds a file as the organ writes one: the series header, then the name padded with blanks to
// the stored length, then CRLF. NUL bytes pad the whole file out to `size`.
QByteArray organFile(char series, const QByteArray& name, int size) {
    QByteArray bytes = organfile::headerBytes(*organfile::seriesOf(QString(QLatin1Char(series)))) +
                       name.leftJustified(organfile::kStoredNameLength, ' ') + "\r\n";
    return bytes.leftJustified(size, '\0');
}

// An MPEG-1 Layer III frame header: 128 kbit/s, 44100 Hz, joint stereo; the rest silence.
QByteArray mp3File(int size) { return QByteArray("\xFF\xFB\x90\x64", 4).leftJustified(size, '\0'); }

class DisplayFileInfoTest : public ::testing::Test {
protected:
    // Returns the written path so a case can pass it straight to DisplayFileInfo.
    QString file(const QString& name, const QByteArray& bytes, qint64 sparseSize = 0) {
        const QString path = writeFile(tp.home() + "/" + name, bytes);
        QFile f(path);
        // The file is opened because setFileTime works only on an open file.
        f.open(QIODevice::ReadWrite);
        // The resize comes before setting the time, since growing the file would itself change the
        // modification time.
        if (sparseSize > 0) f.resize(sparseSize);
        f.setFileTime(kModified, QFileDevice::FileModificationTime);
        return path;
    }
    QString shown() const { return form.lblFileInfoDisplay->text(); }

    // Declared first, so the locale is in place before tp, cm and form are built, and is put back
    // only after they are destroyed.
    LocaleScope us{QLocale(QLocale::English, QLocale::UnitedStates)};
    TestPlatform tp;
    std::unique_ptr<CodeModule> cm = tp.makeCodeModule();
    frmMain form{*cm};
};

// Example: at 128 kbit/s an MP3 plays 16000 bytes a second. Walk.mp3's 1000000 bytes give 62.5 s,
// shown as 01:02, and a size of 1000000 / 1048576, shown as 0.95MB. In these cases KB sizes come
// out as whole thousands of bytes, rounded down: 3000 bytes show as 3KB and 999 bytes as 0KB.
// silence.mp3 has no frame header, so it shows length 00:00, bitrate 0 and no channel line.
TEST_F(DisplayFileInfoTest, ShowsTheLinesOfEachKindOfFile) {
    const QByteArray vbr = readFile(QStringLiteral(QZN_TEST_DATA_DIR "/mp3/vbr_v4.mp3"));
    const QByteArray mono = readFile(QStringLiteral(QZN_TEST_DATA_DIR "/mp3/cbr64_mono.mp3"));
    // Fails at once if a data file could not be read, instead of comparing the display against an
    // empty file.
    ASSERT_FALSE(vbr.isEmpty());
    ASSERT_FALSE(mono.isEmpty());
    const struct {
        const char* name;
        QByteArray content;
        QString text;
        qint64 sparseSize = 0;  // the content is extended to this size by a hole
    } cases[] = {
        {"Ballad.SPG", organFile('S', "BOKAT's Preset", 1500),
         "File Version: 2\r\nPreset Name: BOKAT's Preset\r\nModified: 12/14/26 9:05:07 AM\r\n"
         "File Size: 1KB"},
        {"Evening.EMR", organFile('E', "Evening Song", 3000),
         "File Version: 4\r\nSong Name: Evening Song\r\nModified: 12/14/26 9:05:07 AM\r\n"
         "File Size: 3KB"},
        {"apset0001.lpg", organFile('A', "Lower Case", 999),
         "File Version: 3\r\nPreset Name: Lower Case\r\nModified: 12/14/26 9:05:07 AM\r\n"
         "File Size: 0KB"},
        {"photo.jpg",
         QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01"
                    "\x00\x00\r\n",
                    22),
         u"File Version: \r\nPreset Name: \u00FF\u00D8\u00FF\u00E0\u0000\u0010JFIF\u0000\u0001"
         u"\u0001\u0000\u0000\u0001\r\nModified: 12/14/26 9:05:07 AM\r\nFile Size: 0KB"_qs},
        {"Walk.mp3", mp3File(1000000),
         "Modified: 12/14/26 9:05:07 AM\r\nLength: 01:02\r\nBitrate: 128\r\nFile Size: 0.95MB\r\n"
         "Joint Stereo"},
        {"Three.MP3", mp3File(3 * 1048576),
         "Modified: 12/14/26 9:05:07 AM\r\nLength: 03:16\r\nBitrate: 128\r\nFile Size: 3.00MB\r\n"
         "Joint Stereo"},
        {"silence.mp3", QByteArray(2 * 1048576, '\0'),
         "Modified: 12/14/26 9:05:07 AM\r\nLength: 00:00\r\nBitrate: 0\r\nFile Size: 2.00MB\r\n"},
        {"Hour.mp3", mp3File(4),
         "Modified: 12/14/26 9:05:07 AM\r\nLength: 02:05\r\nBitrate: 128\r\n"
         "File Size: 56.84MB\r\nJoint Stereo",
         1 + (3600 + 2 * 60 + 5) * 16000},
        {"vbr_v4.mp3", vbr,
         "Modified: 12/14/26 9:05:07 AM\r\nLength: 00:01\r\nBitrate: 66\r\nFile Size: 0.01MB\r\n"
         "Joint Stereo"},
        {"cbr64_mono.MP3", mono,
         "Modified: 12/14/26 9:05:07 AM\r\nLength: 00:01\r\nBitrate: 64\r\nFile Size: 0.01MB\r\n"
         "Single Channel"},
        {"film.ac3", mp3File(5000), "Modified: 12/14/26 9:05:07 AM\r\nFile Size: 5KB"},
        {"notes.txt", QByteArray(1000, 'x'), "Modified: 12/14/26 9:05:07 AM\r\nFile Size: 1KB"},
    };
    // Every case writes into the same home folder and uses the same form, so each display must
    // replace the text left by the previous one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form.DisplayFileInfo(file(c.name, c.content, c.sparseSize));
        EXPECT_EQ(shown(), c.text);
        EXPECT_EQ(cm->MsgText, c.text);
    }
    EXPECT_TRUE(tp.messageBox.shown().empty());
    // Every routine entered must have been left again.
    EXPECT_EQ(cm->RoutineDepth, 0);
}

// The German scope is nested inside the fixture's US one, and its destructor restores US English
// for the fixture's own teardown.
TEST_F(DisplayFileInfoTest, FollowsTheUsersDateAndNumberFormats) {
    LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
    form.DisplayFileInfo(file("Three.mp3", mp3File(3 * 1048576)));
    EXPECT_EQ(shown(),
              "Modified: 14.12.26 09:05:07\r\nLength: 03:16\r\nBitrate: 128\r\n"
              "File Size: 3,00MB\r\nJoint Stereo");
}

TEST_F(DisplayFileInfoTest, LargeSizesCarryNoThousandsSeparator) {
    // The file is grown to 2100 MB so its size needs four digits before the decimal point.
    form.DisplayFileInfo(file("long.mp3", mp3File(4), qint64(2100) * 1048576));
    EXPECT_TRUE(shown().contains("File Size: 2100.00MB")) << shown().toStdString();
}

// An empty name clears only the label; MsgText keeps its earlier value.
TEST_F(DisplayFileInfoTest, EmptyNameClearsTheLabel) {
    form.lblFileInfoDisplay->setText("Earlier file");
    cm->MsgText = "kept";
    form.DisplayFileInfo(QString());
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(cm->MsgText, "kept");
    EXPECT_TRUE(tp.messageBox.shown().empty());
}

// The information is read as the user looks around, also at entries of lists that name
// files a command has moved since: a file that is gone says so, and what cannot be read of
// a file that is there stays empty. No read raises a box.
TEST_F(DisplayFileInfoTest, WhatCannotBeReadStaysEmptyWithoutABox) {
    // The folder is named like an MP3 and the FIFO like a preset, so both are handled as those
    // kinds even though neither is a plain file.
    QDir().mkpath(tp.home() + "/Folder.mp3");
    ASSERT_EQ(::mkfifo(QFile::encodeName(tp.home() + "/Fifo.SPG").constData(), 0600), 0);
    // This preset's version field holds no number, so its File Version line stays empty.
    const QString odd = file("odd.SPG", "QORIN SEQ Verx.y Name\r\n");
    const QString empty = file("empty.EMR", "");
    const struct {
        const char* what;
        QString path;
        QString text;  // with "<when>" for the modification time of an entry that is there
    } cases[] = {
        {"gone", tp.home() + "/gone.mid", "This file is no longer there."},
        {"gone MP3", tp.home() + "/gone.mp3", "This file is no longer there."},
        {"gone preset", tp.home() + "/gone.SPG", "This file is no longer there."},
        {"folder gone", tp.home() + "/no folder/x.SPG", "This file is no longer there."},
        {"version no number", odd,
         "File Version: \r\nPreset Name: Name\r\nModified: <when>\r\nFile Size: 0KB"},
        {"empty recording", empty,
         "File Version: \r\nSong Name: \r\nModified: <when>\r\nFile Size: 0KB"},
        {"FIFO", tp.home() + "/Fifo.SPG",
         "File Version: \r\nPreset Name: \r\nModified: <when>\r\nFile Size: 0KB"},
        {"folder", tp.home() + "/Folder.mp3",
         "Modified: <when>\r\nLength: 00:00\r\nBitrate: 0\r\nFile Size: <size>\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        form.DisplayFileInfo(c.path);
        QString text = shown();
        // indexOf returns -1 when the text has no Modified line, which makes `when` 9; only 10 or
        // more means the line was found. An empty time, where CRLF follows at once, is left as it
        // is.
        const qsizetype when = text.indexOf("Modified: ") + 10;
        if (when >= 10 && text.mid(when, 2) != "\r\n")
            text.replace(when, text.indexOf("\r\n", when) - when, "<when>");
        const qsizetype size = text.indexOf("File Size: ") + 11;
        // Only the .mp3 folder case has its size masked, since the size shown for a folder is not
        // fixed.
        if (c.path.endsWith(".mp3") && size >= 11)
            text.replace(size, text.indexOf("\r\n", size) - size, "<size>");
        EXPECT_EQ(text, c.text);
    }
    EXPECT_TRUE(tp.messageBox.shown().empty());
    EXPECT_EQ(cm->RoutineDepth, 0);
}

}  // namespace
}  // namespace qzn::test
