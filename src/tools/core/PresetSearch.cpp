/*
 * Compares organ-file preset names with a search text as Windows-1252 bytes. seriesFor picks the
 * series of a listed file, and slotsOf lists and caches its name slots with their 1-based
 * positions. scanFile reads each slot's name straight from the file's bytes, upper-casing both
 * sides with upperByte unless the case counts. The Match values it returns feed matchBoxText for
 * each match, and foundBoxText gives the closing total.
 */
#include "tools/core/PresetSearch.h"

#include <QByteArrayView>
#include <map>
#include <tuple>

#include "platform/text/core/Cp1252.h"

namespace qzn::presetsearch {

namespace {

const QString kCRLF = QStringLiteral("\r\n");
const QString kCRCR = QStringLiteral("\r\r");
const QString kQuote = QStringLiteral("\"");

std::optional<organfile::Series> seriesOfLetter(QChar letter) {
    return organfile::seriesOf(QString(letter));
}

// Whether `name` holds `text`, both already in the case they are compared in: anywhere in
// it, or as the whole name once the spaces around both are left out. Neither is copied.
bool holds(QByteArrayView name, QByteArrayView text, bool wholeWord) {
    // Without whole word, an empty text matches every name.
    if (!wholeWord) return text.isEmpty() || name.contains(text);
    // Trims the views in place; only spaces go and NUL bytes stay, so "  ORGAN " equals "ORGAN".
    const auto trimmed = [](QByteArrayView v) {
        while (!v.isEmpty() && v.front() == ' ') v = v.sliced(1);
        while (!v.isEmpty() && v.back() == ' ') v.chop(1);
        return v;
    };
    return trimmed(name) == trimmed(text);
}

}  // namespace

unsigned char upperByte(unsigned char byte) {
    // 'a' (0x61) becomes 'A' (0x41); the 0xE0-0xFE range moves down by the same 0x20.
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

QByteArray trimSpaces(const QByteArray& bytes) {
    // An all-space array brings first up to last and so gives an empty result.
    qsizetype first = 0;
    qsizetype last = bytes.size();
    while (first < last && bytes.at(first) == ' ') ++first;
    while (last > first && bytes.at(last - 1) == ' ') --last;
    return bytes.mid(first, last - first);
}

// One byte per character, so the result is as long as the text; the first character that cannot be
// mapped gives nothing at all.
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

bool nameMatches(const QByteArray& name, const QByteArray& text, Options options) {
    // Both sides are upper-cased the same way, byte for byte, so their lengths do not change.
    const QByteArray n = options.matchCase ? name : upperBytes(name);
    const QByteArray t = options.matchCase ? text : upperBytes(text);
    return holds(n, t, options.wholeWord);
}

QString listingPattern(FileKind kind) {
    // The ? stands for the series letter before "pg" or "mr".
    return kind == FileKind::Presets ? QStringLiteral("*.?pg") : QStringLiteral("*.?mr");
}

QString addressKind(FileKind kind) {
    return QLatin1String(kind == FileKind::Presets ? organfile::kPresetKind
                                                   : organfile::kRecordingKind);
}

std::optional<organfile::Series> seriesFor(Location location, FileKind kind,
                                           const QString& fileName) {
    if (fileName.isEmpty()) return std::nullopt;
    // On the thumbdrive only the first letter counts: "SONG.LPG" is searched as series S.
    if (location == Location::Thumbdrive) return seriesOfLetter(fileName.at(0).toUpper());
    const QString last3 = fileName.right(3).toUpper();
    // right(3) of a shorter name is shorter, so a name such as "PG" is skipped.
    if (last3.size() != 3) return std::nullopt;
    const QString tail = kind == FileKind::Presets ? QStringLiteral("PG") : QStringLiteral("MR");
    // For presets, "X.APG" has the tail "PG" and is read as series A.
    if (last3.mid(1) != tail) return std::nullopt;
    return seriesOfLetter(last3.at(0));
}

namespace {

std::vector<Slot> makeSlots(const organfile::Series& series, FileKind kind) {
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

}  // namespace

const std::vector<Slot>& slotsOf(const organfile::Series& series, FileKind kind) {
    // Only ever touched from the thread that runs the search.
    thread_local std::map<std::tuple<char, int, FileKind>, std::vector<Slot>> made;
    const auto key = std::make_tuple(series.letter, series.firstNumber, kind);
    auto found = made.find(key);
    if (found == made.end()) found = made.emplace(key, makeSlots(series, kind)).first;
    return found->second;
}

qint64 bytesNeeded(const organfile::Series& series, FileKind kind) {
    // The end offset of the last slot's name: a last position of 1001 with a width of 16 needs
    // 1016 bytes.
    return slotsOf(series, kind).back().position - 1 + series.presetNameWidth;
}

std::vector<Match> scanFile(const QByteArray& content, const organfile::Series& series,
                            FileKind kind, const QByteArray& text, Options options) {
    std::vector<Match> matches;
    const int width = series.presetNameWidth;
    // The text is upper-cased once here, not once per slot.
    const QByteArray wanted = options.matchCase ? text : upperBytes(text);
    // Each name is compared in a buffer of its own width, upper-cased there when the case
    // does not count.
    QByteArray name(width, '\0');
    for (const Slot& slot : slotsOf(series, kind)) {
        const qsizetype start = slot.position - 1;
        if (start + width > content.size()) continue;
        const char* from = content.constData() + start;
        char* to = name.data();
        for (int i = 0; i < width; ++i)
            to[i] = options.matchCase
                        ? from[i]
                        : static_cast<char>(upperByte(static_cast<unsigned char>(from[i])));
        if (!holds(name, wanted, options.wholeWord)) continue;
        matches.push_back(
            {slot, content.mid(start, width),
             content.mid(organfile::kStoredNamePosition - 1, organfile::kStoredNameWriteLength)});
    }
    return matches;
}

QString matchBoxText(const QString& text, const QString& fileName, const Match& match) {
    // Picks the label by the file name's last two letters: "X.LPG" counts as a preset, "X.LMR" as
    // a song.
    const bool preset = fileName.right(2).toUpper() == QLatin1String("PG");
    // The name is shown upper-cased and trimmed whatever the case option was, and the offset shown
    // is the 1-based position.
    return kQuote + text + kQuote + QStringLiteral(" found in file ") + fileName + kCRCR +
           (preset ? QStringLiteral("Preset Filename: ") : QStringLiteral("Song Filename: ")) +
           cp1252::decode(match.storedName) + kCRLF + QStringLiteral("Preset: ") + match.slot.id +
           kCRLF + QStringLiteral("Name: ") + kQuote +
           cp1252::decode(trimSpaces(upperBytes(match.presetName))) + kQuote + kCRLF +
           QStringLiteral("Offset: ") + QString::number(match.slot.position) + kCRCR +
           QStringLiteral("Continue?");
}

QString foundBoxText(const QString& text, int count) {
    // For the text Bach and a count of 3 this gives "Bach" was found 3 times.
    return kQuote + text + kQuote + QStringLiteral(" was found ") + QString::number(count) +
           QStringLiteral(" times.");
}

}  // namespace qzn::presetsearch
