#pragma once

#include <QString>
#include <QtGlobal>
#include <array>

#include "thumbdrive/core/Mp3Header.h"

namespace qzn {

class CodeModule;
class Routine;

// Reads an MP3 file's first valid frame header, and a Xing header behind it, for the
// playing time, bitrate and the other facts of the header. Each assignment of FileName
// reads the file afresh; only the bytes up to the first frame header are read.
class cMP3Info {
public:
    explicit cMP3Info(CodeModule& cm);
    virtual ~cMP3Info() = default;
    cMP3Info(const cMP3Info&) = delete;
    cMP3Info& operator=(const cMP3Info&) = delete;

    bool FileExists(const QString& sFile);
    QString FileName() const;
    // Reads the file; a path that is missing or names a folder raises "File not found".
    // Anything else that is not a plain file (a FIFO, a device) reads as an empty file.
    void setFileName(const QString& NewVal);

    bool ValidMP3() const;
    quint8 Padding() const;
    qint32 FrameLength() const;
    qint64 FileSize() const;
    qint64 BitRate() const;
    qint32 Frequency() const;
    qint64 SongLength() const;
    QString FormattedTime() const;  // "mm:ss", hours dropped
    qint64 NumFrames() const;
    bool isVBR() const;
    float MPEGVer() const;
    quint8 Layers() const;
    QString MPEGLayer() const;  // "MPEG 1.0 Layer 3"
    bool Protected() const;
    QString ChannelMode() const;
    bool CopyRighted() const;
    bool Original() const;
    qint64 HeaderOffset() const;
    QString Emphasis() const;

    // The read on the open file, with the stricter recognition of an ID3v2 tag.
    void ReadMp3();
    // The big-endian number in Arr (Arr[0] highest), in base 128 when IsHeaderSize.
    double StringToSizeBin(const std::array<quint8, 4>& Arr, bool IsHeaderSize);
    // The read behind the FileName assignment.
    void ReadMp3Binary();
    // Drops the bytes before the first frame header (such as an ID3v2 tag).
    void RemovePreHeader();
    // Drops a trailing ID3v1 tag.
    void RemoveV1Tag();

protected:
    // Moves the finished temporary over the file; returns 0 or the errno of the failure.
    virtual int renameOver(const QString& temporary, const QString& target);

private:
    double StringToSize(const QByteArray& text, bool IsHeaderSize);
    bool IsHeader(const mp3::HeaderBytes& bytes);
    bool ValidHeader(const mp3::HeaderBytes& bytes, qint64 p);
    void ClearInfo();
    bool ReadFileBinary(int& fd);
    qint64 GetReadPos(mp3::ByteWindow& window);

    // Scans from scanStart + 1 for the first accepted header, then looks for its Xing block.
    void scanForHeader(Routine& r, mp3::ByteWindow& window, qint64 scanStart);
    template <typename T>
    T framedGet(const char* name, const T& value) const;

    CodeModule& cm_;

    float mpegVersion_ = 0.0F;
    QString MPEGVersionText;
    qint32 layer_ = 0;
    bool protected_ = false;
    qint64 bitRate_ = 0;
    qint32 sampleRate_ = 0;
    QString channelMode_;
    bool copyrighted_ = false;
    bool original_ = false;
    QString emphasis_;
    quint8 padding_ = 0;
    bool valid_ = false;
    QString fileName_;
    qint64 fileSize_ = 0;
    qint64 songLength_ = 0;
    qint64 frameCount_ = 0;
    qint32 frameLength_ = 0;
    bool vbr_ = false;
    qint64 headerOffset_ = 0;
    qint64 AudioSize = 0;
    // Version and channel mode of the accepted header, which place its Xing block.
    int versionCode_ = 0;
    int channelModeCode_ = 0;
};

}  // namespace qzn
