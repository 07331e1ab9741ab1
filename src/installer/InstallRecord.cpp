#include "installer/InstallRecord.h"

#include <QUrl>

namespace qzn::installer {

namespace {

constexpr char kHeader[] = "QZN_Installed 1";

const char* const kKindNames[] = {"folder", "moved", "written", "key", "value", "aside", "keygone"};
const char* const kStateNames[] = {"installed", "installing", "committing", "removing", "removed"};

QByteArray field(const QString& text) { return QUrl::toPercentEncoding(text); }

// A text field as the record writes it, or nothing: an escape that does not encode back to
// the same bytes (a NUL, an invalid escape, a character left unescaped) is not the record's.
std::optional<QString> recordText(const QByteArray& bytes) {
    const QString decoded = QUrl::fromPercentEncoding(bytes);
    if (field(decoded) != bytes) return std::nullopt;
    return decoded;
}

bool isHex(const QByteArray& bytes) {
    for (char c : bytes)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return bytes.size() % 2 == 0;
}

QByteArray line(const char* section, const RecordItem& item) {
    const QList<QByteArray> fields = {
        section,
        kKindNames[static_cast<int>(item.kind)],
        field(item.path),
        field(item.from),
        QByteArray::number(item.size),
        item.sha256.toHex(),
        QByteArray::number(static_cast<quint32>(item.root)),
        field(item.key),
        field(item.name),
        QByteArray::number(static_cast<quint32>(item.before.type)),
        item.before.data.toHex(),
    };
    return fields.join('\t') + '\n';
}

std::optional<RecordItem> item(const QList<QByteArray>& f) {
    if (f.size() != 11) return std::nullopt;
    RecordItem it;
    bool kindFound = false;
    for (int k = 0; k < 7; ++k) {
        if (f[1] == kKindNames[k]) {
            it.kind = static_cast<RecordItem::Kind>(k);
            kindFound = true;
        }
    }
    if (!kindFound) return std::nullopt;
    const std::optional<QString> path = recordText(f[2]);
    const std::optional<QString> from = recordText(f[3]);
    const std::optional<QString> key = recordText(f[7]);
    const std::optional<QString> name = recordText(f[8]);
    bool sizeOk = false;
    bool rootOk = false;
    bool typeOk = false;
    it.size = f[4].toLongLong(&sizeOk);
    it.root = static_cast<RegRoot>(f[6].toUInt(&rootOk));
    it.before.type = static_cast<RegType>(f[9].toUInt(&typeOk));
    if (!path || !from || !key || !name || !sizeOk || it.size < 0 || !rootOk || !typeOk ||
        !isHex(f[5]) || !isHex(f[10]))
        return std::nullopt;
    it.path = *path;
    it.from = *from;
    it.key = *key;
    it.name = *name;
    it.sha256 = QByteArray::fromHex(f[5]);
    it.before.data = QByteArray::fromHex(f[10]);
    return it;
}

}  // namespace

bool RecordItem::sameTarget(const RecordItem& other) const {
    if (isFile() && other.isFile()) return path == other.path;
    if (kind != other.kind) return false;
    switch (kind) {
        case Kind::Folder:
        case Kind::Aside:
            return path == other.path;
        case Kind::Key:
        case Kind::KeyGone:
            return root == other.root && key.compare(other.key, Qt::CaseInsensitive) == 0;
        case Kind::Value:
            return root == other.root && key.compare(other.key, Qt::CaseInsensitive) == 0 &&
                   name.compare(other.name, Qt::CaseInsensitive) == 0;
        default:
            return false;
    }
}

QByteArray InstallRecord::serialize() const {
    QByteArray out = QByteArray(kHeader) + '\n';
    out += QByteArray("state\t") + kStateNames[static_cast<int>(state)] + '\n';
    for (const RecordItem& it : items) out += line("item", it);
    for (const RecordItem& it : journal) out += line("undo", it);
    return out;
}

std::optional<InstallRecord> InstallRecord::parse(const QByteArray& bytes) {
    QList<QByteArray> lines = bytes.split('\n');
    if (lines.isEmpty() || lines.takeFirst() != kHeader) return std::nullopt;
    InstallRecord record;
    bool stateFound = false;
    for (const QByteArray& l : lines) {
        if (l.isEmpty()) continue;
        const QList<QByteArray> f = l.split('\t');
        if (f[0] == "state" && f.size() == 2) {
            for (int s = 0; s < 5; ++s) {
                if (f[1] == kStateNames[s]) {
                    record.state = static_cast<State>(s);
                    stateFound = true;
                }
            }
            continue;
        }
        const std::optional<RecordItem> it = item(f);
        if (!it) return std::nullopt;
        if (f[0] == "item")
            record.items.push_back(*it);
        else if (f[0] == "undo")
            record.journal.push_back(*it);
        else
            return std::nullopt;
    }
    if (!stateFound) return std::nullopt;
    return record;
}

}  // namespace qzn::installer
