#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "support/FaultyFileSystem.h"

namespace qzn::test {

// A FaultyFileSystem whose write-outs (fsync, syncfs) are counted and failed as planned, but
// otherwise do not wait for the disk: a test ends no kernel, so no cached data is lost, and
// the disk is shared with every other program on the machine, which makes each write-out
// take as long as theirs. A write-out that is not failed goes to a file of memory; one of a
// descriptor that is not open still fails as the system's would.
class QuietWriteOutFileSystem : public FaultyFileSystem {
public:
    QuietWriteOutFileSystem() : memory_(::memfd_create("quiet-write-out", MFD_CLOEXEC)) {}
    ~QuietWriteOutFileSystem() override {
        if (memory_ >= 0) ::close(memory_);
    }
    QuietWriteOutFileSystem(const QuietWriteOutFileSystem&) = delete;
    QuietWriteOutFileSystem& operator=(const QuietWriteOutFileSystem&) = delete;

    int fsync(int fd) override { return FaultyFileSystem::fsync(quiet(fd)); }
    int syncFileSystem(int fd) override { return FaultyFileSystem::syncFileSystem(quiet(fd)); }

private:
    int quiet(int fd) const { return memory_ >= 0 && ::fcntl(fd, F_GETFD) != -1 ? memory_ : fd; }

    int memory_;
};

}  // namespace qzn::test
