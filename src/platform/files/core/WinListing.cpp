/*
 * Splits a path pattern at its last slash into a folder and a single pattern, then lists that
 * folder through FileLister, and turns a listing error into an empty list.
 */
#include "platform/files/core/WinListing.h"

#include "platform/text/core/RuntimeError.h"

namespace qzn {

QStringList listMatching(const QString& pathPattern, ListKind kind) {
    const qsizetype slash = pathPattern.lastIndexOf(u'/');
    // With no slash the folder is "." ("a.txt" lists "."); a leading slash alone keeps the root
    // ("/x" lists "/" for "x").
    const QString folder = slash < 0 ? QStringLiteral(".")
                                     : (slash == 0 ? QStringLiteral("/") : pathPattern.left(slash));
    const QString pattern = pathPattern.mid(slash + 1);
    // A pattern ending in a slash, such as "dir/", has no pattern left and lists nothing.
    if (pattern.isEmpty()) return {};
    return listMatchingAny(folder, {pattern}, kind);
}

QStringList listMatchingAny(const QString& folder, const QStringList& patterns, ListKind kind) {
    if (patterns.isEmpty()) return {};
    try {
        return FileLister::entries(folder, ListPattern::anyOf(patterns), kind);
    } catch (const RuntimeError&) {
        // Nothing there, for every caller (see the header).
        return {};
    }
}

}  // namespace qzn
