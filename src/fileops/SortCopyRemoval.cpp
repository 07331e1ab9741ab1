#include "fileops/SortCopyRemoval.h"

#include <fcntl.h>

#include <QFile>
#include <algorithm>
#include <system_error>
#include <thread>

#include "platform/RuntimeError.h"

namespace qzn {

namespace {

// Copies held at once: well under the usual limit of 1,024 open descriptors.
constexpr size_t kMostHeld = 512;
// Copies let go side by side; the waits are the device's, not the processor's.
constexpr size_t kReleasers = 32;

}  // namespace

void SortCopyRemoval::remove(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    Fd held(fs_.openAt(AT_FDCWD, native.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (fs_.unlinkAt(AT_FDCWD, native.constData(), 0) != 0 && errno != ENOENT)
        throw RuntimeError::fromErrno(errno, true);
    if (!held.valid()) return;
    held_.push_back(std::move(held));
    if (held_.size() >= kMostHeld) release();
}

void SortCopyRemoval::release() {
    // Thread t lets go of every count-th copy from the t-th; this thread takes the first
    // share, and after the joins whatever share found no thread.
    std::vector<std::thread> releasers;
    const size_t count = std::min(kReleasers, held_.size());
    try {
        for (size_t t = 1; t < count; ++t)
            releasers.emplace_back([this, t, count] {
                for (size_t i = t; i < held_.size(); i += count) held_[i].reset();
            });
    } catch (const std::system_error&) {
        // No thread to spare: those shares are let go here, one copy after another.
    }
    for (size_t i = 0; i < held_.size(); i += std::max<size_t>(count, 1)) held_[i].reset();
    for (std::thread& releaser : releasers) releaser.join();
    for (Fd& fd : held_) fd.reset();
    held_.clear();
}

}  // namespace qzn
