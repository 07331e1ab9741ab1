#include "fileops/core/SortJournal.h"

#include <QCryptographicHash>
#include <QFile>
#include <QList>
#include <QSaveFile>
#include <QSet>
#include <QUrl>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <type_traits>

#include "platform/text/core/RuntimeError.h"

namespace qzn {

namespace {

const QByteArray kHeader = "QZN-SORT-JOURNAL 2";
const QByteArray kSumTag = "sum\t";

// Every field on one line, tab-separated: file names may hold any character but "/".
QByteArray field(const QString& text) { return QUrl::toPercentEncoding(text); }

// The same as `field`, added to `out` without the copies a chain of results makes: a journal is
// written three times in a run, a line for every file, and its names are mostly plain letters.
void appendField(QByteArray& out, const QString& text) {
    const auto ascii = [](QChar c) { return c.unicode() < 0x80; };
    if (!std::all_of(text.begin(), text.end(), ascii)) {
        out += text.toUtf8().toPercentEncoding();
        return;
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const QChar c : text) {
        const char u = char(c.unicode());
        if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
            u == '-' || u == '.' || u == '_' || u == '~') {
            out += u;
        } else {
            out += '%';
            out += kHex[(u >> 4) & 15];
            out += kHex[u & 15];
        }
    }
}

// Qt decodes a broken escape as it pleases ("%@0" gives a NUL): a field that is not exactly
// what `field` writes is refused.
std::optional<QString> unfield(const QByteArray& bytes) {
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '%') continue;
        if (i + 2 >= bytes.size() || !isxdigit(static_cast<unsigned char>(bytes[i + 1])) ||
            !isxdigit(static_cast<unsigned char>(bytes[i + 2])))
            return std::nullopt;
        i += 2;
    }
    return QUrl::fromPercentEncoding(bytes);
}

// A number is read back only in the one form the writer gives it: no sign it does not write,
// no leading zeros, nothing out of range. A device or entry number is unsigned, a size or a
// time signed.
template <typename Number>
std::optional<Number> number(const QByteArray& bytes) {
    bool ok = false;
    Number value = 0;
    if constexpr (std::is_signed_v<Number>)
        value = bytes.toLongLong(&ok);
    else
        value = bytes.toULongLong(&ok);
    if (!ok || QByteArray::number(value) != bytes) return std::nullopt;
    return value;
}

QByteArray stageWord(SortJournal::Stage stage) {
    switch (stage) {
        case SortJournal::Stage::Copying:
            return "copying";
        case SortJournal::Stage::Renaming:
            return "renaming";
        case SortJournal::Stage::Placing:
            return "placing";
    }
    return {};
}

std::optional<SortJournal::Stage> stageOf(const QByteArray& word) {
    for (auto stage :
         {SortJournal::Stage::Copying, SortJournal::Stage::Renaming, SortJournal::Stage::Placing})
        if (stageWord(stage) == word) return stage;
    return std::nullopt;
}

QByteArray checksum(const QByteArray& body) {
    return QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex();
}

std::optional<sortplan::SortRow> rowOf(const QList<QByteArray>& f) {
    if (f.size() != 10 || f[0] != "row") return std::nullopt;
    QString names[5];
    for (int i = 0; i < 5; ++i) {
        const auto text = unfield(f[i + 1]);
        if (!text) return std::nullopt;
        names[i] = *text;
    }
    const auto device = number<quint64>(f[6]);
    const auto inode = number<quint64>(f[7]);
    const auto size = number<qint64>(f[8]);
    const auto modifiedNs = number<qint64>(f[9]);
    if (!device || !inode || !size || !modifiedNs) return std::nullopt;
    sortplan::SortRow row{names[0], names[4], names[3], names[2], names[1]};
    row.file = {static_cast<dev_t>(*device), static_cast<ino_t>(*inode), *size, *modifiedNs};
    return row;
}

// The rows are what a run of this program writes: each renames one file of the organ's forms
// to another name, no two rows share a name in any column, and the temporary names are free of
// every name the rows start or end with. From the renaming on, every file is known.
bool rowsAgree(const SortJournal& journal) {
    if (journal.rows.empty()) return false;
    QSet<QString> olds, temps, news, works;
    const auto fresh = [](QSet<QString>& set, const QString& name) {
        const QString key = name.toCaseFolded();
        if (set.contains(key)) return false;
        set.insert(key);
        return true;
    };
    for (const sortplan::SortRow& row : journal.rows) {
        for (const QString* name : {&row.oldName, &row.tempName, &row.newName, &row.workName})
            if (!isPlainEntryName(*name)) return false;
        if (!row.moves() || sortplan::freeOrganName(row.newName, {}).isEmpty()) return false;
        if (row.workName.compare(kSortJournalName, Qt::CaseInsensitive) == 0) return false;
        if (!fresh(olds, row.oldName) || !fresh(temps, row.tempName) || !fresh(news, row.newName) ||
            !fresh(works, row.workName))
            return false;
        if (journal.stage != SortJournal::Stage::Copying && !row.file.known()) return false;
    }
    for (const QString& temp : std::as_const(temps))
        if (olds.contains(temp) || news.contains(temp)) return false;
    return true;
}

}  // namespace

bool isPlainEntryName(const QString& name) {
    if (name.isEmpty() || name == u"." || name == u"..") return false;
    for (const QChar c : name)
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control) return false;
    return true;
}

QByteArray SortJournal::sealed(const QByteArray& body) {
    return body + kSumTag + checksum(body) + '\n';
}

QByteArray SortJournal::toText() const {
    QByteArray text = kHeader + '\n';
    text += "stick\t" + field(stick.drive) + '\t' + field(stick.serial) + '\t' +
            field(stick.label) + '\t' + field(stick.organFolder) + '\n';
    text += "stage\t" + stageWord(stage) + '\n';
    text.reserve(text.size() + qsizetype(rows.size()) * 160);
    for (const sortplan::SortRow& row : rows) {
        text += "row";
        for (const QString* name :
             {&row.oldName, &row.tempName, &row.newName, &row.workName, &row.key}) {
            text += '\t';
            appendField(text, *name);
        }
        for (const quint64 number : {quint64(row.file.device), quint64(row.file.inode)}) {
            text += '\t';
            text += QByteArray::number(number);
        }
        for (const qint64 number : {row.file.size, row.file.modifiedNs}) {
            text += '\t';
            text += QByteArray::number(number);
        }
        text += '\n';
    }
    text += "end\n";
    return sealed(text);
}

std::optional<SortJournal> SortJournal::fromText(const QByteArray& text) {
    // The last line is the checksum of all before it.
    if (!text.endsWith('\n')) return std::nullopt;
    const qsizetype sumAt = text.lastIndexOf('\n', text.size() - 2) + 1;
    if (sumAt <= 0 || text.mid(sumAt) != sealed(text.left(sumAt)).mid(sumAt)) return std::nullopt;
    QList<QByteArray> lines = text.left(sumAt).split('\n');
    lines.removeLast();  // after the last line break
    if (lines.size() < 4 || lines.first() != kHeader || lines.last() != "end") return std::nullopt;

    SortJournal journal;
    const QList<QByteArray> stick = lines[1].split('\t');
    if (stick.size() != 5 || stick[0] != "stick") return std::nullopt;
    QString stickFields[4];
    for (int i = 0; i < 4; ++i) {
        const auto value = unfield(stick[i + 1]);
        if (!value) return std::nullopt;
        stickFields[i] = *value;
    }
    journal.stick = {stickFields[0], stickFields[1], stickFields[2], stickFields[3]};

    const QList<QByteArray> stage = lines[2].split('\t');
    if (stage.size() != 2 || stage[0] != "stage") return std::nullopt;
    const auto stageRead = stageOf(stage[1]);
    if (!stageRead) return std::nullopt;
    journal.stage = *stageRead;

    for (qsizetype i = 3; i + 1 < lines.size(); ++i) {
        auto row = rowOf(lines[i].split('\t'));
        if (!row) return std::nullopt;
        journal.rows.push_back(std::move(*row));
    }
    if (!rowsAgree(journal)) return std::nullopt;
    return journal;
}

QString SortJournal::pendingPath(const QString& path) { return path + QStringLiteral(".new"); }

void SortJournal::save(const QString& path, Flush flush) const {
    const QByteArray text = toText();
    if (flush == Flush::Later) {
        QFile file(pendingPath(path));
        const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                             file.write(text) == text.size() && file.flush();
        file.close();
        if (!written || ::rename(QFile::encodeName(file.fileName()).constData(),
                                 QFile::encodeName(path).constData()) != 0) {
            file.remove();
            throw RuntimeError(Err::PathFileAccessError);
        }
        return;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) throw RuntimeError(Err::PathFileAccessError);
    if (file.write(text) != text.size() || !file.commit())
        throw RuntimeError(Err::PathFileAccessError);
}

std::optional<SortJournal> SortJournal::load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return fromText(file.readAll());
}

}  // namespace qzn
