/*
 * Reads an MP3 file's first frame header to derive bitrate, sample rate, frame count and playing
 * time, and can cut leading bytes or a trailing ID3v1 tag from the file. Setting a file name that
 * exists runs ReadMp3Binary: ClearInfo resets the fields, the size is taken, GetReadPos finds
 * where an ID3v2 tag ends, and scanForHeader walks from one byte of 255 to the next until
 * ValidHeader accepts a header. It then looks for a Xing block that replaces the constant-bitrate
 * estimate. The getters only hand back what that scan stored, and both removals rescan the file
 * afterwards so the fields match it.
 */
#include "thumbdrive/cMP3Info.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>

#include "platform/Platform.h"
#include "platform/files/core/NativeName.h"
#include "platform/files/core/SafeFileOps.h"
#include "platform/text/core/RuntimeError.h"
#include "shell/CodeModule.h"
#include "shell/Routine.h"

namespace qzn {

namespace {

// O_CLOEXEC keeps the descriptor from being inherited by child processes. A call interrupted by a
// signal is retried, and any other error is thrown.
int openPath(const QString& path, int flags) {
    for (;;) {
        const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
        if (fd >= 0) return fd;
        if (errno != EINTR) throwErrno(errno);
    }
}

// Each requested range is read in full from a 0-based offset. The reader keeps a reference to fs,
// so fs must outlive any window built on it.
mp3::ByteWindow::Reader readerFor(int fd, FileSystem& fs) {
    return [fd, &fs](qint64 offset, char* dest, qint64 length) {
        preadFully(fd, offset, dest, length, fs);
    };
}

// Writes the file's bytes from `keepFrom` (0-based) on to a temporary in its folder and
// renames that over the file, so the file is either whole as before or whole as after.
void rewriteFrom(const QString& path, qint64 keepFrom, const RenameOver& renameOver,
                 FileSystem& fs) {
    const UserFile file = openUserFileForRead(path, NonPlainFile::Refuse, fs);
    const Fd& source = file.fd;
    struct stat st {};
    if (::fstat(source.get(), &st) != 0) throwErrno(errno);
    // A file that shrank since it was read would be emptied: leave it as it is.
    if (keepFrom >= st.st_size) throw RuntimeError(Err::InputPastEndOfFile);
    // The offset comes from the last read; a file replaced since then must not lose its
    // start, so the bytes there have to be a frame header still.
    if (keepFrom + 4 > st.st_size) throw RuntimeError(Err::InputPastEndOfFile);
    mp3::HeaderBytes head{};
    preadFully(source.get(), keepFrom, reinterpret_cast<char*>(head.data()), 4, fs);
    if (!mp3::isFrameSync(head)) throw RuntimeError(Err::PathFileAccessError);

    // The callback fills the temporary in chunks. For a 10,000-byte file with keepFrom 2,048, the
    // temporary gets the last 7,952 bytes in their original order.
    replaceFileAtomically(
        path,
        [&](int temporary) {
            QByteArray chunk(mp3::kChunkSize, Qt::Uninitialized);
            for (qint64 offset = keepFrom; offset < st.st_size;) {
                // The last chunk is shortened to the bytes that remain, so nothing past st_size is
                // read.
                const qint64 length = std::min<qint64>(chunk.size(), st.st_size - offset);
                preadFully(source.get(), offset, chunk.data(), length, fs);
                writeAll(temporary, chunk.constData(), length, fs);
                offset += length;
            }
        },
        false, renameOver, fs);
}

// An ID3v1 tag is the last 128 bytes of a file and begins with the letters TAG.
constexpr qint64 kV1TagSize = 128;

// A file shorter than a tag cannot hold one; otherwise only the three marker bytes are read.
bool endsWithV1Tag(int fd, qint64 size, FileSystem& fs) {
    if (size < kV1TagSize) return false;
    char marker[3];
    preadFully(fd, size - kV1TagSize, marker, 3, fs);
    return std::memcmp(marker, "TAG", 3) == 0;
}

// Anything but a regular file counts as size 0, so endsWithV1Tag answers false and that file is
// left uncut.
qint64 sizeOf(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) throwErrno(errno);
    return S_ISREG(st.st_mode) ? static_cast<qint64>(st.st_size) : 0;
}

}  // namespace

cMP3Info::cMP3Info(CodeModule& cm) : cm_(cm) {
    // The header tables are constants shared by every reader.
    runRoutine(cm_, QStringLiteral("cMP3Info.Class_Initialize"), [](Routine&) {});
}

// Every getter goes through here. The caller computes the value first, and result, which starts
// value-initialised, takes it only inside a routine carrying the getter's name.
template <typename T>
T cMP3Info::framedGet(const char* name, const T& value) const {
    T result{};
    runRoutine(cm_, QLatin1String(name), [&](Routine&) { result = value; });
    return result;
}

// Answers false for an empty name, for a path that stat cannot reach, and for a directory; any
// other kind of entry counts as existing.
bool cMP3Info::FileExists(const QString& sFile) {
    bool exists = false;
    runRoutine(cm_, QStringLiteral("cMP3Info.FileExists"), [&](Routine&) {
        struct stat st {};
        exists = !sFile.isEmpty() && ::stat(nativePath(sFile).constData(), &st) == 0 &&
                 !S_ISDIR(st.st_mode);
    });
    return exists;
}

QString cMP3Info::FileName() const { return framedGet("cMP3Info.GetFileName", fileName_); }

void cMP3Info::setFileName(const QString& NewVal) {
    runRoutine(cm_, QStringLiteral("cMP3Info.LetFilename"), [&](Routine& r) {
        bool found = false;
        // found is set only when the check passes; otherwise the old name and every derived field
        // are kept and no scan runs.
        r.step(QString(), [&] {
            if (!FileExists(NewVal)) throw RuntimeError(Err::FileNotFound);
            found = true;
        });
        if (!found) return;
        fileName_ = NewVal;
        ReadMp3Binary();
    });
}

bool cMP3Info::ValidMP3() const { return framedGet("cMP3Info.ValidMP3", valid_); }
quint8 cMP3Info::Padding() const { return framedGet("cMP3Info.Padding", padding_); }
qint32 cMP3Info::FrameLength() const { return framedGet("cMP3Info.FrameLength", frameLength_); }
qint64 cMP3Info::FileSize() const { return framedGet("cMP3Info.FileSize", fileSize_); }
qint64 cMP3Info::BitRate() const { return framedGet("cMP3Info.BitRate", bitRate_); }
qint32 cMP3Info::Frequency() const { return framedGet("cMP3Info.Frequency", sampleRate_); }
qint64 cMP3Info::SongLength() const { return framedGet("cMP3Info.SongLength", songLength_); }

// The time text is built from songLength_ before the routine starts.
QString cMP3Info::FormattedTime() const {
    return framedGet("cMP3Info.FormattedTime", mp3::minutesSeconds(songLength_));
}

qint64 cMP3Info::NumFrames() const { return framedGet("cMP3Info.NumFrames", frameCount_); }
bool cMP3Info::isVBR() const { return framedGet("cMP3Info.isVBR", vbr_); }
float cMP3Info::MPEGVer() const { return framedGet("cMP3Info.MPEGVer", mpegVersion_); }

quint8 cMP3Info::Layers() const {
    return framedGet("cMP3Info.Layers", static_cast<quint8>(layer_));
}

QString cMP3Info::MPEGLayer() const {
    return framedGet("cMP3Info.MPEGLayer", QStringLiteral("MPEG ") + MPEGVersionText +
                                               QStringLiteral(" Layer ") + QString::number(layer_));
}

bool cMP3Info::Protected() const { return framedGet("cMP3Info.Protected", protected_); }
QString cMP3Info::ChannelMode() const { return framedGet("cMP3Info.ChannelMode", channelMode_); }
bool cMP3Info::CopyRighted() const { return framedGet("cMP3Info.CopyRighted", copyrighted_); }
bool cMP3Info::Original() const { return framedGet("cMP3Info.Original", original_); }
qint64 cMP3Info::HeaderOffset() const { return framedGet("cMP3Info.HeaderOffset", headerOffset_); }
QString cMP3Info::Emphasis() const { return framedGet("cMP3Info.Emphasis", emphasis_); }

// Reads the four bytes as one big-endian number, passing IsHeaderSize on to mp3::bigEndianValue.
double cMP3Info::StringToSizeBin(const std::array<quint8, 4>& Arr, bool IsHeaderSize) {
    double size = 0;
    runRoutine(cm_, QStringLiteral("cMP3Info.StringToSizeBin"), [&](Routine&) {
        size = static_cast<double>(mp3::bigEndianValue(Arr.data(), 4, IsHeaderSize));
    });
    return size;
}

// Does the same as StringToSizeBin for a byte array of any length.
double cMP3Info::StringToSize(const QByteArray& text, bool IsHeaderSize) {
    double size = 0;
    runRoutine(cm_, QStringLiteral("cMP3Info.StringToSize"), [&](Routine&) {
        size = static_cast<double>(
            mp3::bigEndianValue(reinterpret_cast<const quint8*>(text.constData()),
                                static_cast<int>(text.size()), IsHeaderSize));
    });
    return size;
}

bool cMP3Info::IsHeader(const mp3::HeaderBytes& bytes) {
    bool sync = false;
    runRoutine(cm_, QStringLiteral("cMP3Info.IsHeader"),
               [&](Routine&) { sync = mp3::isFrameSync(bytes); });
    return sync;
}

// p is the candidate's 1-based position. Nothing changes when judgeHeader rejects the bytes.
bool cMP3Info::ValidHeader(const mp3::HeaderBytes& bytes, qint64 p) {
    bool accepted = false;
    runRoutine(cm_, QStringLiteral("cMP3Info.ValidHeader"), [&](Routine&) {
        const std::optional<mp3::FrameHeader> header = mp3::judgeHeader(bytes);
        if (!header) return;
        const mp3::HeaderFields& f = header->fields;
        sampleRate_ = header->sampleRate;
        bitRate_ = header->bitRate;
        // The estimate of a constant-bitrate file.
        AudioSize = fileSize_ - p;
        // At 128 and 44100, each frame is taken as 128 * 144000 / 44100 = 417 bytes after integer
        // division, so 4,170,000 audio bytes give 10,000 frames.
        frameCount_ = AudioSize / ((bitRate_ * 144000) / sampleRate_);
        headerOffset_ = p;
        // The same 4,170,000 bytes at 128 give 4,170,000 * 8 / 1000 / 128 = 260 seconds,
        // truncated.
        songLength_ = AudioSize * 8 / 1000 / bitRate_;
        mpegVersion_ = mp3::versionNumber(f.versionCode);
        MPEGVersionText = mp3::versionText(f.versionCode);
        layer_ = header->layer;
        padding_ = static_cast<quint8>(f.padding);
        frameLength_ = mp3::frameLength(layer_, header->bitRate, sampleRate_, f.padding);
        channelMode_ = mp3::channelModeText(f.channelMode);
        // In the MPEG header the protection bit is 0 when a CRC follows the header, so 0 reads as
        // protected.
        protected_ = f.protectionBit == 0;
        copyrighted_ = f.copyright == 1;
        original_ = f.original == 1;
        emphasis_ = mp3::emphasisText(f.emphasis);
        // The raw codes are kept because scanForHeader needs them to place the Xing block.
        versionCode_ = f.versionCode;
        channelModeCode_ = f.channelMode;
        valid_ = true;
        accepted = true;
    });
    return accepted;
}

// fileSize_ is reset along with the derived figures, so a failed read leaves no numbers from the
// previous file.
void cMP3Info::ClearInfo() {
    runRoutine(cm_, QStringLiteral("cMP3Info.ClearInfo"), [&](Routine&) {
        mpegVersion_ = 0.0F;
        layer_ = 0;
        protected_ = false;
        bitRate_ = 0;
        sampleRate_ = 0;
        channelMode_.clear();
        copyrighted_ = false;
        original_ = false;
        valid_ = false;
        fileSize_ = 0;
        songLength_ = 0;
        frameCount_ = 0;
        vbr_ = false;
        headerOffset_ = 0;
    });
}

bool cMP3Info::ReadFileBinary(int& fd) {
    bool opened = false;
    runRoutine(cm_, QStringLiteral("cMP3Info.ReadFileBinary"), [&](Routine& r) {
        // Only the size is taken here; the scan reads the bytes it needs as it goes.
        r.step(QString(), [&] {
            UserFile file =
                openUserFileForRead(fileName_, NonPlainFile::ReadAsEmpty, *cm_.platform().files);
            fileSize_ = file.size;
            // The descriptor passes to the caller, who must close it. When the open fails, fd
            // keeps the -1 the caller passed in.
            fd = file.fd.release();
            opened = true;
        });
    });
    return opened;
}

// Window positions are 1-based, so position 1 is the first byte. A file under 10 bytes, or one
// that does not begin with ID3, is scanned from its start.
qint64 cMP3Info::GetReadPos(mp3::ByteWindow& window) {
    qint64 scanStart = 0;
    runRoutine(cm_, QStringLiteral("cMP3Info.GetReadPos"), [&](Routine& r) {
        if (window.size() < 10) return;
        std::array<quint8, 10> head{};
        if (!r.step(QString(), [&] { window.copy(1, head.data(), 10); })) return;
        if (head[0] == 'I' && head[1] == 'D' && head[2] == '3') {
            const std::array<quint8, 4> tagSize{head[6], head[7], head[8], head[9]};
            // The tag's size sits in the seventh to tenth bytes. A size of 2,048 gives scanStart
            // 2,047, so the scan's first position is 2,048.
            scanStart = static_cast<qint64>(StringToSizeBin(tagSize, true)) - 1;
        }
    });
    return scanStart;
}

// Finds the first accepted header from scanStart + 1 on, then looks for a Xing block that replaces
// the constant-bitrate figures.
void cMP3Info::scanForHeader(Routine& r, mp3::ByteWindow& window, qint64 scanStart) {
    // A header needs four bytes, so candidates stop early enough to leave room for them; a
    // 1,000-byte file is searched up to position 995.
    const qint64 last = fileSize_ - 5;
    qint64 accepted = 0;
    // Only a byte of 255 can start a header, so the scan jumps from one to the next.
    for (qint64 p = std::max<qint64>(scanStart, 0) + 1; p <= last;) {
        qint64 candidate = 0;
        // A find answer of 0 means no byte of 255 remains. That ends the scan, and so does a step
        // that fails.
        if (!r.step(QString(), [&] { candidate = window.find(0xFF, p, last); }) || candidate == 0)
            break;
        mp3::HeaderBytes bytes{};
        if (!r.step(QString(), [&] { window.copy(candidate, bytes.data(), 4); })) break;
        if (IsHeader(bytes) && ValidHeader(bytes, candidate)) {
            accepted = candidate;
            break;
        }
        // After a rejected candidate, the search resumes one byte further on.
        p = candidate + 1;
    }

    // xing stays all zeros when no header was accepted or the block would run past the file, so
    // the Xing test below fails.
    std::array<quint8, 12> xing{};
    if (accepted > 0) {
        const qint64 at = accepted + mp3::xingOffset(versionCode_, channelModeCode_);
        // The 12 bytes from at to at + 11 must lie inside the file.
        if (accepted < fileSize_ - 16 && at + 11 <= fileSize_)
            r.step(QString(), [&] { window.copy(at, xing.data(), 12); });
    }
    vbr_ = std::memcmp(xing.data(), "Xing", 4) == 0;
    if (vbr_) {
        valid_ = false;
        // In a Xing block the four bytes after the tag are flags; the lowest bit of the last flag
        // byte says a frame count follows in the next four bytes.
        if (xing[7] & 1) {
            const std::array<quint8, 4> frames{xing[8], xing[9], xing[10], xing[11]};
            frameCount_ = static_cast<qint64>(StringToSizeBin(frames, false)) - 1;
            // A count that leaves no frame gives no average bitrate: not a usable file.
            bitRate_ =
                mp3::averageBitRate(fileSize_, frameCount_, sampleRate_, versionCode_, layer_);
            if (bitRate_ > 0) {
                songLength_ = AudioSize * 8 / 1000 / bitRate_;
                valid_ = true;
            }
        }
    }
    // This happens when no header was found, or when a Xing file has no usable count; every
    // derived field, vbr_ included, goes back to zero.
    if (!valid_) ClearInfo();
}

// Runs after each accepted change of file name and after each rewrite of the file.
void cMP3Info::ReadMp3Binary() {
    runRoutine(cm_, QStringLiteral("cMP3Info.ReadMp3Binary"), [&](Routine& r) {
        ClearInfo();
        int fd = -1;
        const bool opened = ReadFileBinary(fd);
        // The descriptor is owned from this line on, so it is closed on every way out, including
        // the early return below.
        const Fd file(fd);
        if (!opened) return;
        mp3::ByteWindow window(readerFor(file.get(), *cm_.platform().files), fileSize_);
        const qint64 scanStart = GetReadPos(window);
        scanForHeader(r, window, scanStart);
    });
}

// A second reader that opens the file itself and checks the ID3 header more strictly before
// trusting its size: the two bytes after ID3 must be below 255 and each size byte below 128.
void cMP3Info::ReadMp3() {
    runRoutine(cm_, QStringLiteral("cMP3Info.ReadMp3"), [&](Routine& r) {
        ClearInfo();
        UserFile file;
        if (!r.step(QString(), [&] {
                file = openUserFileForRead(fileName_, NonPlainFile::ReadAsEmpty,
                                           *cm_.platform().files);
                fileSize_ = file.size;
            }))
            return;
        mp3::ByteWindow window(readerFor(file.fd.get(), *cm_.platform().files), fileSize_);
        // Bytes past the end of a short file read as zeros.
        std::array<quint8, 10> head{};
        // An empty file skips the copy entirely, keeping head all zeros, so it is never taken for
        // a tagged file.
        if (fileSize_ > 0)
            r.step(QString(),
                   [&] { window.copy(1, head.data(), std::min<qint64>(fileSize_, 10)); });
        qint64 scanStart = 0;
        const bool tagged = head[0] == 'I' && head[1] == 'D' && head[2] == '3' && head[3] < 255 &&
                            head[4] < 255 && head[6] < 128 && head[7] < 128 && head[8] < 128 &&
                            head[9] < 128;
        if (tagged) {
            const QByteArray size(reinterpret_cast<const char*>(head.data()) + 6, 4);
            scanStart = static_cast<qint64>(StringToSize(size, true)) - 1;
        }
        scanForHeader(r, window, scanStart);
    });
}

// Returns 0 on success or the errno of the failed rename, and leaves it to the caller to act on
// that value.
int cMP3Info::renameOver(const QString& temporary, const QString& target) {
    if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) ==
        0)
        return 0;
    return errno;
}

void cMP3Info::RemovePreHeader() {
    runRoutine(cm_, QStringLiteral("cMP3Info.RemovePreHeader"), [&](Routine& r) {
        // headerOffset_ is the 1-based position of the first header, so headerOffset_ - 1 bytes
        // lie before it: a header at 2,049 drops 2,048 bytes. At 1 there is nothing to cut, and 0
        // means no header was found.
        if (headerOffset_ <= 1) return;
        r.step(QString(), [&] {
            rewriteFrom(
                fileName_, headerOffset_ - 1,
                [this](const QString& from, const QString& to) { return renameOver(from, to); },
                *cm_.platform().files);
        });
        // The file is scanned again so the fields describe it as it is after the rewrite.
        ReadMp3Binary();
    });
}

void cMP3Info::RemoveV1Tag() {
    runRoutine(cm_, QStringLiteral("cMP3Info.RemoveV1Tag"), [&](Routine& r) {
        // The tag is looked for through a read-only open first, so a file without one is never
        // opened for writing.
        if (fileName_.isEmpty()) return;
        bool tagged = false;
        r.step(QString(), [&] {
            FileSystem& fs = *cm_.platform().files;
            const UserFile file = openUserFileForRead(fileName_, NonPlainFile::ReadAsEmpty, fs);
            tagged = endsWithV1Tag(file.fd.get(), file.size, fs);
        });
        if (!tagged) return;
        r.step(QString(), [&] {
            // Opened without O_CREAT: only the existing file is cut. The tag is looked at
            // again through this descriptor, so a file changed meanwhile is left alone.
            Fd file(openPath(fileName_, O_RDWR | O_NONBLOCK));
            const qint64 size = sizeOf(file.get());
            FileSystem& fs = *cm_.platform().files;
            if (!endsWithV1Tag(file.get(), size, fs)) return;
            // Cutting the 128-byte tag from a 5,000-byte file leaves 4,872 bytes. fsync pushes the
            // shorter file to disk, and an error from close is thrown rather than dropped.
            if (::ftruncate(file.get(), size - kV1TagSize) != 0) throwErrno(errno);
            if (::fsync(file.get()) != 0) throwErrno(errno);
            if (const int e = file.close(fs)) throwErrno(e);
        });
        ReadMp3Binary();
    });
}

}  // namespace qzn
