#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

#include "thumbdrive/core/OrganFile.h"

// The preset name search: which files of a folder it reads, where their preset names lie,
// when a name matches the search text and what its boxes say. Names and texts are compared
// as bytes of the organ files' code page, so a character never changes its length or
// meaning by being upper-cased.
namespace qzn::presetsearch {

enum class Location { Documents, Thumbdrive };
enum class FileKind { Presets, Recordings };

struct Options {
    bool matchCase = false;
    bool wholeWord = false;
};

// A byte upper-cased in the code page: a-z, the accented small letters and the four small
// letters whose capitals lie in 0x80-0x9F; every other byte (ß and µ too) as it is.
unsigned char upperByte(unsigned char byte);
QByteArray upperBytes(QByteArray bytes);
// Leading and trailing spaces removed; other characters, NUL included, stay.
QByteArray trimSpaces(const QByteArray& bytes);

// The search text as the files' bytes; none when a character lies outside the code page,
// as no name can hold it.
std::optional<QByteArray> textBytes(const QString& text);

// Whether the preset name `name` (untrimmed) matches `text` under `options`.
bool nameMatches(const QByteArray& name, const QByteArray& text, Options options);

// The folder listing's pattern and the kind name CalcAddress takes.
QString listingPattern(FileKind kind);
QString addressKind(FileKind kind);

// The series a listed file is searched as: on the computer by its extension, on the
// thumbdrive by its first letter; none for a file the search skips.
std::optional<organfile::Series> seriesFor(Location location, FileKind kind,
                                           const QString& fileName);

struct Slot {
    int bankIndex = 0;  // 0 for bank A to 4 for bank E
    int number = 0;
    QString id;        // "A0", "C7", "E10"
    int position = 0;  // 1-based, as CalcAddress gives it
};

// The slots of a file in the order they are searched; worked out once for each series and
// kind, as a search meets the same few over and over.
const std::vector<Slot>& slotsOf(const organfile::Series& series, FileKind kind);
// How many bytes from the file's start a search of it needs.
qint64 bytesNeeded(const organfile::Series& series, FileKind kind);

struct Match {
    Slot slot;
    QByteArray presetName;  // as read, untrimmed
    QByteArray storedName;  // the first 15 bytes of the stored name
};

// The matching slots of a file's bytes, in slot order. A slot whose name does not lie wholly
// within `content` is skipped: a short file holds no name there.
std::vector<Match> scanFile(const QByteArray& content, const organfile::Series& series,
                            FileKind kind, const QByteArray& text, Options options);

// The boxes.
inline constexpr char kMatchTitle[] = "MATCH FOUND";
inline constexpr int kMatchStyle = 68;  // Yes and No, information, Yes the default
inline constexpr char kFoundTitle[] = "MATCHES FOUND";
inline constexpr int kFoundStyle = 64;  // OK, information
inline constexpr char kNoneTitle[] = "NO MATCHES";
inline constexpr char kNoneText[] = "Search complete";
inline constexpr int kNoneStyle = 16;  // OK, critical

QString matchBoxText(const QString& text, const QString& fileName, const Match& match);
// The text of the closing "MATCHES FOUND" box.
QString foundBoxText(const QString& text, int count);

}  // namespace qzn::presetsearch
