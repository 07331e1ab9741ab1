#pragma once

#include <QDir>
#include <QSet>
#include <functional>
#include <memory>
#include <vector>

#include "tools/TestFiles.h"

namespace qzn::test {

// Draws that follow a script and then start it again, so a test knows every number a run
// is given.
inline testfiles::RandomDraw scriptedDraws(std::vector<double> script) {
    auto at = std::make_shared<size_t>(0);
    return [script = std::move(script), at] {
        const double r = script[*at % script.size()];
        ++*at;
        return r;
    };
}

inline QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// The names a test folder holds that begin with `prefix`.
inline QStringList namesStartingWith(const QStringList& names, const QString& prefix) {
    QStringList found;
    for (const QString& n : names)
        if (n.startsWith(prefix)) found << n;
    return found;
}

}  // namespace qzn::test
