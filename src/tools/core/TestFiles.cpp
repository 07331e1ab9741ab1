/*
 * Plans and writes sets of sample organ files. For each chosen kind, planFiles picks how many
 * files to make and which numbers they get, drawing from a RandomDraw. Each file's bytes are the
 * series header, an eight-byte random name and the kind's text. makeNewFolder creates a fresh
 * folder under a random serial name, and writeFile puts each planned file there, first under a
 * temporary name and then by a rename.
 */
#include "tools/core/TestFiles.h"

#include <QFile>
#include <QSet>
#include <cerrno>
#include <cmath>
#include <random>

#include "platform/files/core/SafeFileOps.h"
#include "platform/text/core/RuntimeError.h"
#include "thumbdrive/core/OrganFile.h"

namespace qzn::testfiles {

namespace {

constexpr char kConsonants[] = "BCDFGHJKLMNPQRSTVWXYZ";
constexpr int kConsonantCount = 21;
constexpr char kVowels[] = "AEIOU";
constexpr int kVowelCount = 5;

// Draws that a rule repeats until it likes the result stop here and take a value the rule
// likes, so that no source of numbers can keep a run going for ever.
constexpr int kMaxRedraws = 1000;
constexpr int kMaxFolderDraws = 1000;

constexpr int kMaxQuantity = 999;

const QString kTemporaryPrefix = QStringLiteral(".~qzn-testfile-");

// Int(scale * r + offset): the largest whole number not above it.
int drawInt(const RandomDraw& draw, double scale, double offset) {
    // With scale 10 and offset 0 this gives 0 to 9, and with scale 100 and offset 1 it gives 1 to
    // 100, for draws below 1.
    return static_cast<int>(std::floor(scale * draw() + offset));
}

[[noreturn]] void failErrno(int e) { throw RuntimeError::fromErrno(e, true); }

int quantityOf(int kindIndex, const Choices& choices, const RandomDraw& draw) {
    const Kind& kind = kKinds[static_cast<size_t>(kindIndex)];
    // A fixed quantity is only capped by the kind's limit, when the kind has one.
    if (!choices.randomQuantity) {
        if (kind.quantityLimit > 0) return std::min(choices.quantity, kind.quantityLimit);
        return choices.quantity;
    }
    // A quantity of 50 draws a number from 1 to 50; for a kind with its own numbers and a limit of
    // 40, draws above 40 are made again, and the cap below takes whatever remains.
    int q = drawInt(draw, choices.quantity, 1);
    if (kind.quantityLimit > 0 && kind.ownNumbers)
        for (int tries = 0; q > kind.quantityLimit && tries < kMaxRedraws; ++tries)
            q = drawInt(draw, choices.quantity, 1);
    if (kind.quantityLimit > 0) q = std::min(q, kind.quantityLimit);
    return q;
}

int lowestFree(const QSet<int>& used) {
    int n = 1;
    while (used.contains(n)) ++n;
    return n;
}

int numberOf(const Kind& kind, int k, const Choices& choices, const RandomDraw& draw,
             const QSet<int>& used) {
    // A full list numbers the files 1, 2, 3 and so on in order; otherwise a number from 1 to the
    // kind's range is drawn.
    int n = choices.fullList ? k : drawInt(draw, kind.numberRange, 1);
    if (!kind.ownNumbers) return n;
    for (int tries = 0; used.contains(n) && tries < kMaxRedraws; ++tries)
        n = drawInt(draw, kind.numberRange, 1);
    // When the redraws run out on a taken number, the lowest free number is used instead, so
    // numbers within a kind with its own numbers stay distinct.
    return used.contains(n) ? lowestFree(used) : n;
}

}  // namespace

const std::array<Kind, 6> kKinds = {{
    {"SUPSET", 2, ".LPG", 'S', "Preset ", 40, 40, true},
    {"APSET", 3, ".LPG", 'A', "Preset ", 250, 0, false},
    {"EPSET", 3, ".EPG", 'E', "Preset ", 250, 0, false},
    {"SUSONG", 2, ".LMR", 'S', "Song   ", 40, 40, false},
    {"ASONG", 3, ".LMR", 'A', "Song   ", 250, 0, false},
    {"ESONG", 3, ".EMR", 'E', "Song   ", 250, 0, false},
}};

RandomDraw seededDraw(std::uint64_t seed) {
    // The engine is shared, so every copy of the returned draw advances one sequence, and the same
    // seed gives the same numbers on each run.
    auto engine = std::make_shared<std::mt19937_64>(seed);
    return [engine] { return std::generate_canonical<double, 53>(*engine); };
}

std::optional<int> parseQuantity(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    const double whole = std::floor(value);
    if (whole < 0 || whole > kMaxQuantity) return std::nullopt;
    return static_cast<int>(whole);
}

QString randomSerial(const RandomDraw& draw) {
    QString serial(8, u'.');
    for (QChar& c : serial) {
        // d runs from 1 to 100: below 50 gives a digit, above 50 a letter from A to F, and exactly
        // 50 leaves the point in place.
        const int d = drawInt(draw, 100, 1);
        if (d < 50)
            c = QChar(u'0' + drawInt(draw, 10, 0));
        else if (d > 50)
            c = QChar(drawInt(draw, 6, 65));
    }
    return serial;
}

QByteArray randomName(const RandomDraw& draw) {
    QByteArray name;
    for (int i = 0; i < 5; ++i)
        name.append(i % 2 == 0 ? kConsonants[drawInt(draw, kConsonantCount, 0)]
                               : kVowels[drawInt(draw, kVowelCount, 0)]);
    // Five letters, alternating consonant and vowel, plus "'s " make eight bytes, as in "BAKOF's
    // ".
    return name + "'s ";
}

QString fileName(const Kind& kind, int number) {
    // The number is padded with zeros to the kind's digit count: 7 with two digits becomes "07".
    return QLatin1String(kind.prefix) + QString::number(number).rightJustified(kind.digits, u'0') +
           QLatin1String(kind.extension);
}

QByteArray fileBytes(const Kind& kind, const QByteArray& name8) {
    QByteArray bytes = organfile::headerBytes(*organfile::seriesOf(QString(QChar(kind.series))));
    bytes += name8;
    bytes += kind.text;
    bytes += "   \r\n";
    return bytes;
}

std::vector<PlannedFile> planFiles(const Choices& choices, const RandomDraw& draw) {
    std::vector<PlannedFile> files;
    for (int i = 0; i < static_cast<int>(kKinds.size()); ++i) {
        const Kind& kind = kKinds[static_cast<size_t>(i)];
        // The quantity is worked out before the kind's choice is checked, so each kind uses its
        // quantity draw whether or not it is chosen.
        const int quantity = quantityOf(i, choices, draw);
        if (!choices.kinds[static_cast<size_t>(i)]) continue;
        QSet<int> used;
        for (int k = 1; k <= quantity; ++k) {
            const int number = numberOf(kind, k, choices, draw, used);
            used.insert(number);
            files.push_back({fileName(kind, number), fileBytes(kind, randomName(draw))});
        }
    }
    return files;
}

QString makeNewFolder(const QString& parent, const RandomDraw& draw, FileSystem& names,
                      FileSystem& fs) {
    for (int tries = 0; tries < kMaxFolderDraws; ++tries) {
        const QString name = QLatin1String(kFolderPrefix) + randomSerial(draw);
        // A name that the names file system reports as taken is skipped without any attempt to
        // create it.
        if (nameTaken(parent, name, names)) continue;
        const QString path = parent + u'/' + name;
        if (fs.mkdirAt(AT_FDCWD, QFile::encodeName(path).constData(), 0777) == 0) return path;
        // EEXIST means another entry took the name after the check, so a new serial is drawn;
        // after kMaxFolderDraws tries FileAlreadyExists is thrown.
        if (errno != EEXIST) failErrno(errno);
    }
    throw RuntimeError(Err::FileAlreadyExists);
}

void writeFile(const QString& folder, const PlannedFile& file, FileSystem& fs) {
    const Fd dir(fs.openAt(AT_FDCWD, QFile::encodeName(folder).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid()) failErrno(errno);
    // The bytes go under the temporary name first, and only a file that has been fully written and
    // closed is renamed to the target.
    const QByteArray temporary = QFile::encodeName(kTemporaryPrefix + file.name);
    const QByteArray target = QFile::encodeName(file.name);

    Fd fd(
        fs.openAt(dir.get(), temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd.valid()) failErrno(errno);
    auto removeTemporary = [&] {
        // errno is kept across the unlink, so the error reported afterwards is the one from the
        // step that failed.
        const int saved = errno;
        fs.unlinkAt(dir.get(), temporary.constData(), 0);
        errno = saved;
    };
    try {
        writeAll(fd.get(), file.bytes.constData(), file.bytes.size(), fs);
    } catch (...) {
        fd.reset();
        removeTemporary();
        throw;
    }
    if (const int e = fd.close(fs)) {
        removeTemporary();
        failErrno(e);
    }
    if (fs.rename(dir.get(), temporary.constData(), dir.get(), target.constData()) != 0) {
        const int e = errno;
        removeTemporary();
        failErrno(e);
    }
}

// A temporary that writeFile left behind carries the target's name after this prefix.
bool isTemporaryName(const QString& name) { return name.startsWith(kTemporaryPrefix); }

}  // namespace qzn::testfiles
