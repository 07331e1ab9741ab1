/*
 * Exercises cMP3Info on sandbox files that are either built byte by byte or copied from the test
 * data folder. Each test hands a path to setFileName and checks the fields the reader derived from
 * the first acceptable frame header and any Xing block. ReadMp3, called again on the same object,
 * is the older read, and several tests check that it agrees with what setFileName found. Failures
 * show up as scripted message boxes, and their queued answers (Ignore, Retry) decide how the
 * reader goes on. RemovePreHeader and RemoveV1Tag rewrite copies in the sandbox, and a subclass
 * fails the rename to show that the original survives.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <functional>

#include "platform/desktop/MessageBox.h"
#include "support/TestPlatform.h"
#include "thumbdrive/cMP3Info.h"

namespace qzn::test {
namespace {

// Every frame built on this header is 417 bytes long: 144 × 128000 / 44100 = 417.96, truncated,
// with no padding.
const QByteArray kHeader128("\xFF\xFB\x90\x64", 4);  // MPEG-1 Layer III, 128 kbit/s, 44100 Hz

// `size` zero bytes with `bytes` laid over them at the 1-based `position`.
QByteArray zeros(qint64 size) { return QByteArray(size, '\0'); }
// Returns the same array, so a call can be passed straight to file(); replacing with an equal
// length overwrites without changing the array's size.
QByteArray& put(QByteArray& data, qint64 position, const QByteArray& bytes) {
    data.replace(position - 1, bytes.size(), bytes);
    return data;
}

// Each value is appended as four big-endian bytes after the tag, so a count of 10001 becomes 00 00
// 27 11.
QByteArray xingBlock(quint32 flags, quint32 frames) {
    QByteArray block("Xing");
    for (quint32 v : {flags, frames})
        for (int shift = 24; shift >= 0; shift -= 8) block.append(char((v >> shift) & 0xFF));
    return block;
}

// A sparse file: the bytes at the start, zeros up to `size`.
QString sparseFile(const QString& path, const QByteArray& start, qint64 size) {
    QFile f(path);
    // Either failure returns an empty string instead of the path.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return QString();
    f.write(start);
    // Growing the file past the written bytes fills the rest with zeros, so a 300 MiB file needs
    // only its first four bytes written.
    if (!f.resize(size)) return QString();
    return path;
}

// QZN_TEST_DATA_DIR is a string literal and is joined at compile time with the mp3 subfolder.
QString dataFile(const char* name) {
    return QStringLiteral(QZN_TEST_DATA_DIR "/mp3/") + QLatin1String(name);
}

class Mp3Reader : public ::testing::Test {
protected:
    TestPlatform tp;
    // Both the readers and the message boxes go through this module; TearDown checks its
    // RoutineDepth.
    std::unique_ptr<CodeModule> cm = tp.makeCodeModule();

    QString path(const QString& name) const { return tp.home() + QStringLiteral("/") + name; }
    QString file(const QString& name, const QByteArray& bytes) {
        return writeFile(path(name), bytes);
    }
    // A copy of a fixture in the sandbox, for the tests that change the file.
    QString copyOf(const char* name) {
        const QString target = path(QLatin1String(name));
        // Removed first because QFile::copy does not overwrite a file that already exists.
        QFile::remove(target);
        EXPECT_TRUE(QFile::copy(dataFile(name), target));
        // A fixed permission set that includes owner write, so the removal tests can rewrite the
        // copy and then compare its permissions with this set.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        return target;
    }

    // The state after a refused or failed read: all numbers zero, the time text 00:00 and the
    // channel mode empty.
    void expectReset(const cMP3Info& info) {
        EXPECT_FALSE(info.ValidMP3());
        EXPECT_EQ(info.BitRate(), 0);
        EXPECT_EQ(info.Frequency(), 0);
        EXPECT_EQ(info.SongLength(), 0);
        EXPECT_EQ(info.FormattedTime(), "00:00");
        EXPECT_EQ(info.ChannelMode(), "");
        EXPECT_EQ(info.NumFrames(), 0);
        EXPECT_EQ(info.FileSize(), 0);
        EXPECT_EQ(info.HeaderOffset(), 0);
        EXPECT_FALSE(info.isVBR());
        EXPECT_EQ(info.Layers(), 0);
    }

    // A queued answer left over means an expected box never came, and a nonzero depth means some
    // routine entered without exiting.
    void TearDown() override {
        EXPECT_TRUE(tp.messageBox.scriptUsedUp());
        EXPECT_EQ(cm->RoutineDepth, 0);
    }
};

TEST_F(Mp3Reader, DecodesTheFirstHeaderOfAConstantBitrateFile) {
    QByteArray data = zeros(1000000);
    cMP3Info info(*cm);
    info.setFileName(file("song.mp3", put(data, 1, kHeader128)));

    EXPECT_EQ(info.FileName(), path("song.mp3"));
    EXPECT_TRUE(info.ValidMP3());
    EXPECT_EQ(info.HeaderOffset(), 1);
    EXPECT_EQ(info.FrameLength(), 417);
    EXPECT_EQ(info.MPEGLayer(), "MPEG 1.0 Layer 3");
    EXPECT_EQ(info.MPEGVer(), 1.0F);
    EXPECT_EQ(info.Layers(), 3);
    EXPECT_EQ(info.ChannelMode(), "Joint Stereo");
    EXPECT_EQ(info.Emphasis(), "None");
    EXPECT_FALSE(info.Protected());
    EXPECT_FALSE(info.CopyRighted());
    EXPECT_TRUE(info.Original());
    EXPECT_EQ(info.Padding(), 0);
    EXPECT_EQ(info.Frequency(), 44100);
    EXPECT_EQ(info.BitRate(), 128);
    EXPECT_EQ(info.FileSize(), 1000000);
    // The bytes from the header to the end, 1000000 − 1 = 999999, divided by the 417-byte frame
    // give 2398 frames.
    EXPECT_EQ(info.NumFrames(), 999999 / 417);
    // 999999 × 8 / 1000 / 128 = 62.5, truncated to 62 s and shown as 01:02.
    EXPECT_EQ(info.SongLength(), 62);
    EXPECT_EQ(info.FormattedTime(), "01:02");
    EXPECT_FALSE(info.isVBR());
    EXPECT_TRUE(tp.messageBox.shown().empty());
}

struct ScanCase {
    const char* what;
    qint64 size;
    std::vector<std::pair<qint64, QByteArray>> patches;
    qint64 expectedOffset;  // 0: no header accepted
};

TEST_F(Mp3Reader, ScanFindsTheFirstAcceptableHeader) {
    const QByteArray id3S200("ID3\x03\x00\x00\x00\x00\x01\x48", 10);  // tag size 200
    const QByteArray id3Bad("ID3\x03\x00\x00\x80\x00\x00\x00", 10);   // size byte above 127
    // Each refused header at 1 has a good one further on, so the expected offset shows that the
    // scan went past it. The size cases show that a header is found only when at least two bytes
    // follow its four: in 100 bytes, a header at 95 ends at 98, while one at 96 would end at 99.
    const std::vector<ScanCase> cases = {
        {"bitrate index 0 refused",
         1000,
         {{1, QByteArray("\xFF\xFB\x00\x64", 4)}, {5, kHeader128}},
         5},
        {"bitrate index 15 refused",
         1000,
         {{1, QByteArray("\xFF\xFB\xF0\x64", 4)}, {5, kHeader128}},
         5},
        {"sample-rate index 3 refused",
         1000,
         {{1, QByteArray("\xFF\xFB\x9C\x64", 4)}, {5, kHeader128}},
         5},
        {"sync needs three bits",
         1000,
         {{1, QByteArray("\xFF\xDB\x90\x64", 4)}, {9, kHeader128}},
         9},
        {"tag of size S: a header at S - 1 is not examined",
         1000,
         {{1, id3S200}, {199, kHeader128}, {211, kHeader128}},
         211},
        {"tag of size S: the scan starts at S", 1000, {{1, id3S200}, {200, kHeader128}}, 200},
        {"tag larger than the file", 1000, {{1, id3Bad}, {11, kHeader128}}, 0},
        {"last examined position is size - 5", 100, {{95, kHeader128}}, 95},
        {"size - 4 is not examined", 100, {{96, kHeader128}}, 0},
        {"six bytes are scanned", 6, {{1, kHeader128}}, 1},
        {"five bytes are not scanned", 5, {{1, kHeader128}}, 0},
        {"three bytes", 3, {{1, kHeader128.left(3)}}, 0},
        {"one byte", 1, {{1, QByteArray("\xFF", 1)}}, 0},
        {"header straddles the first chunk's end", 200000, {{65534, kHeader128}}, 65534},
        {"header in the second chunk", 200000, {{65537, kHeader128}}, 65537},
        {"all zeros", 100000, {}, 0},
    };
    // Every case rewrites the same scan.mp3 and uses a fresh reader, so no state carries from one
    // case to the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray data = zeros(c.size);
        for (const auto& [position, bytes] : c.patches) put(data, position, bytes);
        cMP3Info info(*cm);
        info.setFileName(file("scan.mp3", data));
        EXPECT_EQ(info.HeaderOffset(), c.expectedOffset);
        EXPECT_EQ(info.ValidMP3(), c.expectedOffset != 0);
        if (c.expectedOffset == 0) expectReset(info);
        // The older read on the open file agrees, except for its stricter tag test.
        if (c.patches.empty() || c.patches.front().second != id3Bad) {
            info.ReadMp3();
            EXPECT_EQ(info.HeaderOffset(), c.expectedOffset);
        }
    }
    EXPECT_TRUE(tp.messageBox.shown().empty());
}

TEST_F(Mp3Reader, OlderReadIgnoresATagWithAnInvalidSize) {
    QByteArray data = zeros(1000);
    put(data, 1, QByteArray("ID3\x03\x00\x00\x80\x00\x00\x00", 10));
    put(data, 11, kHeader128);
    cMP3Info info(*cm);
    info.setFileName(file("tagged.mp3", data));
    EXPECT_FALSE(info.ValidMP3());  // the tag's size points past the end
    // Run on the same object, the older read looks past the tag and accepts the header at 11.
    info.ReadMp3();
    EXPECT_TRUE(info.ValidMP3());
    EXPECT_EQ(info.HeaderOffset(), 11);
}

TEST_F(Mp3Reader, Mpeg2HeaderWithSampleRateIndexTwo) {
    QByteArray data = zeros(5000);
    cMP3Info info(*cm);
    info.setFileName(file("m2.mp3", put(data, 1, QByteArray("\xFF\xF3\x88\x64", 4))));
    EXPECT_TRUE(info.ValidMP3());
    // MPEG-2 sample rates are half those of MPEG-1, so index two gives 16000 Hz rather than 32000.
    EXPECT_EQ(info.Frequency(), 16000);
    EXPECT_EQ(info.MPEGLayer(), "MPEG 2.0 Layer 3");
    EXPECT_EQ(info.BitRate(), 64);
}

TEST_F(Mp3Reader, EmptyFileIsNoMp3AndNoError) {
    cMP3Info info(*cm);
    // A zero-length file keeps its name but resets every field and raises no box.
    info.setFileName(file("empty.mp3", QByteArray()));
    EXPECT_EQ(info.FileName(), path("empty.mp3"));
    expectReset(info);
    EXPECT_TRUE(tp.messageBox.shown().empty());
}

TEST_F(Mp3Reader, XingHeaderGivesFramesAndAverageBitrate) {
    QByteArray start = kHeader128;
    // The block starts 36 bytes after the frame's first byte, that is the 4 header bytes plus 32
    // zeros, where an MPEG-1 stereo frame holds it.
    start.append(zeros(32)).append(xingBlock(0x0001, 10001));
    cMP3Info info(*cm);
    info.setFileName(sparseFile(path("vbr.mp3"), start, 4180000));
    EXPECT_TRUE(info.ValidMP3());
    EXPECT_TRUE(info.isVBR());
    // The reader takes one less than the Xing count: 10001 gives 10000.
    EXPECT_EQ(info.NumFrames(), 10000);
    EXPECT_EQ(info.BitRate(), 128);
    // 10000 frames × 1152 samples / 44100 Hz ≈ 261.2 s, shown as 04:21; 4180000 bytes × 8 over
    // that time averages about 128 kbit/s.
    EXPECT_EQ(info.SongLength(), 261);
    EXPECT_EQ(info.FormattedTime(), "04:21");
}

struct XingResetCase {
    const char* what;
    quint32 flags;
    quint32 frames;
    qint64 size;
};

TEST_F(Mp3Reader, XingHeadersWithoutAUsableCountGiveNoMp3) {
    // A count of 1 leaves zero frames once one is taken off. In the last case, 4000000000 frames
    // in 1000 bytes give an average bitrate that truncates to 0, which resets the reader as well.
    const XingResetCase cases[] = {
        {"no frame-count flag", 0x000E, 10001, 4180000},
        {"frame count 1", 0x0001, 1, 4180000},
        {"frame count 0", 0x0001, 0, 4180000},
        {"average bitrate 0", 0x0001, 4000000000U, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray start = kHeader128;
        start.append(zeros(32)).append(xingBlock(c.flags, c.frames));
        cMP3Info info(*cm);
        info.setFileName(sparseFile(path("xing.mp3"), start, c.size));
        expectReset(info);
    }
    EXPECT_TRUE(tp.messageBox.shown().empty());
}

struct XingPlaceCase {
    const char* what;
    QByteArray header;
    int offset;  // where the block stands, from the frame's first byte
    bool vbr;
};

TEST_F(Mp3Reader, XingBlockIsLookedForWhereTheFrameHasIt) {
    const QByteArray mpeg1Mono("\xFF\xFB\x90\xC4", 4);
    const QByteArray mpeg2Stereo("\xFF\xF3\x80\x64", 4);
    const QByteArray mpeg2Mono("\xFF\xF3\x80\xC4", 4);
    // Offsets count from the frame's first byte, header included: 36, 21 and 13 are 4 plus
    // side-information lengths of 32, 17 and 9. A block in the wrong place is not found, so that
    // file reads as constant bitrate but stays valid.
    const XingPlaceCase cases[] = {
        {"MPEG-1 stereo at 36", kHeader128, 36, true},
        {"MPEG-1 mono at 21", mpeg1Mono, 21, true},
        {"MPEG-1 mono not at 36", mpeg1Mono, 36, false},
        {"MPEG-2 stereo at 21", mpeg2Stereo, 21, true},
        {"MPEG-2 stereo not at 36", mpeg2Stereo, 36, false},
        {"MPEG-2 mono at 13", mpeg2Mono, 13, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray data = zeros(100000);
        put(data, 1, c.header);
        put(data, 1 + c.offset, xingBlock(0x0001, 101));
        cMP3Info info(*cm);
        info.setFileName(file("place.mp3", data));
        EXPECT_TRUE(info.ValidMP3());
        EXPECT_EQ(info.isVBR(), c.vbr);
        if (c.vbr) {
            // A block count of 101 gives 100 frames, one less, as in the other Xing tests.
            EXPECT_EQ(info.NumFrames(), 100);
        }
    }
}

TEST_F(Mp3Reader, LargeFilesNeedNoOverflow) {
    // 300 MiB is 314572800 bytes, and (size − 1) × 8 ≈ 2.5 billion, which is past the range of a
    // signed 32-bit integer.
    const qint64 size = 300LL * 1024 * 1024;
    cMP3Info info(*cm);
    info.setFileName(sparseFile(path("large.mp3"), kHeader128, size));
    EXPECT_TRUE(info.ValidMP3());
    EXPECT_EQ(info.FileSize(), size);
    EXPECT_EQ(info.NumFrames(), (size - 1) / 417);
    EXPECT_EQ(info.SongLength(), (size - 1) * 8 / 1000 / 128);  // 19660 s
    // 19660 s is 5 h 27 min 40 s, and the text keeps only the minutes and seconds.
    EXPECT_EQ(info.FormattedTime(), "27:40");
    EXPECT_TRUE(tp.messageBox.shown().empty());
}

TEST_F(Mp3Reader, SizesWithTheHighBitSet) {
    cMP3Info info(*cm);
    // Without the flag the four bytes form a plain big-endian number, so 0x80000001 must come out
    // as 2147483649 and not as a negative value.
    EXPECT_EQ(info.StringToSizeBin({0x80, 0x00, 0x00, 0x01}, false), 2147483649.0);
    EXPECT_EQ(info.StringToSizeBin({0xFF, 0xFF, 0xFF, 0xFF}, false), 4294967295.0);
    // With the flag each byte carries seven bits: 0x01 × 128 + 0x48 = 200.
    EXPECT_EQ(info.StringToSizeBin({0x00, 0x00, 0x01, 0x48}, true), 200.0);
}

struct FixtureCase {
    const char* file;
    qint64 size;
    qint64 offset;
    QString layer;
    int rate;
    qint64 bitRate;
    QString mode;
    bool vbr;
    qint64 frames;
    int frameLength;
};

TEST_F(Mp3Reader, ReadsFilesMadeByAnEncoder) {
    const FixtureCase cases[] = {
        {"cbr128_joint.mp3", 17135, 1, "MPEG 1.0 Layer 3", 44100, 128, "Joint Stereo", false, 41,
         417},
        {"cbr64_mono.mp3", 8567, 1, "MPEG 1.0 Layer 3", 44100, 64, "Single Channel", false, 41,
         208},
        {"vbr_v4.mp3", 8431, 1, "MPEG 1.0 Layer 3", 44100, 66, "Joint Stereo", true, 39, 417},
        {"vbr_v4_mono.mp3", 5334, 1, "MPEG 1.0 Layer 3", 44100, 41, "Single Channel", true, 39,
         417},
        {"vbr_v4_mpeg2.mp3", 4634, 1, "MPEG 2.0 Layer 3", 22050, 35, "Joint Stereo", true, 40, 417},
        {"id3v2_cbr128.mp3", 17368, 106, "MPEG 1.0 Layer 3", 44100, 128, "Joint Stereo", false, 41,
         417},
        {"id3v1_cbr128.mp3", 17263, 1, "MPEG 1.0 Layer 3", 44100, 128, "Joint Stereo", false, 41,
         417},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        cMP3Info info(*cm);
        info.setFileName(dataFile(c.file));
        // The first pass checks what setFileName read; the pass after ReadMp3 checks that the
        // older read gives the same table row.
        for (int pass = 0; pass < 2; ++pass) {
            EXPECT_TRUE(info.ValidMP3());
            EXPECT_EQ(info.FileSize(), c.size);
            EXPECT_EQ(info.HeaderOffset(), c.offset);
            EXPECT_EQ(info.MPEGLayer(), c.layer);
            EXPECT_EQ(info.Frequency(), c.rate);
            EXPECT_EQ(info.BitRate(), c.bitRate);
            EXPECT_EQ(info.ChannelMode(), c.mode);
            EXPECT_EQ(info.isVBR(), c.vbr);
            EXPECT_EQ(info.NumFrames(), c.frames);
            EXPECT_EQ(info.FrameLength(), c.frameLength);
            // For cbr128_joint.mp3, (17135 − 1) × 8 / 1000 / 128 = 1.07, which truncates to 1 s.
            EXPECT_EQ(info.SongLength(), 1);
            EXPECT_EQ(info.FormattedTime(), "00:01");
            EXPECT_FALSE(info.Protected());
            EXPECT_TRUE(info.Original());
            info.ReadMp3();  // the second pass checks the older read
        }
    }
}

TEST_F(Mp3Reader, MissingPathOrFolderIsFileNotFound) {
    cMP3Info info(*cm);
    // Each of the two calls shows one box, and it is answered Ignore so the reader gives up
    // instead of looking again.
    tp.messageBox.answer(MsgAnswerCode::Ignore);
    info.setFileName(path("missing.mp3"));
    tp.messageBox.answer(MsgAnswerCode::Ignore);
    // A folder is refused like a missing file, with the same Err#53 box.
    info.setFileName(tp.home());
    ASSERT_EQ(tp.messageBox.shown().size(), 2u);
    for (const auto& box : tp.messageBox.shown()) {
        EXPECT_EQ(box.title, "Quorin_File_Manager: RUNTIME ERROR");
        EXPECT_TRUE(box.text.startsWith("Encountered Err#53\rFile not found\r\r"));
        EXPECT_TRUE(box.text.contains("Routine: |cMP3Info.LetFilename\r"))
            << box.text.toStdString();
    }
    // After Ignore the name stays empty instead of taking the path that failed.
    EXPECT_EQ(info.FileName(), "");
}

// Runs an action while the box is up, then answers Retry.
class RetryingBox : public MessageBox {
public:
    std::function<void()> whileShown;
    int shown = 0;

protected:
    // Every box is answered Retry, and the test's action runs before that answer, so a file can
    // appear while the box is up.
    int present(const QString&, int, const QString&) override {
        ++shown;
        if (whileShown) whileShown();
        return MsgAnswerCode::Retry;
    }
};

TEST_F(Mp3Reader, RetryLooksForTheFileAgain) {
    RetryingBox box;
    // Installed before makeCodeModule, and the reader below uses that new module rather than the
    // fixture's cm.
    tp.platform.messageBox = &box;
    auto retryingCm = tp.makeCodeModule();
    QByteArray data = zeros(1000);
    put(data, 1, kHeader128);
    const QString late = path("late.mp3");
    box.whileShown = [&] { file("late.mp3", data); };
    cMP3Info info(*retryingCm);
    info.setFileName(late);
    // Only one box: the look that followed Retry found the file written while the box was up.
    EXPECT_EQ(box.shown, 1);
    EXPECT_EQ(info.FileName(), late);
    EXPECT_TRUE(info.ValidMP3());
    EXPECT_EQ(retryingCm->RoutineDepth, 0);
}

TEST_F(Mp3Reader, EveryMemberRunsInItsFrame) {
    // In debug mode the module writes each routine's ENTER and EXIT to the trace log; the bars
    // before a name count its nesting, so FileExists appears one level inside LetFilename.
    cm->DebugMode = true;
    ASSERT_TRUE(cm->openTraceLog(path("trace.txt")));
    QByteArray start = kHeader128;
    start.append(zeros(32)).append(xingBlock(0x0001, 10001));
    cMP3Info info(*cm);
    info.setFileName(sparseFile(path("vbr.mp3"), start, 4180000));
    info.FileName();
    info.BitRate();
    info.FormattedTime();
    const QString log = QString::fromLocal8Bit(readFile(path("trace.txt")));
    for (const char* entry :
         {"- |cMP3Info.Class_Initialize - ENTER", "- |cMP3Info.LetFilename - ENTER",
          "- ||cMP3Info.FileExists - ENTER", "- ||cMP3Info.ReadMp3Binary - ENTER",
          "- |||cMP3Info.ClearInfo - ENTER", "- |||cMP3Info.ReadFileBinary - ENTER",
          "- |||cMP3Info.GetReadPos - ENTER", "- |||cMP3Info.IsHeader - ENTER",
          "- |||cMP3Info.ValidHeader - ENTER", "- |||cMP3Info.StringToSizeBin - ENTER",
          "- ||cMP3Info.ReadMp3Binary - EXIT", "- |cMP3Info.GetFileName - ENTER",
          "- |cMP3Info.BitRate - EXIT", "- |cMP3Info.FormattedTime - ENTER"})
        EXPECT_TRUE(log.contains(QLatin1String(entry))) << entry;
}

// Fails the rename into place a given number of times.
class FailingRename : public cMP3Info {
public:
    using cMP3Info::cMP3Info;
    int failures = 0;

protected:
    // While failures remain it counts down and returns EACCES without renaming; after that it
    // calls the real rename.
    int renameOver(const QString& temporary, const QString& target) override {
        if (failures > 0) {
            --failures;
            return EACCES;
        }
        return cMP3Info::renameOver(temporary, target);
    }
};

QStringList folderEntries(const QString& folder) {
    // Hidden and system entries are listed too, so a temporary left behind shows up even if it was
    // created hidden.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

TEST_F(Mp3Reader, RemovePreHeaderDropsTheTagThroughATemporary) {
    const QString target = copyOf("id3v2_cbr128.mp3");
    const QByteArray before = readFile(target);
    const QStringList entriesBefore = folderEntries(tp.home());
    const QFile::Permissions permissionsBefore = QFileInfo(target).permissions();
    cMP3Info info(*cm);
    info.setFileName(target);
    ASSERT_EQ(info.HeaderOffset(), 106);
    info.RemovePreHeader();
    // The 105 bytes before the header at 106 are gone, and the audio now starts at offset 1.
    EXPECT_EQ(readFile(target), before.mid(105));
    EXPECT_EQ(info.HeaderOffset(), 1);
    EXPECT_EQ(info.FileSize(), before.size() - 105);
    EXPECT_EQ(folderEntries(tp.home()), entriesBefore);  // no temporary left behind
    EXPECT_EQ(QFileInfo(target).permissions(), permissionsBefore);
}

TEST_F(Mp3Reader, RemovePreHeaderLeavesAFileThatStartsWithItsHeader) {
    const QString target = copyOf("cbr128_joint.mp3");
    const QByteArray before = readFile(target);
    cMP3Info info(*cm);
    info.setFileName(target);
    info.RemovePreHeader();
    EXPECT_EQ(readFile(target), before);
}

TEST_F(Mp3Reader, FailingRenameLeavesTheOriginalIntact) {
    const QString target = copyOf("id3v2_cbr128.mp3");
    const QByteArray before = readFile(target);
    const QStringList entriesBefore = folderEntries(tp.home());
    FailingRename info(*cm);
    info.setFileName(target);
    // Set after setFileName, so only the rename inside RemovePreHeader fails.
    info.failures = 1;
    tp.messageBox.answer(MsgAnswerCode::Ignore);
    info.RemovePreHeader();
    ASSERT_EQ(tp.messageBox.shown().size(), 1u);
    EXPECT_TRUE(tp.messageBox.shown()[0].text.startsWith("Encountered Err#70\r"));
    EXPECT_TRUE(tp.messageBox.shown()[0].text.contains("Routine: |cMP3Info.RemovePreHeader\r"));
    EXPECT_EQ(readFile(target), before);
    EXPECT_EQ(folderEntries(tp.home()), entriesBefore);
    // Nothing was rewritten, so the offset from the read still stands.
    EXPECT_EQ(info.HeaderOffset(), 106);

    info.failures = 1;
    // With failures at 1, the first rename fails and the Retry answer repeats it, which then
    // succeeds.
    tp.messageBox.answer(MsgAnswerCode::Retry);
    info.RemovePreHeader();
    EXPECT_EQ(readFile(target), before.mid(105));
    EXPECT_EQ(folderEntries(tp.home()), entriesBefore);
}

TEST_F(Mp3Reader, RemovePreHeaderLeavesAFileReplacedSinceTheReadAlone) {
    const QString target = copyOf("id3v2_cbr128.mp3");
    cMP3Info info(*cm);
    info.setFileName(target);
    ASSERT_EQ(info.HeaderOffset(), 106);
    const QStringList entriesBefore = folderEntries(tp.home());
    // Another file under the same name, without a frame header where the old one had it.
    const QByteArray replacement(20000, 'x');
    // Written after the read, so RemovePreHeader no longer finds a header where it remembered one
    // and refuses with Err#75, leaving both the file and the folder as they are.
    writeFile(target, replacement);
    tp.messageBox.answer(MsgAnswerCode::Ignore);
    info.RemovePreHeader();
    ASSERT_EQ(tp.messageBox.shown().size(), 1u);
    EXPECT_TRUE(tp.messageBox.shown()[0].text.startsWith("Encountered Err#75\r"));
    EXPECT_TRUE(tp.messageBox.shown()[0].text.contains("Routine: |cMP3Info.RemovePreHeader\r"));
    EXPECT_EQ(readFile(target), replacement);
    EXPECT_EQ(folderEntries(tp.home()), entriesBefore);
}

TEST_F(Mp3Reader, RemoveV1TagCutsTheLast128Bytes) {
    const QString target = copyOf("id3v1_cbr128.mp3");
    cMP3Info info(*cm);
    info.setFileName(target);
    info.RemoveV1Tag();
    EXPECT_EQ(readFile(target), readFile(dataFile("cbr128_joint.mp3")));
    // 17263 − 128 = 17135, the size of the fixture with no tag.
    EXPECT_EQ(info.FileSize(), 17135);
    EXPECT_TRUE(info.ValidMP3());

    info.RemoveV1Tag();  // no tag left: nothing changes
    EXPECT_EQ(readFile(target), readFile(dataFile("cbr128_joint.mp3")));
}

TEST_F(Mp3Reader, BothTagsRemovedLeaveTheBareAudio) {
    const QString target = copyOf("id3v2_cbr128.mp3");
    cMP3Info info(*cm);
    info.setFileName(target);
    info.RemoveV1Tag();
    info.RemovePreHeader();
    // With both tags gone the copy matches the bare fixture byte for byte.
    EXPECT_EQ(readFile(target), readFile(dataFile("cbr128_joint.mp3")));
}

TEST_F(Mp3Reader, RemoveV1TagReportsAFileThatIsGone) {
    const QString target = copyOf("id3v1_cbr128.mp3");
    cMP3Info info(*cm);
    info.setFileName(target);
    // Deleted after the read, so RemoveV1Tag meets a missing file and reports Err#53 under its own
    // routine name.
    ASSERT_TRUE(QFile::remove(target));
    tp.messageBox.answer(MsgAnswerCode::Ignore);
    info.RemoveV1Tag();
    ASSERT_EQ(tp.messageBox.shown().size(), 1u);
    EXPECT_TRUE(tp.messageBox.shown()[0].text.startsWith("Encountered Err#53\r"));
    EXPECT_TRUE(tp.messageBox.shown()[0].text.contains("Routine: |cMP3Info.RemoveV1Tag\r"));
    EXPECT_FALSE(QFileInfo::exists(target));
}

}  // namespace
}  // namespace qzn::test
