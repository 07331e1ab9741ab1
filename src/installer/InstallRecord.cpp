/*
 * Writes and reads the install record as text: a header line, a state line, then one line of
 * eleven tab-separated fields per item, tagged "item" for the installation and "undo" for the
 * journal. Text fields are percent-encoded, and digests and registry data are written as lowercase
 * hex, so no field holds a tab or a newline. parse refuses the whole record on a missing header or
 * state, an unknown tag or kind, a negative size, or a text field that does not encode back to its
 * own bytes. sameTarget decides whether two items name the same file, folder, key or value.
 */
#include "installer/InstallRecord.h"

#include <QUrl>
#include <charconv>
#include <iterator>

namespace qzn::installer {

namespace {

constexpr char kHeader[] = "QZN_Installed 1";

// Indexed by the Kind value, so this order must match RecordItem::Kind; item() turns a name back
// into its index.
const char* const kKindNames[] = {"folder", "moved", "written", "key", "value", "aside", "keygone"};
// Likewise indexed by the State value.
const char* const kStateNames[] = {"installed", "installing", "committing", "removing", "removed"};

QByteArray field(const QString& text) { return QUrl::toPercentEncoding(text); }

// A text field as the record writes it, or nothing: an escape that does not encode back to
// the same bytes (a NUL, an invalid escape, a character left unescaped) is not the record's.
std::optional<QString> recordText(const QByteArray& bytes) {
    const QString decoded = QUrl::fromPercentEncoding(bytes);
    // E.g. "%41" decodes to "A", which encodes back as "A", so the field is refused.
    if (field(decoded) != bytes) return std::nullopt;
    return decoded;
}

bool isHex(const QByteArray& bytes) {
    for (char c : bytes)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return bytes.size() % 2 == 0;
}

bool isAscii(const QString& text) {
    for (QChar c : text)
        if (c.unicode() >= 0x80) return false;
    return true;
}

// The record is written again after every change a run makes, so a field is written in
// place, into room made for its longest form and then cut to what it took.
void appendField(QByteArray& out, const QString& text) {
    if (!isAscii(text)) {
        // Rare: leave multi-byte characters to the one encoder the reader checks against.
        out += field(text);
        return;
    }
    static constexpr char kHexUpper[] = "0123456789ABCDEF";
    const qsizetype start = out.size();
    // Room for the longest form: three bytes (%XX) per character.
    out.resize(start + 3 * text.size());
    char* p = out.data() + start;
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        // This is the unreserved set that QUrl::toPercentEncoding also keeps, so the bytes written
        // are the ones recordText expects.
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~') {
            *p++ = static_cast<char>(c);
        } else {
            *p++ = '%';
            *p++ = kHexUpper[c >> 4];
            *p++ = kHexUpper[c & 0xF];
        }
    }
    // E.g. "a b" made room for 9 bytes and wrote "a%20b", so 5 remain.
    out.truncate(p - out.constData());
}

void appendHex(QByteArray& out, const QByteArray& bytes) {
    static constexpr char kHexLower[] = "0123456789abcdef";
    const qsizetype start = out.size();
    out.resize(start + 2 * bytes.size());
    char* p = out.data() + start;
    for (char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        *p++ = kHexLower[u >> 4];
        *p++ = kHexLower[u & 0xF];
    }
}

template <class Number>
void appendNumber(QByteArray& out, Number n) {
    // 24 characters hold any 64-bit integer in decimal with its sign.
    char digits[24];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), n).ptr;
    out.append(digits, end - digits);
}

// Field order is the one item() reads back: tag, kind, path, from, size, digest, root, key, name,
// previous type, previous data.
void appendLine(QByteArray& out, const char* section, const RecordItem& item) {
    out += section;
    out += '\t';
    out += kKindNames[static_cast<int>(item.kind)];
    out += '\t';
    appendField(out, item.path);
    out += '\t';
    appendField(out, item.from);
    out += '\t';
    appendNumber(out, item.size);
    out += '\t';
    appendHex(out, item.sha256);
    out += '\t';
    appendNumber(out, static_cast<quint32>(item.root));
    out += '\t';
    appendField(out, item.key);
    out += '\t';
    appendField(out, item.name);
    out += '\t';
    appendNumber(out, static_cast<quint32>(item.before.type));
    out += '\t';
    appendHex(out, item.before.data);
    out += '\n';
}

std::optional<RecordItem> item(const QList<QByteArray>& f) {
    // Eleven fields, tag included; parse checks the tag afterwards.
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
    // Nothing is returned unless every field passed; a negative size is refused too.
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
    // A moved and a written item at one path name the same file.
    if (isFile() && other.isFile()) return path == other.path;
    if (kind != other.kind) return false;
    switch (kind) {
        case Kind::Folder:
        case Kind::Aside:
            return path == other.path;
        case Kind::Key:
        case Kind::KeyGone:
            // Keys compare without regard to case and roots compare exactly; a value also needs a
            // matching name.
            return root == other.root && key.compare(other.key, Qt::CaseInsensitive) == 0;
        case Kind::Value:
            return root == other.root && key.compare(other.key, Qt::CaseInsensitive) == 0 &&
                   name.compare(other.name, Qt::CaseInsensitive) == 0;
        default:
            return false;
    }
}

QByteArray InstallRecord::serialize() const {
    QByteArray out;
    // About 400 bytes a line, to spare regrowth; any size gives the same bytes.
    out.reserve(64 + 400 * (items.size() + journal.size()));
    out += kHeader;
    out += "\nstate\t";
    out += kStateNames[static_cast<int>(state)];
    out += '\n';
    for (const RecordItem& it : items) appendLine(out, "item", it);
    for (const RecordItem& it : journal) appendLine(out, "undo", it);
    return out;
}

std::optional<InstallRecord> InstallRecord::parse(const QByteArray& bytes) {
    QList<QByteArray> lines = bytes.split('\n');
    if (lines.isEmpty() || lines.takeFirst() != kHeader) return std::nullopt;
    InstallRecord record;
    bool stateFound = false;
    for (const QByteArray& l : lines) {
        // Skips the empty piece after the final newline that serialize writes.
        if (l.isEmpty()) continue;
        const QList<QByteArray> f = l.split('\t');
        // A state line with an unknown name is passed over; a later recognised state line replaces
        // an earlier one.
        if (f[0] == "state" && f.size() == 2) {
            for (int s = 0; s < 5; ++s) {
                if (f[1] == kStateNames[s]) {
                    record.state = static_cast<State>(s);
                    stateFound = true;
                }
            }
            continue;
        }
        // Any other line must parse as an item and carry the tag item or undo, or the whole record
        // is refused.
        const std::optional<RecordItem> it = item(f);
        if (!it) return std::nullopt;
        if (f[0] == "item")
            record.items.push_back(*it);
        else if (f[0] == "undo")
            record.journal.push_back(*it);
        else
            return std::nullopt;
    }
    // A record with no recognised state line is refused.
    if (!stateFound) return std::nullopt;
    return record;
}

}  // namespace qzn::installer
