// qzn-reg: reads and writes the registry store of the user, for set-up and run scripts.
//
//   qzn-reg add    <HKLM|HKCU> <key path> <value name> <REG_SZ|REG_DWORD> <data>
//   qzn-reg query  <HKLM|HKCU> <key path> <value name>
//   qzn-reg delete <HKLM|HKCU> <key path> [value name]
//
// An empty value name stands for the key's default value.

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>
#include <optional>

#include "platform/registry/FileRegistry.h"

namespace {

using qzn::FileRegistry;
using qzn::RegRoot;
using qzn::RegType;
using qzn::RegValue;
using qzn::RegResult::Success;

// Prints the message after the tool's name on standard error and gives 1, so each caller can
// return it as the exit status.
int fail(const QString& message) {
    QTextStream(stderr) << "qzn-reg: " << message << Qt::endl;
    return 1;
}

// The usage text is printed as a failure, with exit status 1.
int usage() {
    return fail(QStringLiteral(
        "usage:\n"
        "  qzn-reg add <HKLM|HKCU> <key path> <value name> <REG_SZ|REG_DWORD> <data>\n"
        "  qzn-reg query <HKLM|HKCU> <key path> <value name>\n"
        "  qzn-reg delete <HKLM|HKCU> <key path> [value name]"));
}

std::optional<RegRoot> parseRoot(const QString& text) {
    // Upper-casing first accepts either form in any case, such as hklm or Hkey_Current_User.
    const QString t = text.toUpper();
    if (t == QLatin1String("HKLM") || t == QLatin1String("HKEY_LOCAL_MACHINE"))
        return RegRoot::LocalMachine;
    if (t == QLatin1String("HKCU") || t == QLatin1String("HKEY_CURRENT_USER"))
        return RegRoot::CurrentUser;
    return std::nullopt;
}

// Decimal or 0x-prefixed hexadecimal, within 32 bits.
std::optional<std::uint32_t> parseDword(const QString& text) {
    const QString t = text.trimmed();
    bool ok = false;
    qulonglong n = 0;
    // A prefix of 0x or 0X switches to base 16, so "0x1F" and "31" both give 31.
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        n = t.mid(2).toULongLong(&ok, 16);
    else
        n = t.toULongLong(&ok, 10);
    // A leading plus is refused, and so is anything over 32 bits: "4294967296" gives no value.
    if (!ok || t.startsWith(u'+') || n > 0xFFFFFFFFull) return std::nullopt;
    return static_cast<std::uint32_t>(n);
}

// Known results get words and others their number. A reason recorded while loading the store is
// added in brackets.
QString errorText(FileRegistry& reg, long rc) {
    QString text;
    switch (rc) {
        case qzn::RegResult::NotFound:
            text = QStringLiteral("not found");
            break;
        case qzn::RegResult::AccessDenied:
            text = QStringLiteral("access denied");
            break;
        case qzn::RegResult::InvalidHandle:
            text = QStringLiteral("invalid root");
            break;
        case qzn::RegResult::BadFormat:
            text = QStringLiteral("the hive file cannot be read");
            break;
        case FileRegistry::InvalidParameter:
            text = QStringLiteral("invalid name");
            break;
        default:
            text = QStringLiteral("error %1").arg(rc);
    }
    if (!reg.lastLoadError().isEmpty()) text += QStringLiteral(" (") + reg.lastLoadError() + u')';
    return text;
}

// The arguments are root, key path, value name, type and data, and the type is matched in any
// case.
int add(FileRegistry& reg, RegRoot root, const QStringList& a) {
    const QString type = a[3].toUpper();
    RegValue value;
    if (type == QLatin1String("REG_SZ")) {
        value = RegValue::text(a[4]);
        // The store keeps Windows-1252 texts; a path that would come back altered is refused.
        if (value.textValue() != a[4])
            return fail(QStringLiteral("the text holds characters outside Windows-1252: ") + a[4]);
    } else if (type == QLatin1String("REG_DWORD")) {
        const auto n = parseDword(a[4]);
        if (!n) return fail(QStringLiteral("not a 32-bit number: ") + a[4]);
        value = RegValue::dword(*n);
    } else {
        return fail(QStringLiteral("unknown type: ") + a[3]);
    }
    // The key is created first, and the value is written only when that succeeds; either failure
    // gives the same message.
    long rc = reg.createKey(root, a[1]);
    if (rc == Success) rc = reg.setValue(root, a[1], a[2], value);
    if (rc != Success) return fail(QStringLiteral("cannot write the value: ") + errorText(reg, rc));
    return 0;
}

// Texts print as they are, numbers in decimal, and other types as their bytes in hex separated by
// commas.
int query(FileRegistry& reg, RegRoot root, const QStringList& a) {
    RegValue value;
    const long rc = reg.queryValue(root, a[1], a[2], value);
    if (rc != Success) return fail(errorText(reg, rc));
    QTextStream out(stdout);
    switch (value.type) {
        case RegType::Sz:
            out << value.textValue() << Qt::endl;
            break;
        case RegType::Dword:
            out << value.dwordValue() << Qt::endl;
            break;
        default:
            out << value.data.toHex(',') << Qt::endl;
    }
    return 0;
}

int remove(FileRegistry& reg, RegRoot root, const QStringList& a) {
    // Three arguments delete one value, and two delete the whole key.
    const long rc = a.size() == 3 ? reg.deleteValue(root, a[1], a[2]) : reg.deleteKey(root, a[1]);
    // When a whole key is deleted, access denied gets its own message.
    if (rc == qzn::RegResult::AccessDenied && a.size() == 2)
        return fail(QStringLiteral("cannot delete: the key has sub-keys or the store is locked"));
    if (rc != Success) return fail(QStringLiteral("cannot delete: ") + errorText(reg, rc));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The program's own name is dropped, and the command is taken off so that the root becomes
    // args[0].
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) return usage();
    const QString command = args.takeFirst();
    // The counts include the root: add takes root, key, name, type and data.
    const bool sizeOk =
        (command == QLatin1String("add") && args.size() == 5) ||
        (command == QLatin1String("query") && args.size() == 3) ||
        (command == QLatin1String("delete") && (args.size() == 2 || args.size() == 3));
    if (!sizeOk) return usage();
    const auto root = parseRoot(args[0]);
    if (!root) return fail(QStringLiteral("unknown root: ") + args[0]);

    // The store is opened only after the arguments pass.
    FileRegistry reg(FileRegistry::defaultFolder());
    if (command == QLatin1String("add")) return add(reg, *root, args);
    if (command == QLatin1String("query")) return query(reg, *root, args);
    // Only delete can reach here, since the count check admits just three commands.
    return remove(reg, *root, args);
}
