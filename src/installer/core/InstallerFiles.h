#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/files/core/FileSystem.h"

// The installer's file work, all of it through the file-system seam. Failures are thrown as
// RuntimeError with the run-time number of their errno. Nothing here follows a link.
namespace qzn::installer {

struct FileFacts {
    qint64 size = 0;
    QByteArray sha256;
    bool operator==(const FileFacts&) const = default;
};

// What the entry at `path` is, without following a link.
enum class EntryKind { Missing, PlainFile, Folder, Other };
EntryKind entryKind(const QString& path, FileSystem& fs);

// Size and SHA-256 of the plain file at `path`.
FileFacts factsOf(const QString& path, FileSystem& fs);
// True when `path` is a plain file with these facts; false for anything else, failures too.
bool matches(const QString& path, const FileFacts& facts, FileSystem& fs) noexcept;

void makeFolder(const QString& path, FileSystem& fs);
// Removes an empty folder; false (nothing thrown) when it holds anything or is gone.
bool removeEmptyFolder(const QString& path, FileSystem& fs);
void removeFile(const QString& path, FileSystem& fs);
// The names in a folder, hidden ones included; empty for a missing folder.
QStringList folderEntries(const QString& path, FileSystem& fs);

// Moves the file `from` to `to`, never over an entry: a rename where both lie on one file
// system, else a checked copy that is in place before the source goes.
void moveNoReplace(const QString& from, const QString& to, FileSystem& fs);

// The temporary a written file passes through before it takes its name.
QString writingTemporary(const QString& path);
// Writes a new file at `path` with `mode`: the bytes go to `writingTemporary(path)`, are
// flushed, and the file takes its name only where no entry holds it.
void writeNewFile(const QString& path, const QByteArray& bytes, mode_t mode, FileSystem& fs);

void setMode(const QString& path, mode_t mode, FileSystem& fs);

QString parentOf(const QString& path);
QString nameOf(const QString& path);

}  // namespace qzn::installer
