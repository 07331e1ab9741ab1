#pragma once

#include <QString>
#include <vector>

#include "platform/files/core/FileSystem.h"
#include "platform/files/core/SafeFileOps.h"

namespace qzn {

// Removes a sort's safety copies, and its journal and work folder after them. A disk that discards
// freed blocks as they are freed makes each removal wait for the device, one file after another,
// for longer than the copies took to make. So each copy is held open while its name is removed;
// when the removal ends (the work folder gone) the held copies go to threads of the program's own,
// which let go of them side by side while the program goes on. Only the freeing of space no name
// reaches any more is left to those threads; every file-system call goes through `fs` on the
// caller's thread. A program ended before leaves the freeing to the system.
class SortCopyRemoval {
public:
    explicit SortCopyRemoval(FileSystem& fs);
    // Hands every copy still held to the threads that let go of them.
    ~SortCopyRemoval();
    SortCopyRemoval(const SortCopyRemoval&) = delete;
    SortCopyRemoval& operator=(const SortCopyRemoval&) = delete;

    // Removes the entry `path` (a folder with AT_REMOVEDIR in `flags`); an entry already gone
    // counts as removed. A removal that fails throws RuntimeError. An entry that cannot be
    // held open is removed all the same, its space then freed before this returns.
    void remove(const QString& path, int flags = 0);

    // Waits until the data of every copy handed over so far has been freed.
    static void waitForFreedCopies();

private:
    void handOver();

    FileSystem& fs_;
    std::vector<Fd> held_;
    // Copies held at once at most: half the descriptors the program may open.
    size_t mostHeld_;
};

}  // namespace qzn
