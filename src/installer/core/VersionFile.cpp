/*
 * Reads the package's version line: lines are split at CR, a leading LF is dropped, and the last
 * 14-character line wins. It also checks a version's shape, such as "1234.5678.9012".
 */
#include "installer/core/VersionFile.h"

#include <QList>

namespace qzn::installer {

QString versionFromFile(const QByteArray& bytes) {
    QString version;
    for (QByteArray line : bytes.split('\r')) {
        if (line.startsWith('\n')) line.remove(0, 1);
        if (line.size() == 14) version = QString::fromLatin1(line);
    }
    return version;
}

bool isVersionText(const QString& text) {
    if (text.size() != 14) return false;
    for (int i = 0; i < 14; ++i) {
        const bool pointHere = i == 4 || i == 9;
        // isDigit also accepts non-ASCII digits; the check against '9' limits each digit to 0 to
        // 9.
        if (pointHere ? text[i] != u'.' : !text[i].isDigit() || text[i].unicode() > u'9')
            return false;
    }
    return true;
}

}  // namespace qzn::installer
