#pragma once

#include <sys/stat.h>

#include <QByteArray>
#include <QString>

#include "platform/files/core/FileSystem.h"
#include "platform/text/core/RuntimeError.h"

namespace qzn {

// The file the preset-name editor loaded: its bytes and what identifies it on the disk, so
// that a Commit writes into that same file, unchanged since, and into nothing else.
struct LoadedPresetFile {
    QString path;        // resolved at load: the link a path ran through is not followed later
    QByteArray content;  // the bytes read, at most kMaxPresetFileRead
    qint64 size = 0;     // the file's whole size
    dev_t device = 0;
    ino_t inode = 0;
    struct timespec modified = {};
};

// More than the farthest name of any series; a bigger file is read this far.
inline constexpr qint64 kMaxPresetFileRead = 64 * 1024;

// Reads the file at `path` once, read-only: nothing is ever created. Fails as
// openUserFileForRead does (53 for a missing file, 75 for what is not a plain file).
LoadedPresetFile loadPresetFile(const QString& path, FileSystem& fs);

// The writer's refusal, before anything is written, of an entry that is no longer the file
// loaded: taken away, or replaced, rewritten or put behind a link by another program. It is
// "Path/File access error" (75) with the reason, and no fault of the program's own.
class PresetFileChanged : public RuntimeError {
public:
    PresetFileChanged(bool gone, const QString& reason);
    // True when nothing is left at the path.
    bool gone() const { return gone_; }

private:
    bool gone_;
};

// Writes fields into a loaded file in place: the entry stays the one the folder holds,
// only the bytes given change. The file is opened without creating and without following
// a link, and only while device, inode, size and modification time are those of the load
// (or of the last write); otherwise PresetFileChanged.
class PresetFileWriter {
public:
    PresetFileWriter(LoadedPresetFile& file, FileSystem& fs);
    ~PresetFileWriter();
    PresetFileWriter(const PresetFileWriter&) = delete;
    PresetFileWriter& operator=(const PresetFileWriter&) = delete;

    // One positioned write of all of `bytes` at the 0-based `offset`; nothing past the size
    // read is ever written (75).
    void write(qint64 offset, const QByteArray& bytes);
    // Flushes and closes the file and takes its new identity, so that a later Commit
    // accepts the file this one left. Failures of the flush or the close are thrown; it may
    // be called again after either. A writer given up before it finished takes the identity
    // as it closes.
    void finish();

private:
    // Opens the file for writing, only while it is the one loaded (or last written).
    void open();

    LoadedPresetFile& file_;
    FileSystem& fs_;
    int fd_ = -1;
};

}  // namespace qzn
