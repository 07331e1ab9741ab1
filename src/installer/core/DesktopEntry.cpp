#include "installer/core/DesktopEntry.h"

namespace qzn::installer {

namespace {

const QString kReserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");

// A value of a "string" key: backslash and the control characters a line cannot hold.
QString escapedValue(const QString& value) {
    QString out;
    for (QChar c : value) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out;
}

}  // namespace

QString desktopFileName(const QString& fileBase) {
    QString name = fileBase;
    name.replace(u' ', u'_');
    return name + QStringLiteral(".desktop");
}

QString execArgument(const QString& argument) {
    bool needsQuotes = argument.isEmpty();
    for (QChar c : argument) needsQuotes = needsQuotes || kReserved.contains(c);
    QString quoted;
    if (needsQuotes) {
        quoted += u'"';
        for (QChar c : argument) {
            if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
            quoted += c;
        }
        quoted += u'"';
    } else {
        quoted = argument;
    }
    quoted.replace(u'%', QStringLiteral("%%"));
    return escapedValue(quoted);
}

QString desktopEntryText(const ShortcutRow& row) {
    // Menus read the program of an Exec line before "%%" becomes "%", and drop an entry whose
    // program they cannot find: a program whose path holds "%" is started through env.
    QString exec = execArgument(row.target);
    if (row.document) {
        exec = QStringLiteral("xdg-open ") + exec;
    } else if (row.target.contains(u'%')) {
        // env takes an argument with "=" for a variable to set, and then has nothing to start:
        // such a program is named from the working folder the entry starts it in.
        const qsizetype slash = row.target.lastIndexOf(u'/');
        const QString name = row.target.mid(slash + 1);
        if (row.target.contains(u'=') && !name.contains(u'=') && slash > 0 &&
            row.target.left(slash) == row.workingFolder)
            exec = QStringLiteral("env ") + execArgument(QStringLiteral("./") + name);
        else
            exec = QStringLiteral("env ") + exec;
    }
    QString text = QStringLiteral("[Desktop Entry]\n");
    text += QStringLiteral("Type=Application\n");
    text += QStringLiteral("Version=1.0\n");
    text += QStringLiteral("Name=") + escapedValue(row.description) + u'\n';
    text += QStringLiteral("Exec=") + exec + u'\n';
    text += QStringLiteral("Path=") + escapedValue(row.workingFolder) + u'\n';
    text += QStringLiteral("Icon=") + escapedValue(row.icon) + u'\n';
    text += QStringLiteral("Terminal=false\n");
    return text;
}

}  // namespace qzn::installer
