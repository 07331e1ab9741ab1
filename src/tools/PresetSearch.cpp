/*
 * Searches the preset names kept at fixed byte positions in organ preset and recording files. The
 * search text is encoded to CP1252 and compared byte by byte against each slot's name. slotsOf
 * lists one slot per bank and number of a series, with its position in the file. scanFile reads
 * the name at each slot, compares it with nameMatches and records the file's stored name with each
 * hit. The last two functions build the text of the message boxes that report the matches.
 */
#include "tools/PresetSearch.h"

#include "platform/Cp1252.h"

namespace qzn::presetsearch {

namespace {

const QString kCRLF = QStringLiteral("\r\n");
const QString kCRCR = QStringLiteral("\r\r");
const QString kQuote = QStringLiteral("\"");

std::optional<organfile::Series> seriesOfLetter(QChar letter) {
    return organfile::seriesOf(QString(letter));
}

}  // namespace

// ASCII a–z and 0xE0–0xFE shift down by 0x20, except 0xF7. Four letters whose capitals lie
// elsewhere are mapped one by one, and any other byte is returned unchanged, e.g. 'a' (0x61)
// becomes 'A' (0x41).
unsigned char upperByte(unsigned char byte) {
    if (byte >= 'a' && byte <= 'z') return static_cast<unsigned char>(byte - 0x20);
    if (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7)
        return static_cast<unsigned char>(byte - 0x20);
    switch (byte) {
        case 0x9A:  // š
            return 0x8A;
        case 0x9C:  // œ
            return 0x8C;
        case 0x9E:  // ž
            return 0x8E;
        case 0xFF:  // ÿ
            return 0x9F;
        default:
            return byte;
    }
}

QByteArray upperBytes(QByteArray bytes) {
    for (char& c : bytes) c = static_cast<char>(upperByte(static_cast<unsigned char>(c)));
    return bytes;
}

// Only the ASCII space is stripped, from both ends; an all-space array comes back empty because
// first meets last.
QByteArray trimSpaces(const QByteArray& bytes) {
    qsizetype first = 0;
    qsizetype last = bytes.size();
    while (first < last && bytes.at(first) == ' ') ++first;
    while (last > first && bytes.at(last - 1) == ' ') --last;
    return bytes.mid(first, last - first);
}

// Returns nullopt at the first character with no CP1252 byte, so the caller never gets a partial
// encoding.
std::optional<QByteArray> textBytes(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text) {
        const int b = cp1252::encodeChar(c);
        if (b < 0) return std::nullopt;
        bytes.append(static_cast<char>(b));
    }
    return bytes;
}

// Without matchCase both sides are upper-cased first. wholeWord compares the trimmed names for
// equality, so "  FLUTE " matches "flute". Otherwise the text is a substring test, and empty text
// matches every name.
bool nameMatches(const QByteArray& name, const QByteArray& text, Options options) {
    const QByteArray n = options.matchCase ? name : upperBytes(name);
    const QByteArray t = options.matchCase ? text : upperBytes(text);
    if (options.wholeWord) return trimSpaces(n) == trimSpaces(t);
    return t.isEmpty() || n.contains(t);
}

QString listingPattern(FileKind kind) {
    return kind == FileKind::Presets ? QStringLiteral("*.?pg") : QStringLiteral("*.?mr");
}

QString addressKind(FileKind kind) {
    return QLatin1String(kind == FileKind::Presets ? organfile::kPresetKind
                                                   : organfile::kRecordingKind);
}

// A thumbdrive name carries the series letter as its first character. Elsewhere the letter is the
// first of the last three characters, followed by PG for presets or MR for recordings, e.g.
// "X.APG" gives 'A'.
std::optional<organfile::Series> seriesFor(Location location, FileKind kind,
                                           const QString& fileName) {
    if (fileName.isEmpty()) return std::nullopt;
    if (location == Location::Thumbdrive) return seriesOfLetter(fileName.at(0).toUpper());
    const QString last3 = fileName.right(3).toUpper();
    if (last3.size() != 3) return std::nullopt;
    const QString tail = kind == FileKind::Presets ? QStringLiteral("PG") : QStringLiteral("MR");
    if (last3.mid(1) != tail) return std::nullopt;
    return seriesOfLetter(last3.at(0));
}

// Bank-major order: every number from the series' firstNumber to kLastNumber for bank 0, then bank
// 1, and so on. Positions are 1-based.
std::vector<Slot> slotsOf(const organfile::Series& series, FileKind kind) {
    std::vector<Slot> all;
    const QString letter(QLatin1Char(series.letter));
    for (int bank = 0; bank < organfile::kBankCount; ++bank)
        for (int number = series.firstNumber; number <= organfile::kLastNumber; ++number) {
            Slot s;
            s.bankIndex = bank;
            s.number = number;
            s.id = organfile::slotName(bank, number);
            s.position = organfile::presetNamePosition(letter, addressKind(kind), s.id);
            all.push_back(s);
        }
    return all;
}

// The end of the name in the last slot in slotsOf order: a 1-based position, so position − 1 +
// width. It needs at least one slot.
qint64 bytesNeeded(const organfile::Series& series, FileKind kind) {
    const std::vector<Slot> all = slotsOf(series, kind);
    return all.back().position - 1 + series.presetNameWidth;
}

std::vector<Match> scanFile(const QByteArray& content, const organfile::Series& series,
                            FileKind kind, const QByteArray& text, Options options) {
    std::vector<Match> matches;
    const int width = series.presetNameWidth;
    for (const Slot& slot : slotsOf(series, kind)) {
        const qsizetype start = slot.position - 1;
        // A slot whose name runs past the content is skipped, so a short file yields matches only
        // for the slots it holds.
        if (start + width > content.size()) continue;
        const QByteArray name = content.mid(start, width);
        if (!nameMatches(name, text, options)) continue;
        matches.push_back(
            {slot, name,
             content.mid(organfile::kStoredNamePosition - 1, organfile::kStoredNameWriteLength)});
    }
    return matches;
}

// The name is shown upper-cased and trimmed whatever matchCase was, and the offset is the 1-based
// slot position.
QString matchBoxText(const QString& text, const QString& fileName, const Match& match) {
    const bool preset = fileName.right(2).toUpper() == QLatin1String("PG");
    return kQuote + text + kQuote + QStringLiteral(" found in file ") + fileName + kCRCR +
           (preset ? QStringLiteral("Preset Filename: ") : QStringLiteral("Song Filename: ")) +
           cp1252::decode(match.storedName) + kCRLF + QStringLiteral("Preset: ") + match.slot.id +
           kCRLF + QStringLiteral("Name: ") + kQuote +
           cp1252::decode(trimSpaces(upperBytes(match.presetName))) + kQuote + kCRLF +
           QStringLiteral("Offset: ") + QString::number(match.slot.position) + kCRCR +
           QStringLiteral("Continue?");
}

QString foundBoxText(const QString& text, int count) {
    return kQuote + text + kQuote + QStringLiteral(" was found ") + QString::number(count) +
           QStringLiteral(" times.");
}

}  // namespace qzn::presetsearch
