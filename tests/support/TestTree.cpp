/*
 * Builds a folder tree in a temporary folder of its own and snapshots it as a map from path
 * relative to the root to bytes. Later it compares a fresh state with that snapshot to list the
 * entries lost, changed or added outside the allowed names. Problems are reported through gtest's
 * non-fatal failures, so the test goes on and every difference shows in one message.
 */
#include "support/TestTree.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace qzn::test {

namespace {

// A few bytes of an entry, readable in a failure message.
QString preview(const QByteArray& bytes) {
    // Only the first 24 bytes are shown: printable ASCII as it is, any other byte as \xNN, so a
    // line feed reads "\x0a". A 30-byte entry shows "30 bytes" and its first 24 bytes followed by
    // "...".
    constexpr qsizetype kShown = 24;
    QString shown;
    for (char c : bytes.left(kShown)) {
        const auto u = static_cast<unsigned char>(c);
        shown += u >= 0x20 && u < 0x7F ? QString(QLatin1Char(c))
                                       : QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
    }
    if (bytes.size() > kShown) shown += QStringLiteral("...");
    return QStringLiteral("%1 bytes \"%2\"").arg(bytes.size()).arg(shown);
}

QByteArray kindOf(const QString& path) {
    struct stat st {};
    // lstat, not stat, so a link is described itself and not by what it points to.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return "<unreadable>";
    if (S_ISFIFO(st.st_mode)) return "<fifo>";
    if (S_ISSOCK(st.st_mode)) return "<socket>";
    if (S_ISLNK(st.st_mode))
        return "<link to " + QFile::encodeName(QFile::symLinkTarget(path)) + ">";
    // state calls this only for links and for entries that are neither folders nor files, so what
    // is left here after FIFOs and sockets is recorded as a device.
    return "<device>";
}

bool allowed(const QString& path, const QStringList& mayChange) {
    for (const QString& m : mayChange) {
        if (path == m) return true;
        // A folder is stored with its trailing slash, so path == m already allows "QUORIN/"
        // itself; path + '/' == m also allows an entry named "QUORIN" that is no longer a folder,
        // such as a file or link put in its place.
        if (m.endsWith(u'/') && (path.startsWith(m) || path + u'/' == m)) return true;
    }
    return false;
}

}  // namespace

TestTree::TestTree(const QList<Entry>& entries) {
    for (const Entry& e : entries) {
        const QString full = path(e.path);
        // A trailing slash makes a folder and nothing else; the entry's bytes are ignored.
        if (e.path.endsWith(u'/')) {
            QDir().mkpath(full);
            continue;
        }
        QDir().mkpath(QFileInfo(full).absolutePath());
        QFile f(full);
        // A failed entry is reported, but the remaining entries are still made and the snapshot is
        // still taken.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            f.write(e.bytes) != e.bytes.size())
            ADD_FAILURE() << "could not make " << full.toStdString();
    }
    // The first snapshot is taken here, so expectUnchangedExcept can be called without calling
    // snapshot first.
    snapshot();
}

TestTree::State TestTree::state() const {
    State entries;
    QDirIterator it(root(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString full = it.next();
        const QFileInfo info = it.fileInfo();
        // Skips the root and its separator: with the root "/tmp/x", "/tmp/x/A/B" becomes "A/B".
        const QString relative = full.mid(root().size() + 1);
        // isDir and isFile follow links, so isSymLink is tested first; otherwise a link to a
        // folder would be stored as a folder and not by its target path.
        if (info.isSymLink() || (!info.isDir() && !info.isFile())) {
            entries.insert(relative, kindOf(full));
        } else if (info.isDir()) {
            entries.insert(relative + u'/', QByteArray());
        } else {
            QFile f(full);
            // A file that cannot be opened stays in the state, so it counts as changed, not as
            // lost.
            entries.insert(relative, f.open(QIODevice::ReadOnly) ? f.readAll() : "<unreadable>");
        }
    }
    return entries;
}

void TestTree::expectUnchangedExcept(const QStringList& mayChange,
                                     std::source_location where) const {
    const State now = state();
    QStringList differences;
    for (auto it = snapshot_.cbegin(); it != snapshot_.cend(); ++it) {
        // Allowed names are skipped both here and in the added-entries loop, so the files under an
        // allowed folder are neither lost, changed nor added.
        if (allowed(it.key(), mayChange)) continue;
        if (!now.contains(it.key()))
            differences << QStringLiteral("  lost:    %1 (%2)").arg(it.key(), preview(it.value()));
        else if (now.value(it.key()) != it.value())
            differences << QStringLiteral("  changed: %1 (%2 -> %3)")
                               .arg(it.key(), preview(it.value()), preview(now.value(it.key())));
    }
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        if (!snapshot_.contains(it.key()) && !allowed(it.key(), mayChange))
            differences << QStringLiteral("  added:   %1 (%2)").arg(it.key(), preview(it.value()));
    }
    if (differences.isEmpty()) return;
    // The failure is placed at the caller's file and line, taken from the default source_location
    // argument, not at this line.
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
        << "The tree changed where the test allows no change:\n"
        << differences.join(u'\n').toStdString();
}

}  // namespace qzn::test
