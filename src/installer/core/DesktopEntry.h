#pragma once

#include <QString>

namespace qzn::installer {

// One menu or desktop entry, as the shortcut table gives it.
struct ShortcutRow {
    QString fileBase;     // "Quorin File Manager": the entry's file name without ".desktop"
    QString description;  // the entry's Name
    QString target;       // the program, or a document opened through xdg-open
    QString workingFolder;
    QString icon;
    bool document = false;
};

// The file name of an entry: blanks become "_", since menus take the name as an id.
QString desktopFileName(const QString& fileBase);

// One argument of an Exec line, quoted by the Desktop Entry rules: in double quotes when it
// holds a reserved character, with `"`, `` ` ``, `$` and `\` escaped inside them; then the
// string-level escape of `\`, and `%` written as `%%`.
QString execArgument(const QString& argument);

// The entry's text, with a closing line break.
QString desktopEntryText(const ShortcutRow& row);

}  // namespace qzn::installer
