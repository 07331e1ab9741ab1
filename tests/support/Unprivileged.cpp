/*
 * Runs a test body in a forked child which, when the test runs as root, first drops to a fixed
 * unprivileged user and group and checks that no rights of root are left. The child captures the
 * body's gtest failures and exceptions and sends them over a pipe as binary records, ending with a
 * body-ended marker. The parent reads the whole report, waits for the child and replays each
 * failure at its original file and line. handToUnprivileged prepares a path beforehand: it gives
 * the path and everything below it to that user and makes the way to it passable. Without root,
 * the body still runs in a child but keeps the caller's rights.
 */
#include "support/Unprivileged.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace qzn::test {

namespace {

// What the child sends back: one record per failure, then one that says the body ended.
// A record is its line number, then its file name and its message, each after its length.
constexpr std::int32_t kBodyEnded = -1;

// The number is written in the machine's own size and byte order; both ends are the same program
// after fork, so memcpy reads it back unchanged.
void putNumber(std::string& out, std::int32_t n) {
    out.append(reinterpret_cast<const char*>(&n), sizeof n);
}

void putRecord(std::string& out, const std::string& file, int line, const std::string& message) {
    putNumber(out, line);
    putNumber(out, static_cast<std::int32_t>(file.size()));
    out += file;
    putNumber(out, static_cast<std::int32_t>(message.size()));
    out += message;
}

struct Record {
    std::string file;
    int line = 0;
    std::string message;
};

class RecordReader {
public:
    explicit RecordReader(const std::string& bytes) : bytes_(bytes) {}

    // Returns false at the first field that does not fit in what is left, so a report cut short by
    // a dying child gives only its complete records; the caller stops at false and ignores a
    // partly filled record.
    bool next(Record& r) {
        std::int32_t line = 0;
        std::int32_t length = 0;
        if (!number(line)) return false;
        r.line = line;
        if (!number(length) || !text(length, r.file)) return false;
        if (!number(length) || !text(length, r.message)) return false;
        return true;
    }

private:
    bool number(std::int32_t& n) {
        // at_ never passes the end, so this subtraction cannot wrap around.
        if (bytes_.size() - at_ < sizeof n) return false;
        std::memcpy(&n, bytes_.data() + at_, sizeof n);
        at_ += sizeof n;
        return true;
    }
    bool text(std::int32_t length, std::string& s) {
        // A negative length, or one longer than what is left, ends reading.
        if (length < 0 || bytes_.size() - at_ < static_cast<size_t>(length)) return false;
        s.assign(bytes_, at_, static_cast<size_t>(length));
        at_ += static_cast<size_t>(length);
        return true;
    }

    const std::string& bytes_;
    size_t at_ = 0;
};

// Writes the whole report, looping over short writes and retrying on EINTR, and exits with code 3
// if a write fails. _exit leaves without flushing the stdio buffers or running the destructors the
// child copied from the parent.
[[noreturn]] void endChild(int out, const std::string& report, int exitCode) {
    const char* p = report.data();
    size_t left = report.size();
    while (left > 0) {
        const ssize_t n = ::write(out, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ::_exit(3);
        p += n;
        left -= static_cast<size_t>(n);
    }
    ::_exit(exitCode);
}

std::string systemError(const char* call) {
    return std::string(call) + ": " + std::strerror(errno);
}

[[noreturn]] void runChild(int out, const std::function<void()>& body) {
    std::string report;
    // Only a root process can change its user; anything else runs the body with the caller's
    // rights.
    if (dropsPrivileges()) {
        // Supplementary groups first: root's would otherwise stay with the new user.
        if (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivilegedGroup) != 0 ||
            ::setuid(kUnprivilegedUser) != 0) {
            putRecord(
                report, __FILE__, __LINE__,
                "cannot drop to the unprivileged user: " + systemError("setgroups/setgid/setuid"));
            endChild(out, report, 2);
        }
        // The drop is checked: the effective ids must be the target ones, no supplementary group
        // may remain, and setuid(0) must fail, which it would not if a saved root id were left.
        if (::geteuid() != kUnprivilegedUser || ::getegid() != kUnprivilegedGroup ||
            ::getgroups(0, nullptr) != 0 || ::setuid(0) == 0) {
            putRecord(report, __FILE__, __LINE__, "the child kept some of root's rights");
            endChild(out, report, 2);
        }
    }

    bool failed = false;
    {
        ::testing::TestPartResultArray results;
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        try {
            // Exceptions are caught so that they become failure records and do not end the child
            // without a report.
            body();
        } catch (const std::exception& e) {
            putRecord(report, __FILE__, __LINE__,
                      std::string("the body threw an exception: ") + e.what());
            failed = true;
        } catch (...) {
            putRecord(report, __FILE__, __LINE__, "the body threw an exception of unknown type");
            failed = true;
        }
        // Runs after the body, so failures recorded before an exception are sent too.
        for (int i = 0; i < results.size(); ++i) {
            const ::testing::TestPartResult& r = results.GetTestPartResult(i);
            // Any part that is not a success, a skip included, is sent and marks the body as
            // failed.
            if (r.type() == ::testing::TestPartResult::kSuccess) continue;
            // A body that skips would let the test pass without having tested anything.
            putRecord(report, r.file_name() ? r.file_name() : "", r.line_number(),
                      (r.skipped() ? std::string("skipped: ") : std::string()) + r.message());
            failed = true;
        }
    }
    // The final record says the body finished; a report without it means the child ended inside
    // the body.
    putRecord(report, std::string(), kBodyEnded, std::string());
    endChild(out, report, failed ? 1 : 0);
}

bool passableByUnprivileged(const QString& folder) {
    struct stat st {};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0) return false;
    // The owner's execute bit counts when the unprivileged user owns the folder, otherwise the
    // others' bit; the group bit is not looked at.
    if (st.st_uid == kUnprivilegedUser) return (st.st_mode & S_IXUSR) != 0;
    return (st.st_mode & S_IXOTH) != 0;
}

}  // namespace

// The whole drop, and the handing over of files, happens only for a process whose effective user
// is root.
bool dropsPrivileges() { return ::geteuid() == 0; }

void handToUnprivileged(const QString& path) {
    if (!dropsPrivileges()) return;
    // canonicalFilePath resolves links and is empty for a path that does not exist.
    const QString top = QFileInfo(path).canonicalFilePath();
    if (top.isEmpty()) {
        ADD_FAILURE() << "nothing to hand over at " << path.toStdString();
        return;
    }
    auto give = [](const QString& p) {
        // lchown changes a link itself and not its target.
        if (::lchown(QFile::encodeName(p).constData(), kUnprivilegedUser, kUnprivilegedGroup) != 0)
            ADD_FAILURE() << systemError("lchown") << " on " << p.toStdString();
    };
    give(top);
    QDirIterator it(top, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) give(it.next());

    // Only folders the tests made themselves, inside the temp folder, are opened up.
    const QString temp = QDir(QDir::tempPath()).canonicalPath();
    QDir above(top);
    // Every ancestor up to the file system root must be passable; only folders inside the temp
    // folder are changed, and any other folder that blocks the way is reported.
    while (above.cdUp()) {
        const QString folder = above.canonicalPath();
        if (folder.startsWith(temp + u'/') && !passableByUnprivileged(folder)) {
            struct stat st {};
            const QByteArray native = QFile::encodeName(folder);
            // Only the others' execute bit is added; the 07777 mask keeps the other permission and
            // special bits as they were.
            if (::stat(native.constData(), &st) != 0 ||
                ::chmod(native.constData(), (st.st_mode & 07777) | S_IXOTH) != 0)
                ADD_FAILURE() << systemError("chmod") << " on " << folder.toStdString();
        }
        if (!passableByUnprivileged(folder))
            ADD_FAILURE() << "the unprivileged user cannot pass through " << folder.toStdString();
        if (above.isRoot()) break;
    }
}

void runUnprivileged(const std::function<void()>& body) {
    int fds[2];
    // O_CLOEXEC keeps the pipe out of any program the body starts, so a copy of the write end left
    // in such a program cannot hold the parent's read loop open.
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0) << systemError("pipe2");
    // Output buffered now would otherwise be written twice, once by each process.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ADD_FAILURE() << systemError("fork");
        ::close(fds[0]);
        ::close(fds[1]);
        return;
    }
    if (pid == 0) {
        ::close(fds[0]);
        // runChild never returns, so the child never runs the parent's code below.
        runChild(fds[1], body);
    }
    ::close(fds[1]);

    // Read everything before waiting, so a long report never blocks the child.
    std::string report;
    char buffer[4096];
    for (;;) {
        // Reads until end of file, which comes only once every write end is closed: the parent's
        // just above, and the child's when the child exits.
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        report.append(buffer, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    // Retried on EINTR so that status holds the child's real end.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }

    bool bodyEnded = false;
    int failures = 0;
    RecordReader reader(report);
    for (Record r; reader.next(r);) {
        // The body-ended record has line -1 and is not counted as a failure.
        if (r.line == kBodyEnded) {
            bodyEnded = true;
            continue;
        }
        ++failures;
        // Each record becomes a failure at the file and line the child saw, tagged with where it
        // ran.
        ADD_FAILURE_AT(r.file.c_str(), r.line)
            << (dropsPrivileges() ? "[as the unprivileged user] " : "[in the child] ") << r.message;
    }
    // A signal is always reported; an exit code is reported only when no failure came back, since
    // a reported failure already explains why the child ended with a non-zero code, as a failed
    // drop does with code 2.
    if (WIFSIGNALED(status))
        ADD_FAILURE() << "the child was killed by signal " << WTERMSIG(status) << " ("
                      << ::strsignal(WTERMSIG(status)) << ")";
    else if (!bodyEnded && failures == 0)
        ADD_FAILURE() << "the child ended before its body did, exit code " << WEXITSTATUS(status);
    else if (WEXITSTATUS(status) != 0 && failures == 0)
        ADD_FAILURE() << "the child reported no failure but ended with exit code "
                      << WEXITSTATUS(status);
}

}  // namespace qzn::test
