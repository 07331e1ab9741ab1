/*
 * Reads and builds the first-line text of organ sequence files. It finds the series a name belongs
 * to, reads the stored name and version from the first line, and places preset and recording names
 * by byte position. kSeries holds the three known series, and seriesOf is the only lookup into it;
 * presetNamePosition uses a series' bases and record length to place a slot. Text from files is
 * decoded as CP-1252.
 */
#include "thumbdrive/core/OrganFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QRegularExpression>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/files/core/SafeFileOps.h"
#include "platform/text/core/Cp1252.h"
#include "platform/text/core/Rounding.h"
#include "platform/text/core/RuntimeError.h"
#include "platform/text/core/TextUtil.h"

namespace qzn::organfile {

namespace {

constexpr std::array<Series, 3> kSeries = {{
    {'S', 596, 2220, 1, 50, 15, 2},
    {'A', 610, 2247, 0, 55, 16, 3},
    {'E', 624, 2275, 0, 55, 16, 4},
}};

QString lastComponent(const QString& path) { return path.mid(path.lastIndexOf(u'/') + 1); }

// The leading number of a text the way the organ tools' slot texts were always read:
// blanks anywhere are skipped, reading stops at the first character that cannot continue
// the number, and no number at all is 0.
double leadingNumber(const QString& text) {
    QString compact;
    for (QChar c : text)
        if (c != u' ' && c != u'\t' && c != u'\n') compact.append(c);
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eEdD][+-]?\\d+)?"));
    const QRegularExpressionMatch m = number.match(compact);
    if (!m.hasMatch()) return 0.0;
    QString digits = m.captured(0);
    // Once blanks are gone, "1 2x" reads 12, and "3d2" reads 300 after the d exponent becomes e.
    digits.replace(u'd', u'e').replace(u'D', u'e');
    return digits.toDouble();
}

// A short text read as a single-precision number, as the version field is written.
std::optional<float> singleFromText(const QString& text) {
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    const QString trimmed = trimmedSpaces(text);
    // The whole trimmed text must be the number: "3.0" passes, while "3.0x" and a d exponent do
    // not.
    if (!number.match(trimmed).hasMatch()) return std::nullopt;
    const double value = trimmed.toDouble();
    // Values a float cannot hold are refused rather than turned into infinity.
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
        return std::nullopt;
    return static_cast<float>(value);
}

// The shortest text of a single-precision number: at most seven significant digits.
QString singleText(float value) {
    // 2.0 prints as "2" and 0.00001 as "1E-05".
    return QString::number(static_cast<double>(value), 'g', 7).replace(u'e', u'E');
}

}  // namespace

std::optional<Series> seriesOf(const QString& seriesLetter) {
    // Exactly one character, compared case-sensitively, so "s" and "SA" match nothing.
    for (const Series& s : kSeries)
        if (seriesLetter.size() == 1 && seriesLetter.at(0) == QLatin1Char(s.letter)) return s;
    return std::nullopt;
}

QString seriesLetterOfOrganName(const QString& fileName) {
    return lastComponent(fileName).left(1).toUpper();
}

QString seriesLetterOfComputerName(const QString& fileName) {
    const QString name = lastComponent(fileName);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0) return QString();
    // The first letter of the extension: "Song.a01" gives "A", and no dot or a trailing dot gives
    // an empty text.
    return name.mid(dot + 1, 1).toUpper();
}

QString slotName(int bankIndex, int number) {
    return QChar(u'A' + bankIndex) + QString::number(number);
}

QByteArray headerBytes(const Series& series) {
    QByteArray bytes;
    for (unsigned char b : kHeaderLeadBytes) bytes.append(static_cast<char>(b));
    bytes.append("    S\\      ");
    bytes.append(kMagic);
    bytes.append(" SEQ Ver");
    // A single digit: versionDigit 3 ends the header with "Ver3.0".
    bytes.append(static_cast<char>('0' + series.versionDigit));
    bytes.append(".0");
    return bytes;
}

QByteArray readFirstLine(const QString& path, FileSystem& fs) {
    const UserFile file = openUserFileForRead(path, NonPlainFile::Refuse, fs);

    QByteArray line;
    char buffer[4096];
    bool readAnything = false;
    for (;;) {
        const ssize_t n = fs.read(file.fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            // An interrupted read is retried; any other failure throws with its errno.
            if (errno == EINTR) continue;
            throw RuntimeError::fromErrno(errno);
        }
        if (n == 0) break;
        readAnything = true;
        // The line ends at the first carriage return; a file without one gives its whole content.
        const void* cr = std::memchr(buffer, '\r', static_cast<size_t>(n));
        if (cr) {
            line.append(buffer, static_cast<const char*>(cr) - buffer);
            break;
        }
        line.append(buffer, n);
    }
    // An empty file throws, while a file that starts with a carriage return gives an empty line.
    if (!readAnything) throw RuntimeError(Err::InputPastEndOfFile);
    return line;
}

// 1-based, and 0 when the magic is missing, since indexOf gives -1.
int magicPosition(const QByteArray& line) { return static_cast<int>(line.indexOf(kMagic)) + 1; }

QString storedNameFromLine(const QByteArray& line) {
    const int p = magicPosition(line);
    // Without the magic the name is read from the line's start; with it, from
    // kStoredNameAfterMagic bytes past the magic's first byte.
    const qsizetype start = p == 0 ? 0 : p - 1 + kStoredNameAfterMagic;
    if (start >= line.size()) return QString();
    return trimmedSpaces(cp1252::decode(line.mid(start, kStoredNameLength)));
}

QString fileVersionFromLine(const QByteArray& line) {
    const int p = magicPosition(line);
    if (p == 0) return QString();
    const qsizetype q = line.indexOf("Ver", p - 1);
    if (q < 0) return QString();
    const std::optional<float> value = singleFromText(cp1252::decode(line.mid(q + 3, 3)));
    // A version field that is not a number is an error, unlike a missing magic or "Ver", which
    // gives an empty text.
    if (!value) throw RuntimeError(Err::TypeMismatch);
    return trimmedSpaces(singleText(*value));
}

std::int32_t presetNamePosition(const QString& series, const QString& fileType,
                                const QString& slot) {
    const std::optional<Series> s = seriesOf(series);
    if (!s) return 0;
    int base = 0;
    if (fileType == QLatin1String(kPresetKind))
        base = kPresetBase;
    else if (fileType == QLatin1String(kRecordingKind))
        base = s->recordingBase;
    else
        return 0;
    // Slot "0" is the stored name, at one position for every known series and kind.
    if (slot == QLatin1String("0")) return kStoredNamePosition;
    if (slot.isEmpty()) throw RuntimeError(Err::InvalidProcedureCall);

    // The number after the bank letter goes through leadingNumber, so "B 3" reads as B3 and "Bx"
    // as B0.
    const double n = leadingNumber(slot.mid(1));
    const QChar bank = slot.at(0);
    if (bank < u'A' || bank > u'E') return 0;
    const int b = bank.unicode() - u'A';
    // For "B3", b = 1 and n = 3, giving index 12 where a series numbers from 1 and 14 otherwise.
    // The position is then base plus index times the record length.
    const double index = s->firstNumber == 1 ? 10.0 * b + n - 1.0 : 11.0 * b + n;
    return roundToInt32(base + index * s->recordLength);
}

QString fileSafeName(const QString& storedName) {
    static constexpr std::array<std::pair<char16_t, char16_t>, 9> kSubstitutes = {{
        {u'\\', u'\u00D1'},
        {u'/', u'\u00D8'},
        {u':', u'\u00A8'},
        {u'*', u'\u00A4'},
        {u'?', u'\u00BF'},
        {u'"', u'\u00BA'},
        {u'<', u'\u00AB'},
        {u'>', u'\u00BB'},
        {u'|', u'\u00A6'},
    }};
    QString name = storedName;
    // Each forbidden character gets a look-alike, so "A/B?" becomes "AØB¿"; control characters
    // then become _.
    for (const auto& [forbidden, substitute] : kSubstitutes)
        name.replace(QChar(forbidden), QChar(substitute));
    // Control characters cannot stand in a Windows file name either.
    for (QChar& c : name)
        if (c.unicode() < 0x20) c = u'_';
    return name;
}

}  // namespace qzn::organfile
