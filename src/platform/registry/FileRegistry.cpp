#include "platform/registry/FileRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <map>
#include <utility>

#include "platform/desktop/StandardFolders.h"
#include "platform/text/core/Cp1252.h"

namespace qzn {

namespace {

const QString kHeader = QStringLiteral("QZN Registry 1");
// Long enough for another instance to finish its rewrite; a lock left by a dead process
// is taken over at once by QLockFile.
constexpr int kLockWaitMs = 5000;
// A hex value is wrapped once its line reaches this length, as registry exports do.
constexpr int kHexLineLength = 76;

struct StoredValue {
    QString name;  // spelling as first stored
    RegValue value;
};

struct StoredKey {
    QStringList path;  // components, spelling as first created
    QList<StoredValue> values;

    // Value names compare without regard to case; -1 when there is no such value.
    qsizetype indexOf(const QString& name) const {
        for (qsizetype i = 0; i < values.size(); ++i)
            if (values[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
        return -1;
    }

    StoredValue* find(const QString& name) {
        const qsizetype i = indexOf(name);
        return i < 0 ? nullptr : &values[i];
    }
};

// Keys by their case-folded components, so that a key's sub-keys follow it directly.
using Hive = std::map<QStringList, StoredKey>;

struct LoadedHive {
    Hive keys;
    bool unreadable = false;
    QString error;
};

QString rootName(RegRoot root) {
    switch (root) {
        case RegRoot::LocalMachine:
            return QStringLiteral("HKEY_LOCAL_MACHINE");
        case RegRoot::CurrentUser:
            return QStringLiteral("HKEY_CURRENT_USER");
    }
    return QString();
}

bool isValidName(const QString& name) {
    for (QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
    return true;
}

const QLatin1String kWow6432Node("WOW6432Node");

// True when the key's second level is a "WOW6432Node" under SOFTWARE.
bool viewLevelFollows(const QStringList& components) {
    return components.size() >= 2 &&
           components[0].compare(QLatin1String("SOFTWARE"), Qt::CaseInsensitive) == 0 &&
           components[1].compare(kWow6432Node, Qt::CaseInsensitive) == 0;
}

// Splits a key path into its components; the 32-bit view's "WOW6432Node" level under
// SOFTWARE names the same key as the path without it. False for a name the file can't hold.
bool splitKeyPath(const QString& path, QStringList& components) {
    components = path.split(u'\\', Qt::SkipEmptyParts);
    for (const QString& c : components)
        if (!isValidName(c)) return false;
    if (viewLevelFollows(components)) components.removeAt(1);
    return true;
}

// The path that splitKeyPath reads back as `components`: a stored key whose own second
// level is a "WOW6432Node" is written with the view's level before it.
QStringList writtenPath(const QStringList& components) {
    QStringList out = components;
    if (viewLevelFollows(components)) out.insert(1, kWow6432Node);
    return out;
}

QStringList folded(const QStringList& components) {
    QStringList out;
    out.reserve(components.size());
    for (const QString& c : components) out.append(c.toCaseFolded());
    return out;
}

// Returns the key, creating it and its missing parents; `created` tells whether any was new.
StoredKey& ensureKey(Hive& hive, const QStringList& components, bool& created) {
    const QStringList id = folded(components);
    // A key's parents exist whenever it does: only this function makes keys.
    if (auto known = hive.find(id); known != hive.end()) return known->second;
    for (qsizetype n = 1; n < components.size(); ++n) {
        auto [it, isNew] = hive.try_emplace(id.first(n), StoredKey{components.first(n), {}});
        created = created || isNew;
    }
    created = true;
    return hive.try_emplace(id, StoredKey{components, {}}).first->second;
}

StoredKey* findKey(Hive& hive, const QStringList& components) {
    auto it = hive.find(folded(components));
    return it == hive.end() ? nullptr : &it->second;
}

// ---- Writing ----------------------------------------------------------------------------

QString escaped(const QString& text) {
    QString out = text;
    out.replace(u'\\', QLatin1String("\\\\"));
    out.replace(u'"', QLatin1String("\\\""));
    return out;
}

// A text value is written in quotes only when the quotes give back the very same bytes:
// one terminating NUL and nothing that would break or blur the line. The code page's
// undefined bytes decode to control characters, so the control check catches them too.
bool fitsInQuotes(const QByteArray& data) {
    if (data.isEmpty() || data.back() != '\0') return false;
    for (qsizetype i = 0; i + 1 < data.size(); ++i) {
        const char16_t c = cp1252::decodeByte(static_cast<unsigned char>(data[i])).unicode();
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
    }
    return true;
}

QString hexData(const QString& prefix, const QByteArray& data) {
    QString out = prefix;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < data.size(); ++i) {
        out += QStringLiteral("%1").arg(static_cast<uint>(static_cast<unsigned char>(data[i])), 2,
                                        16, QChar(u'0'));
        if (i + 1 == data.size()) break;
        out += u',';
        if (out.size() - lineStart >= kHexLineLength) {
            out += QLatin1String("\\\n  ");
            lineStart = out.size() - 2;
        }
    }
    return out;
}

QString valueLine(const StoredValue& v) {
    QString line =
        v.name.isEmpty() ? QStringLiteral("@=") : u'"' + escaped(v.name) + QStringLiteral("\"=");
    const RegValue& value = v.value;
    if (value.type == RegType::Sz && fitsInQuotes(value.data))
        return line + u'"' + escaped(cp1252::decode(value.data.chopped(1))) + u'"';
    if (value.type == RegType::Dword && value.data.size() == 4)
        return line + QStringLiteral("dword:%1").arg(value.dwordValue(), 8, 16, QChar(u'0'));
    const QString prefix =
        value.type == RegType::Binary
            ? QStringLiteral("hex:")
            : QStringLiteral("hex(%1):").arg(static_cast<std::uint32_t>(value.type), 0, 16);
    return hexData(line + prefix, value.data);
}

QByteArray serialize(const Hive& hive, const QString& root) {
    QString out = kHeader + QLatin1String("\n");
    for (const auto& [id, key] : hive) {
        if (key.path.isEmpty() && key.values.isEmpty()) continue;
        out += QLatin1String("\n[") + root;
        for (const QString& c : writtenPath(key.path)) out += u'\\' + c;
        out += QLatin1String("]\n");
        for (const StoredValue& v : key.values) out += valueLine(v) + u'\n';
    }
    return out.toUtf8();
}

// True when the file of the hive would hold its header alone.
bool holdsNothing(const Hive& hive) {
    for (const auto& [id, key] : hive)
        if (!key.path.isEmpty() || !key.values.isEmpty()) return false;
    return true;
}

// ---- Reading ----------------------------------------------------------------------------

// Reads the text through views of its lines: every value and query reads the whole hive.
class HiveParser {
public:
    HiveParser(const QString& text, const QString& root) : root_(root) {
        lines_ = QStringView(text).split(u'\n');
        for (QStringView& l : lines_)
            if (l.endsWith(u'\r')) l.chop(1);
    }

    // False with `error` set when the text is not a hive of this root.
    bool parse(Hive& hive, QString& error) {
        StoredKey* current = nullptr;
        bool headerSeen = false;
        for (index_ = 0; index_ < lines_.size(); ++index_) {
            const QStringView line = lines_[index_].trimmed();
            if (line.isEmpty() || line.startsWith(u';')) continue;
            if (!headerSeen) {
                if (line != kHeader) return fail(error, QStringLiteral("unknown header"));
                headerSeen = true;
            } else if (line.startsWith(u'[')) {
                current = parseKeyLine(line, hive);
                if (!current) return fail(error, QStringLiteral("bad key line"));
            } else if (line.startsWith(u'"') || line.startsWith(u'@')) {
                if (!current) return fail(error, QStringLiteral("value outside a key"));
                StoredValue v;
                if (!parseValueLine(line, v)) return fail(error, QStringLiteral("bad value line"));
                if (StoredValue* old = current->find(v.name))
                    old->value = v.value;
                else
                    current->values.append(v);
            } else {
                return fail(error, QStringLiteral("unknown line"));
            }
        }
        return true;
    }

private:
    bool fail(QString& error, const QString& why) const {
        error = QStringLiteral("line %1: %2").arg(index_ + 1).arg(why);
        return false;
    }

    StoredKey* parseKeyLine(QStringView line, Hive& hive) const {
        if (!line.endsWith(u']')) return nullptr;
        const QStringView inner = line.sliced(1, line.size() - 2);
        if (!inner.startsWith(root_, Qt::CaseInsensitive)) return nullptr;
        const QStringView rest = inner.sliced(root_.size());
        if (!rest.isEmpty() && !rest.startsWith(u'\\')) return nullptr;
        QStringList components;
        if (!splitKeyPath(rest.toString(), components)) return nullptr;
        bool created = false;
        return &ensureKey(hive, components, created);
    }

    // Reads a quoted text starting at `pos`, leaving `pos` after the closing quote.
    static bool parseQuoted(QStringView s, qsizetype& pos, QString& out) {
        if (pos >= s.size() || s[pos] != u'"') return false;
        out.reserve(s.size() - pos);
        for (++pos; pos < s.size(); ++pos) {
            const QChar c = s[pos];
            if (c == u'"') {
                ++pos;
                return true;
            }
            if (c == u'\\') {
                if (++pos >= s.size() || (s[pos] != u'\\' && s[pos] != u'"')) return false;
            }
            out += s[pos];
        }
        return false;
    }

    bool parseValueLine(QStringView line, StoredValue& v) {
        qsizetype pos = 0;
        if (line[0] == u'@') {
            pos = 1;
        } else if (!parseQuoted(line, pos, v.name)) {
            return false;
        }
        if (pos >= line.size() || line[pos] != u'=') return false;
        const QStringView data = line.sliced(pos + 1);
        if (data.startsWith(u'"')) {
            QString text;
            qsizetype p = 0;
            if (!parseQuoted(data, p, text) || p != data.size()) return false;
            v.value = RegValue::text(text);
            return true;
        }
        if (data.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
            std::uint32_t n = 0;
            if (!parseHex(data.sliced(6), 8, n)) return false;
            v.value = RegValue::dword(n);
            return true;
        }
        return parseHexValue(data, v.value);
    }

    // Plain hex digits only: toUInt alone would also take blanks, a sign or "0x".
    static bool parseHex(QStringView text, qsizetype maxDigits, std::uint32_t& out) {
        if (text.isEmpty() || text.size() > maxDigits) return false;
        for (QChar c : text) {
            const char16_t u = c.unicode();
            if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F')))
                return false;
        }
        bool ok = false;
        out = text.toUInt(&ok, 16);
        return ok;
    }

    bool parseHexValue(QStringView data, RegValue& value) {
        qsizetype colon = data.indexOf(u':');
        if (colon < 0) return false;
        const QString kind = data.left(colon).toString().toLower();
        if (kind == QLatin1String("hex")) {
            value.type = RegType::Binary;
        } else if (kind.startsWith(QLatin1String("hex(")) && kind.endsWith(u')')) {
            const QString number = kind.mid(4, kind.size() - 5);
            // Leading zeros are harmless here; toUInt refuses a number too large.
            std::uint32_t type = 0;
            if (!parseHex(number, number.size(), type)) return false;
            value.type = static_cast<RegType>(type);
        } else {
            return false;
        }
        QString bytes = data.sliced(colon + 1).toString();
        while (bytes.endsWith(u'\\')) {
            bytes.chop(1);
            if (++index_ >= lines_.size()) return false;
            bytes += lines_[index_].trimmed();
        }
        value.data.clear();
        if (bytes.trimmed().isEmpty()) return true;
        for (const QString& token : bytes.split(u',')) {
            std::uint32_t b = 0;
            if (!parseHex(token.trimmed(), 2, b)) return false;
            value.data.append(static_cast<char>(b));
        }
        return true;
    }

    QString root_;
    QList<QStringView> lines_;
    qsizetype index_ = 0;
};

LoadedHive loadHive(const QString& file, const QString& root) {
    LoadedHive loaded;
    const QFileInfo info(file);
    if (!info.exists() && !info.isSymLink()) return loaded;  // no file yet: an empty hive
    auto unreadable = [&](const QString& why) {
        loaded.keys.clear();
        loaded.unreadable = true;
        loaded.error = QDir::toNativeSeparators(file) + QStringLiteral(": ") + why;
        // The hive then reads as empty and refuses writes; say why where the user can see it.
        qWarning("Registry file cannot be read and is left untouched: %s",
                 qPrintable(loaded.error));
        return loaded;
    };
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return unreadable(f.errorString());
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) return unreadable(f.errorString());
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) return unreadable(QStringLiteral("not UTF-8 text"));
    if (text.trimmed().isEmpty()) return loaded;  // holds nothing that could be lost
    QString error;
    if (!HiveParser(text, root).parse(loaded.keys, error)) return unreadable(error);
    return loaded;
}

}  // namespace

FileRegistry::FileRegistry(QString folder) : folder_(std::move(folder)) {}

QString FileRegistry::defaultFolder() {
    return standardFolder(QStandardPaths::GenericConfigLocation, QStringLiteral(".config")) +
           QStringLiteral("/Kestovan Services/registry");
}

QString FileRegistry::hiveFile(RegRoot root) const {
    switch (root) {
        case RegRoot::LocalMachine:
            return folder_ + QStringLiteral("/HKLM.reg");
        case RegRoot::CurrentUser:
            return folder_ + QStringLiteral("/HKCU.reg");
    }
    return QString();
}

namespace {

// Runs `change` on the hive as the file holds it now and writes the file back when the
// change reports that it altered something. The lock keeps two writers from losing each
// other's changes; the save file keeps a reader from ever seeing half a file.
template <class Change>
long modifyHive(const QString& file, const QString& root, QString& lastLoadError, Change change) {
    if (root.isEmpty()) return RegResult::InvalidHandle;
    if (!QDir().mkpath(QFileInfo(file).path())) return RegResult::AccessDenied;
    QLockFile lock(file + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockWaitMs)) return RegResult::AccessDenied;
    LoadedHive loaded = loadHive(file, root);
    lastLoadError = loaded.error;
    if (loaded.unreadable) return RegResult::BadFormat;
    bool changed = false;
    const long rc = change(loaded.keys, changed);
    if (rc != RegResult::Success || !changed) return rc;
    if (holdsNothing(loaded.keys)) {
        // No file is the empty hive: a hive left without keys leaves nothing behind.
        if (!QFile::remove(file) && QFileInfo::exists(file)) return RegResult::AccessDenied;
        return RegResult::Success;
    }
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) return RegResult::AccessDenied;
    const QByteArray bytes = serialize(loaded.keys, root);
    if (out.write(bytes) != bytes.size() || !out.commit()) return RegResult::AccessDenied;
    return RegResult::Success;
}

}  // namespace

long FileRegistry::createKey(RegRoot root, const QString& path) {
    QStringList components;
    if (!splitKeyPath(path, components)) return InvalidParameter;
    return modifyHive(hiveFile(root), rootName(root), lastLoadError_,
                      [&](Hive& hive, bool& changed) {
                          ensureKey(hive, components, changed);
                          return RegResult::Success;
                      });
}

bool FileRegistry::keyExists(RegRoot root, const QString& path) {
    QStringList components;
    if (rootName(root).isEmpty() || !splitKeyPath(path, components)) return false;
    if (components.isEmpty()) return true;
    LoadedHive loaded = loadHive(hiveFile(root), rootName(root));
    lastLoadError_ = loaded.error;
    return findKey(loaded.keys, components) != nullptr;
}

long FileRegistry::queryValue(RegRoot root, const QString& path, const QString& name,
                              RegValue& out) {
    QStringList components;
    if (rootName(root).isEmpty()) return RegResult::InvalidHandle;
    if (!splitKeyPath(path, components)) return RegResult::NotFound;
    LoadedHive loaded = loadHive(hiveFile(root), rootName(root));
    lastLoadError_ = loaded.error;
    StoredKey* key = findKey(loaded.keys, components);
    const StoredValue* value = key ? key->find(name) : nullptr;
    if (!value) return RegResult::NotFound;
    out = value->value;
    return RegResult::Success;
}

long FileRegistry::setValue(RegRoot root, const QString& path, const QString& name,
                            const RegValue& value) {
    QStringList components;
    if (!splitKeyPath(path, components) || !isValidName(name)) return InvalidParameter;
    return modifyHive(
        hiveFile(root), rootName(root), lastLoadError_, [&](Hive& hive, bool& changed) {
            StoredKey* key = components.isEmpty() ? &ensureKey(hive, components, changed)
                                                  : findKey(hive, components);
            if (!key) return RegResult::NotFound;
            if (StoredValue* old = key->find(name))
                old->value = value;
            else
                key->values.append(StoredValue{name, value});
            changed = true;
            return RegResult::Success;
        });
}

long FileRegistry::deleteValue(RegRoot root, const QString& path, const QString& name) {
    QStringList components;
    if (!splitKeyPath(path, components)) return RegResult::NotFound;
    return modifyHive(hiveFile(root), rootName(root), lastLoadError_,
                      [&](Hive& hive, bool& changed) {
                          StoredKey* key = findKey(hive, components);
                          if (!key) return RegResult::NotFound;
                          const qsizetype i = key->indexOf(name);
                          if (i < 0) return RegResult::NotFound;
                          key->values.removeAt(i);
                          changed = true;
                          return RegResult::Success;
                      });
}

long FileRegistry::listKey(RegRoot root, const QString& path, QStringList& subKeys,
                           QStringList& valueNames) {
    subKeys.clear();
    valueNames.clear();
    QStringList components;
    if (rootName(root).isEmpty()) return RegResult::InvalidHandle;
    if (!splitKeyPath(path, components)) return RegResult::NotFound;
    LoadedHive loaded = loadHive(hiveFile(root), rootName(root));
    lastLoadError_ = loaded.error;
    if (loaded.unreadable) return RegResult::BadFormat;
    const QStringList id = folded(components);
    auto it = loaded.keys.lower_bound(id);
    if (it != loaded.keys.end() && it->first == id) {
        for (const StoredValue& v : it->second.values) valueNames << v.name;
        ++it;
    } else if (!components.isEmpty()) {
        return RegResult::NotFound;
    }
    // Sub-keys follow their key in the map's order.
    for (; it != loaded.keys.end() && it->first.size() > id.size() &&
           it->first.first(id.size()) == id;
         ++it)
        if (it->first.size() == id.size() + 1) subKeys << it->second.path.last();
    return RegResult::Success;
}

long FileRegistry::deleteKey(RegRoot root, const QString& path) {
    QStringList components;
    if (!splitKeyPath(path, components)) return RegResult::NotFound;
    if (components.isEmpty()) return RegResult::AccessDenied;  // the hive's root stays
    const QStringList id = folded(components);
    return modifyHive(hiveFile(root), rootName(root), lastLoadError_,
                      [&](Hive& hive, bool& changed) {
                          auto it = hive.find(id);
                          if (it == hive.end()) return RegResult::NotFound;
                          auto next = std::next(it);
                          if (next != hive.end() && next->first.size() > id.size() &&
                              next->first.first(id.size()) == id)
                              return RegResult::AccessDenied;
                          hive.erase(it);
                          changed = true;
                          return RegResult::Success;
                      });
}

}  // namespace qzn
