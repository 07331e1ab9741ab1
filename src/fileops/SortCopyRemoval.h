#pragma once

#include <QString>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/SafeFileOps.h"

namespace qzn {

// Removes the safety copies of a sort so that their data goes back to the disk many at a
// time. A disk that discards freed blocks as they are freed makes each removal wait for the
// device, one file after another; here each copy is held open while its name is removed,
// and the held copies are then let go from several threads at once, so the waits overlap.
// Every file-system call goes through `fs` on the calling thread; the other threads only
// close descriptors.
class SortCopyRemoval {
public:
    explicit SortCopyRemoval(FileSystem& fs) : fs_(fs) {}
    // Lets go of every copy still held.
    ~SortCopyRemoval() { release(); }
    SortCopyRemoval(const SortCopyRemoval&) = delete;
    SortCopyRemoval& operator=(const SortCopyRemoval&) = delete;

    // Removes the entry `path`; an entry already gone counts as removed. A removal that
    // fails throws RuntimeError. A copy that cannot be held open is removed all the same,
    // its data then freed at once.
    void remove(const QString& path);
    // Lets go of every copy held so far and waits until their data is freed.
    void release();

private:
    FileSystem& fs_;
    std::vector<Fd> held_;
};

}  // namespace qzn
