/*
 * Turns a SortJournal into line-based text and back, and writes it to or reads it from a file.
 * toText writes a header line, a stick line, a stage line, one row line per row and an end line;
 * fromText accepts only lines of those shapes, so the two make a round trip. save replaces the
 * file whole through QSaveFile, and load gives empty for a missing, unreadable or malformed file
 * alike.
 */
#include "fileops/SortJournal.h"

#include <QFile>
#include <QList>
#include <QSaveFile>
#include <QUrl>

#include "platform/RuntimeError.h"

namespace qzn {

namespace {

// fromText requires the first line to equal this exactly.
const QByteArray kHeader = "QZN-SORT-JOURNAL 1";

// Every field on one line, tab-separated: file names may hold any character but "/".
QByteArray field(const QString& text) { return QUrl::toPercentEncoding(text); }
QString unfield(const QByteArray& bytes) { return QUrl::fromPercentEncoding(bytes); }

QByteArray stageWord(SortJournal::Stage stage) {
    switch (stage) {
        case SortJournal::Stage::Copying:
            return "copying";
        case SortJournal::Stage::Renaming:
            return "renaming";
        case SortJournal::Stage::Placing:
            return "placing";
    }
    // Reached only for a value outside the three stages; stageOf never matches this empty word.
    return {};
}

std::optional<SortJournal::Stage> stageOf(const QByteArray& word) {
    for (auto stage :
         {SortJournal::Stage::Copying, SortJournal::Stage::Renaming, SortJournal::Stage::Placing})
        if (stageWord(stage) == word) return stage;
    return std::nullopt;
}

}  // namespace

QByteArray SortJournal::toText() const {
    QByteArray text = kHeader + '\n';
    text += "stick\t" + field(stick.drive) + '\t' + field(stick.serial) + '\t' +
            field(stick.label) + '\t' + field(stick.organFolder) + '\n';
    text += "stage\t" + stageWord(stage) + '\n';
    for (const sortplan::SortRow& row : rows)
        text += "row\t" + field(row.oldName) + '\t' + field(row.tempName) + '\t' +
                field(row.newName) + '\t' + field(row.workName) + '\t' + field(row.key) + '\n';
    text += "end\n";
    return text;
}

std::optional<SortJournal> SortJournal::fromText(const QByteArray& text) {
    const QList<QByteArray> lines = text.split('\n');
    if (lines.isEmpty() || lines.first() != kHeader) return std::nullopt;
    SortJournal journal;
    bool haveStick = false, haveStage = false, complete = false;
    // Lines after "end" are never read, including the empty piece that the final newline leaves.
    for (qsizetype i = 1; i < lines.size() && !complete; ++i) {
        const QList<QByteArray> f = lines[i].split('\t');
        if (f[0] == "stick" && f.size() == 5) {
            journal.stick = {unfield(f[1]), unfield(f[2]), unfield(f[3]), unfield(f[4])};
            haveStick = true;
        } else if (f[0] == "stage" && f.size() == 2) {
            const auto stage = stageOf(f[1]);
            if (!stage) return std::nullopt;
            journal.stage = *stage;
            haveStage = true;
        } else if (f[0] == "row" && f.size() == 6) {
            journal.rows.push_back(
                {unfield(f[1]), unfield(f[5]), unfield(f[4]), unfield(f[3]), unfield(f[2])});
        } else if (f[0] == "end" && f.size() == 1) {
            complete = true;
        } else {
            return std::nullopt;
        }
    }
    // A text cut off before its end line, or one lacking a stick or stage line, counts as no
    // journal.
    if (!haveStick || !haveStage || !complete) return std::nullopt;
    return journal;
}

void SortJournal::save(const QString& path) const {
    QSaveFile file(path);
    const QByteArray text = toText();
    if (!file.open(QIODevice::WriteOnly)) throw RuntimeError(Err::PathFileAccessError);
    // Without a successful commit, QSaveFile discards its temporary and leaves any earlier journal
    // at `path` as it was.
    if (file.write(text) != text.size() || !file.commit())
        throw RuntimeError(Err::PathFileAccessError);
}

std::optional<SortJournal> SortJournal::load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return fromText(file.readAll());
}

}  // namespace qzn
