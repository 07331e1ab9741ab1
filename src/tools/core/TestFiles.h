#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/files/core/FileSystem.h"

// The developers' test files: small files with an organ file's first line under the organ's
// numbered names, made in a new folder of their own. The choices and the draws fix every
// name and byte; writing puts each file in place whole.
namespace qzn::testfiles {

// One draw of a uniform number in [0, 1). A run takes all its draws from one source.
using RandomDraw = std::function<double()>;
// The run time's generator started from `seed`.
RandomDraw seededDraw(std::uint64_t seed);

struct Kind {
    const char* prefix;
    int digits;             // the number's width, zero-padded; a wider number in full
    const char* extension;  // with its point
    char series;            // the header's series: S, A or E
    const char* text;       // 7 characters behind the random name
    int numberRange;        // random file numbers run from 1 to this
    int quantityLimit;      // 0: none
    bool ownNumbers;        // a number already used is drawn again
};

// The six kinds in the order they are made.
extern const std::array<Kind, 6> kKinds;

struct Choices {
    std::array<bool, 6> kinds{true, true, true, true, true, true};
    int quantity = 250;
    bool randomQuantity = false;
    bool fullList = false;
};

// The quantity's whole part when it lies from 0 to 999; none for any other text.
std::optional<int> parseQuantity(const QString& text);

// Eight characters, each a digit, a letter A to F or (rarely) a point.
QString randomSerial(const RandomDraw& draw);
// Five letters, consonant and vowel in turn, and "'s ": 8 characters.
QByteArray randomName(const RandomDraw& draw);

inline constexpr char kFolderPrefix[] = "FAKEPRFILES - ";
inline constexpr int kFileLength = 52;

QString fileName(const Kind& kind, int number);
// The organ header, the name, the kind's text, three spaces, CR and LF.
QByteArray fileBytes(const Kind& kind, const QByteArray& name8);

struct PlannedFile {
    QString name;
    QByteArray bytes;
};

// Every file a run writes, in order; a name repeated within a kind that does not keep its
// numbers apart is written again.
std::vector<PlannedFile> planFiles(const Choices& choices, const RandomDraw& draw);

// Draws serials until a folder "FAKEPRFILES - <serial>" can be made new in `parent` (no entry
// of that name in any letter case, as `names` lists them) and makes it through `fs`; gives
// its path. Fails with "File already exists" (58) when no free serial turns up, or by the
// errno of the failing call.
QString makeNewFolder(const QString& parent, const RandomDraw& draw, FileSystem& names,
                      FileSystem& fs);

// Writes `file` into `folder` through a temporary that is closed and renamed into place, so
// that no partial file ever stands under the real name; on a failure the temporary is removed
// and the errno thrown. The data reach the disk with the run's one write-out of the volume
// (syncVolume), not file by file.
void writeFile(const QString& folder, const PlannedFile& file, FileSystem& fs);
// True for the names writeFile gives its temporaries.
bool isTemporaryName(const QString& name);

}  // namespace qzn::testfiles
