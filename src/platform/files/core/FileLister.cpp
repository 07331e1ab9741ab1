#include "platform/files/core/FileLister.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <QFile>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/drives/core/FatAttributes.h"
#include "platform/text/core/RuntimeError.h"

namespace qzn {

namespace {

// One code unit without regard to letter case; ASCII, by far the most common in names,
// needs no table.
inline char16_t foldedUnit(char16_t c) {
    if (c < 0x80) return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
    return QChar(c).toCaseFolded().unicode();
}

// Wildcard match of a case-folded pattern against a name, folding the name as it goes. It
// backtracks only to the last "*", so no pattern costs more than the product of the two
// lengths.
bool wildcardMatch(QStringView pattern, QStringView name) {
    qsizetype p = 0;
    qsizetype n = 0;
    qsizetype starAt = -1;
    qsizetype resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() &&
            (pattern[p] == u'?' || pattern[p] == foldedUnit(name[n].unicode()))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            starAt = p++;
            resumeAt = n;
        } else if (starAt >= 0) {
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*') ++p;
    return p == pattern.size();
}

// Whether a case-folded segment without "*" matches the name from `at` on.
bool segmentMatches(QStringView segment, QStringView name, qsizetype at) {
    for (qsizetype i = 0; i < segment.size(); ++i)
        if (segment[i] != u'?' && segment[i] != foldedUnit(name[at + i].unicode())) return false;
    return true;
}

// The first twelve case-folded code units, packed so that comparing the numbers compares
// those units in order. Most pairs of names differ there, numbered ones too, so sorting a
// large folder seldom compares whole names.
struct SortKey {
    std::array<std::uint64_t, 3> parts{};
};

// Negative, zero or positive as `a` sorts before, with or after `b`.
inline int compareKeys(const SortKey& a, const SortKey& b) {
    for (std::size_t i = 0; i < 3; ++i)
        if (a.parts[i] != b.parts[i]) return a.parts[i] < b.parts[i] ? -1 : 1;
    return 0;
}

SortKey sortKeyOf(QStringView name) {
    SortKey key;
    for (qsizetype i = 0; i < 12; ++i) {
        const std::uint64_t unit = i < name.size() ? foldedUnit(name[i].unicode()) : 0;
        std::uint64_t& part = key.parts[static_cast<std::size_t>(i / 4)];
        part = (part << 16) | unit;
    }
    return key;
}

struct Entry {
    SortKey key;
    QString name;
};

int compareFolded(QStringView a, QStringView b) {
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t x = foldedUnit(a[i].unicode());
        const char16_t y = foldedUnit(b[i].unicode());
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool entryLess(const Entry& a, const Entry& b) {
    if (const int byKey = compareKeys(a.key, b.key); byKey != 0) return byKey < 0;
    const int byFold = compareFolded(a.name, b.name);
    return byFold != 0 ? byFold < 0 : a.name.compare(b.name) < 0;
}

// Most names are plain ASCII, which decodes without the codec.
QString decodedName(const char* native) {
    qsizetype length = 0;
    bool ascii = true;
    for (; native[length]; ++length)
        ascii = ascii && static_cast<unsigned char>(native[length]) < 0x80;
    return ascii ? QString::fromLatin1(native, length) : QFile::decodeName(native);
}

// A point and one of the six computer extensions of presets and recordings, in any case.
bool shownDotName(const char* native) {
    if (native[0] != '.' || std::strlen(native) != 4) return false;
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    const char series = upper(native[1]);
    const char kind[2] = {upper(native[2]), upper(native[3])};
    const bool organKind = (kind[0] == 'P' && kind[1] == 'G') || (kind[0] == 'M' && kind[1] == 'R');
    return organKind && (series == 'S' || series == 'A' || series == 'E');
}

// Whether the entry is of the wanted kind; the type readdir gives is trusted where it is
// known, and links are followed to what they point at.
bool isWanted(int folderFd, const dirent* e, ListKind kind) {
    unsigned char type = e->d_type;
    if (type == DT_UNKNOWN || type == DT_LNK) {
        struct stat st {};
        if (::fstatat(folderFd, e->d_name, &st, 0) != 0) return false;
        type = S_ISREG(st.st_mode) ? DT_REG : S_ISDIR(st.st_mode) ? DT_DIR : DT_UNKNOWN;
    }
    switch (kind) {
        case ListKind::PlainFiles:
            return type == DT_REG;
        case ListKind::Folders:
            return type == DT_DIR;
        case ListKind::FilesAndFolders:
            return type == DT_REG || type == DT_DIR;
    }
    return false;
}

bool nativeReadsAsText(const char* native) {
    const char* c = native;
    while (*c && static_cast<unsigned char>(*c) < 0x80) ++c;
    if (!*c) return true;
    const QByteArray bytes(native);
    return QFile::encodeName(QFile::decodeName(bytes)) == bytes;
}

QStringList list(const QString& folder, ListKind kind, const ListPattern* pattern,
                 QList<QByteArray>* unnamable = nullptr) {
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) throw RuntimeError::fromErrno(errno, true);
    const int fd = ::dirfd(dir);
    // Asked once per folder, so that folders off FAT never pay for the attribute ioctl.
    const bool onFat = isOnFatFileSystem(fd);
    std::vector<Entry> entries;
    entries.reserve(256);
    while (const dirent* e = ::readdir(dir)) {
        if (e->d_name[0] == '.' && !shownDotName(e->d_name)) continue;  // "." and ".." too
        QString name = decodedName(e->d_name);
        // The name first: it costs no system call, where the type may cost one.
        if (pattern && !pattern->matches(name)) continue;
        if (!isWanted(fd, e, kind)) continue;
        if (onFat && hasFatHiddenOrSystemAttribute(fd, QByteArray(e->d_name))) continue;
        if (unnamable && !nativeReadsAsText(e->d_name)) {
            unnamable->append(QByteArray(e->d_name));
            continue;
        }
        entries.push_back(Entry{sortKeyOf(name), std::move(name)});
    }
    ::closedir(dir);
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return entryLess(a, b); });
    QStringList names;
    names.reserve(static_cast<qsizetype>(entries.size()));
    for (Entry& e : entries) names.append(std::move(e.name));
    return names;
}

}  // namespace

bool hiddenByName(const QString& name) {
    return name.startsWith(u'.') && !shownDotName(QFile::encodeName(name).constData());
}

WildcardPattern::WildcardPattern(const QString& pattern) : folded(pattern) {
    everyName = pattern == QLatin1String("*.*") || pattern == QLatin1String("*");
    for (QChar& c : folded) c = QChar(foldedUnit(c.unicode()));
    if (folded.count(u'*') == 1) {
        const qsizetype star = folded.indexOf(u'*');
        oneStar = true;
        head = folded.left(star);
        tail = folded.mid(star + 1);
    }
}

bool WildcardPattern::matches(QStringView name) const {
    if (everyName) return true;
    if (!oneStar) return wildcardMatch(folded, name);
    return name.size() >= head.size() + tail.size() && segmentMatches(head, name, 0) &&
           segmentMatches(tail, name, name.size() - tail.size());
}

bool wildcardMatches(const QString& pattern, const QString& name) {
    return WildcardPattern(pattern).matches(name);
}

ListPattern::ListPattern(const QString& text) : text_(text) {
    for (const QString& part : text.split(u';', Qt::SkipEmptyParts)) {
        const QString trimmed = part.trimmed();
        if (trimmed.isEmpty()) continue;
        entries_.emplace_back(trimmed);
        everyName_ = everyName_ || entries_.back().everyName;
    }
}

ListPattern ListPattern::anyOf(const QStringList& patterns) {
    ListPattern any{QString()};
    any.text_ = patterns.join(u';');
    for (const QString& pattern : patterns) {
        any.entries_.emplace_back(pattern);
        any.everyName_ = any.everyName_ || any.entries_.back().everyName;
    }
    return any;
}

bool ListPattern::matches(const QString& name) const {
    if (everyName_) return true;
    return std::any_of(entries_.cbegin(), entries_.cend(),
                       [&](const WildcardPattern& p) { return p.matches(name); });
}

namespace FileLister {

QStringList entries(const QString& folder, const ListPattern& pattern, ListKind kind) {
    return list(folder, kind, &pattern);
}

QStringList files(const QString& folder, const ListPattern& pattern) {
    return list(folder, ListKind::PlainFiles, &pattern);
}

QStringList files(const QString& folder, const ListPattern& pattern, QList<QByteArray>& unnamable) {
    return list(folder, ListKind::PlainFiles, &pattern, &unnamable);
}

bool readsAsText(const QByteArray& nativeName) { return nativeReadsAsText(nativeName.constData()); }

QStringList folders(const QString& folder) { return list(folder, ListKind::Folders, nullptr); }

bool listOrderLess(const QString& a, const QString& b) {
    return entryLess(Entry{sortKeyOf(a), a}, Entry{sortKeyOf(b), b});
}

void sortInListOrder(QStringList& names) { std::sort(names.begin(), names.end(), listOrderLess); }

}  // namespace FileLister

}  // namespace qzn
