/*
 * Classifies a listed file by its list and name, maps it to an organ series, and lays out where
 * that series keeps its stored name and its preset names as 0-based offsets with fixed widths.
 * fieldText turns a field's bytes into a box's text, and fieldBytes turns a box's text back into
 * bytes of exactly the field's width.
 */
#include "tools/core/PresetNames.h"

#include "platform/text/core/Cp1252.h"
#include "platform/text/core/TextUtil.h"

namespace qzn::presetnames {

namespace {

QString firstLetter(const QString& name) { return name.left(1).toUpper(); }
QString lastThree(const QString& name) { return name.right(3).toUpper(); }
QString extensionOf(const QString& name) {
    // Takes the text after the last point: "a.b.lpg" gives "LPG", and a name without a point gives
    // an empty string.
    const qsizetype point = name.lastIndexOf(u'.');
    return point < 0 ? QString() : name.mid(point + 1).toUpper();
}

QString decodedUpToNul(const QByteArray& bytes) {
    // The cut is made on the bytes, before they are decoded.
    const qsizetype nul = bytes.indexOf('\0');
    return cp1252::decode(nul < 0 ? bytes : bytes.left(nul));
}

}  // namespace

QString seriesCode(const QString& listName, const QString& fileName) {
    if (listName == QLatin1String("flbUSB")) return firstLetter(fileName);
    if (listName != QLatin1String("flbDocs")) return QString();
    // "SONG1.LPG" in flbDocs gives "LPG", so its code becomes "S"; "X.EPG" keeps "EPG".
    const QString code = lastThree(fileName);
    if (code == QLatin1String("LPG") || code == QLatin1String("LMR")) return firstLetter(fileName);
    return code;
}

std::optional<organfile::Series> seriesOfCode(const QString& code) {
    if (code == QLatin1String("SPG")) return organfile::seriesOf(QStringLiteral("S"));
    if (code == QLatin1String("APG")) return organfile::seriesOf(QStringLiteral("A"));
    if (code == QLatin1String("EPG")) return organfile::seriesOf(QStringLiteral("E"));
    return organfile::seriesOf(code);
}

bool isEditablePresetFile(const QString& listName, const QString& fileName,
                          const QByteArray& content) {
    const QString extension = extensionOf(fileName);
    const QString letter = firstLetter(fileName);
    const bool sOrA = letter == QLatin1String("S") || letter == QLatin1String("A");
    bool presetName = false;
    if (listName == QLatin1String("flbUSB"))
        presetName = (extension == QLatin1String("LPG") && sOrA) ||
                     (extension == QLatin1String("EPG") && letter == QLatin1String("E"));
    else if (listName == QLatin1String("flbDocs"))
        presetName = extension == QLatin1String("SPG") || extension == QLatin1String("APG") ||
                     extension == QLatin1String("EPG") ||
                     (extension == QLatin1String("LPG") && sOrA);
    if (!presetName) return false;
    // Only the first line, up to the first carriage return, is searched, and magicPosition must
    // report a position above 0 within it.
    const qsizetype lineEnd = content.indexOf('\r');
    return organfile::magicPosition(lineEnd < 0 ? content : content.left(lineEnd)) > 0;
}

Field storedNameField() {
    // The 1-based position becomes a 0-based offset.
    return {kStoredNameBox, organfile::kStoredNamePosition - 1, kStoredNameWidth};
}

std::vector<Field> presetFields(const organfile::Series& series) {
    std::vector<Field> fields;
    const QString letter = QString(QLatin1Char(series.letter));
    for (int bank = 0; bank < organfile::kBankCount; ++bank)
        for (int number = series.firstNumber; number <= organfile::kLastNumber; ++number) {
            const std::int32_t position = organfile::presetNamePosition(
                letter, QLatin1String(organfile::kPresetKind), organfile::slotName(bank, number));
            // Bank index 2 and number 7 give box 307; the 1-based position from
            // presetNamePosition, less one, is the offset.
            fields.push_back({100 * (bank + 1) + number, position - 1, series.presetNameWidth});
        }
    return fields;
}

std::optional<QString> fieldText(const QByteArray& content, const Field& field) {
    // With 110 bytes of content, a field at offset 100 with width 16 gives nothing.
    if (field.offset + field.width > content.size()) return std::nullopt;
    return trimmedSpaces(decodedUpToNul(content.mid(field.offset, field.width)));
}

QString storedNameRead(const QByteArray& content) {
    return decodedUpToNul(
        content.mid(organfile::kStoredNamePosition - 1, organfile::kStoredNameLength));
}

bool encodable(const QString& text) {
    for (const QChar c : text)
        if (cp1252::encodeChar(c) < 0) return false;
    return true;
}

std::optional<QByteArray> fieldBytes(const QString& text, int width) {
    // Each encodable character takes one byte, so the length check on characters also bounds the
    // bytes; leftJustified only pads, so "ABC" at width 5 becomes "ABC  ".
    if (text.size() > width || !encodable(text)) return std::nullopt;
    return cp1252::encode(text).leftJustified(width, ' ');
}

}  // namespace qzn::presetnames
