#pragma once

#include <sys/types.h>

#include <QString>
#include <functional>

namespace qzn::test {

// The user a body runs as when the suite runs as root: "nobody", in "nogroup" alone.
constexpr uid_t kUnprivilegedUser = 65534;
constexpr gid_t kUnprivilegedGroup = 65534;

// Whether runUnprivileged changes the user: only root can, and only root needs it, since
// permissions do not bind root and a refusal test would pass without refusing anything.
// Ask in the parent: inside a dropped child the answer is no longer root's.
bool dropsPrivileges();

// Gives `path` and everything below it to the unprivileged user and lets that user pass
// through the folders above it that lie inside the temp folder. Does nothing unless the
// suite runs as root. A path the user still cannot reach fails the calling test.
void handToUnprivileged(const QString& path);

// Runs `body` in a forked child process, which first drops to the unprivileged user when
// the suite runs as root. Every failure the body reports (EXPECT, ASSERT, a skip, an
// exception, a crash) fails the calling test with the child's message and location.
// The child shares the parent's memory as it was at the fork and ends with _exit, so the
// body's changes to objects never reach the parent; keep it to file and system work, since
// the child has none of the parent's other threads.
void runUnprivileged(const std::function<void()>& body);

}  // namespace qzn::test
