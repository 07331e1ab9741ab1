#pragma once

#include <QString>
#include <QStringList>

namespace qzn {

// The most lines a notice lists one by one. A box grows with its text, and one that lists
// hundreds of files is taller than the screen, its OK button out of reach.
constexpr qsizetype kMaxListedNames = 20;

// The lines of a notice's list joined by `lineBreak`: all of them, or the first
// kMaxListedNames and a last line that counts the others.
inline QString listedNames(const QStringList& lines, const QString& lineBreak) {
    if (lines.size() <= kMaxListedNames) return lines.join(lineBreak);
    const qsizetype rest = lines.size() - kMaxListedNames;
    return lines.first(kMaxListedNames).join(lineBreak) + lineBreak +
           QStringLiteral("... and %1 more %2")
               .arg(rest)
               .arg(rest == 1 ? QStringLiteral("file") : QStringLiteral("files"));
}

}  // namespace qzn
