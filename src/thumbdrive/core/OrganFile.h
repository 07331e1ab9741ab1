#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

// The organ's preset and recording files: where the file's own name, its format version
// and the preset names lie, and how a stored name becomes a usable file name. Plain logic
// shared by the main window, the file commands, the preset-name editor and the viewer.
namespace qzn {
class FileSystem;
}

namespace qzn::organfile {

// ---- First line and header (1-based positions) ------------------------------------------

inline constexpr int kHeaderLength = 32;
inline constexpr char kMagic[] = "QORIN";
inline constexpr int kMagicLength = 5;
// Where the organ's own header carries the magic word; readers search for it instead.
inline constexpr int kMagicPosition = 17;
// The stored name begins this many characters after the magic word's first character.
inline constexpr int kStoredNameAfterMagic = 16;
inline constexpr int kStoredNamePosition = kMagicPosition + kStoredNameAfterMagic;  // 33
// The stored name is read as 16 characters (33 to 48) but written as 15 (33 to 47).
inline constexpr int kStoredNameLength = 16;
inline constexpr int kStoredNameWriteLength = 15;
inline constexpr std::array<unsigned char, 4> kHeaderLeadBytes = {0x5A, 0xA5, 0x16, 0x5F};

// ---- Series ---------------------------------------------------------------------------

// What a series letter fixes inside its files.
struct Series {
    char letter;          // 'S', 'A' or 'E'
    int recordLength;     // bytes from one preset name to the next
    int recordingBase;    // position of the first preset name in a recording file
    int firstNumber;      // preset numbers run from here to 10 in each bank
    int namesPerFile;     // 50 or 55
    int presetNameWidth;  // characters of one preset name
    int versionDigit;     // the header's "Ver<digit>.0"
};

inline constexpr int kPresetBase = 1027;  // first preset name in a preset file, every series
inline constexpr int kBankCount = 5;      // banks A to E
inline constexpr int kLastNumber = 10;
inline constexpr char kPresetKind[] = "PRESET";
inline constexpr char kRecordingKind[] = "RECORDING";

// The series of an exact upper-case letter "S", "A" or "E"; none for anything else.
std::optional<Series> seriesOf(const QString& seriesLetter);

// The series letter of a numbered name on the thumbdrive ("SUPSET0001.LPG" -> "S"): the
// name's first letter, upper-cased. A path is reduced to its last component.
QString seriesLetterOfOrganName(const QString& fileName);
// The series letter of a computer-side name ("Organ Pipes.APG" -> "A"): the first letter
// of the extension, upper-cased; "" without an extension. ".LPG" and ".LMR" give "L",
// which names no series.
QString seriesLetterOfComputerName(const QString& fileName);

// The slot text of bank index 0..4 and a number ("A1", "C0", "E10").
QString slotName(int bankIndex, int number);

// The 32 header bytes as the developer test files carry them, for series S, A or E.
QByteArray headerBytes(const Series& series);

// ---- Readers --------------------------------------------------------------------------

// The file's first line as raw bytes: everything before the first carriage return (a
// carriage return followed by a line feed ends it too). Reads no further than that.
// Throws RuntimeError: 53/76 missing, 70 not permitted, 75 a folder or anything else that
// is not a plain file (never waited on), 62 an empty file.
QByteArray readFirstLine(const QString& path, FileSystem& fs);

// 1-based position of the magic word in a first line, 0 when absent.
int magicPosition(const QByteArray& line);

// The stored name: 16 characters counted from the magic word, or the line's first 16
// without it; spaces trimmed at both ends.
QString storedNameFromLine(const QByteArray& line);

// The format version behind "Ver" as its shortest number text ("2.0" -> "2"); "" for a
// line without the magic word or without "Ver" behind it. Throws RuntimeError 13 when
// the three characters behind "Ver" are no number.
QString fileVersionFromLine(const QByteArray& line);

// ---- Positions and names --------------------------------------------------------------

// 1-based byte position of a preset name (or, for slot "0", the stored name) for series
// "S"/"A"/"E", kind "PRESET"/"RECORDING" and a slot such as "A1"; 0 when the arguments
// name nothing. No range check: "A11" of an A file equals "B0". Throws RuntimeError 5 for
// an empty slot, 6 when the position does not fit 32 bits.
std::int32_t presetNamePosition(const QString& series, const QString& fileType,
                                const QString& slot);

// A stored name made usable as a file name: the nine characters Windows forbids become
// look-alike Latin-1 letters, control characters become "_".
QString fileSafeName(const QString& storedName);

}  // namespace qzn::organfile
