#include "fileops/SortCopyRemoval.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/text/core/RuntimeError.h"

namespace qzn {

namespace {

// Copies let go side by side; the waits are the device's, not the processor's. More than
// this only lengthens the device's queue.
constexpr size_t kReleasers = 32;

// Closes the descriptors handed to it on threads of its own, started at the first one and
// ended, after the last descriptor is closed, when the program ends.
class BackgroundCloser {
public:
    static BackgroundCloser& instance() {
        static BackgroundCloser closer;
        return closer;
    }
    ~BackgroundCloser() {
        {
            const std::lock_guard lock(mutex_);
            ending_ = true;
        }
        changed_.notify_all();
        for (std::thread& thread : threads_) thread.join();
    }

    // Takes the descriptors over; those it cannot take (no thread could be started) stay
    // with the caller.
    void take(std::vector<Fd>& fds) {
        {
            const std::lock_guard lock(mutex_);
            if (threads_.empty() && !start()) return;
            for (Fd& fd : fds) waiting_.push_back(fd.release());
        }
        changed_.notify_all();
    }

    void waitUntilIdle() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return waiting_.empty() && closing_ == 0; });
    }

private:
    bool start() {
        try {
            while (threads_.size() < kReleasers) threads_.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            // Fewer threads do the same work, only with fewer waits side by side.
        }
        return !threads_.empty();
    }

    void work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return ending_ || !waiting_.empty(); });
            if (waiting_.empty()) return;
            const int fd = waiting_.front();
            waiting_.pop_front();
            ++closing_;
            lock.unlock();
            ::close(fd);
            lock.lock();
            --closing_;
            changed_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<int> waiting_;
    size_t closing_ = 0;
    bool ending_ = false;
    std::vector<std::thread> threads_;
};

size_t halfTheDescriptors() {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 512;
    return std::max<size_t>(limit.rlim_cur / 2, 16);
}

}  // namespace

SortCopyRemoval::SortCopyRemoval(FileSystem& fs) : fs_(fs), mostHeld_(halfTheDescriptors()) {}

SortCopyRemoval::~SortCopyRemoval() { handOver(); }

void SortCopyRemoval::remove(const QString& path, int flags) {
    const QByteArray native = QFile::encodeName(path);
    Fd held(fs_.openAt(AT_FDCWD, native.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (fs_.unlinkAt(AT_FDCWD, native.constData(), flags) != 0 && errno != ENOENT)
        throw RuntimeError::fromErrno(errno, true);
    if (!held.valid()) return;
    held_.push_back(std::move(held));
    if (held_.size() >= mostHeld_) handOver();
}

void SortCopyRemoval::handOver() {
    BackgroundCloser::instance().take(held_);
    held_.clear();
}

void SortCopyRemoval::waitForFreedCopies() { BackgroundCloser::instance().waitUntilIdle(); }

}  // namespace qzn
