#pragma once

#include <QByteArray>
#include <QString>

namespace qzn::installer {

// The version the package carries: the last line of exactly 14 characters. Lines end at a
// CR, with or without an LF after it, so a file whose lines end in LF alone is one line.
QString versionFromFile(const QByteArray& bytes);

// "dddd.dddd.dddd": the only version line the installer accepts for an installation.
bool isVersionText(const QString& text);

}  // namespace qzn::installer
