/*
 * Loads a text file of drive lines into the FakeDriveSystem table and writes label and format
 * changes back into it. parseFakeHardware keeps each line's raw bytes and the line ending, and for
 * each valid drive line it records the FakeDrive together with the character spans of its file
 * system, label and serial. FileFakeDriveSystem watches the file and its folder through a 100 ms
 * settle timer, backed by a one-second poll, and re-reads only when the bytes change. apply then
 * unplugs, updates or adds drives quietly and announces the difference. setLabel and format
 * re-read the file first, replace only the spans on the drive's own line, save with QSaveFile and
 * reload, so the table follows what was written.
 */
#include "platform/drives/FileFakeDriveSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>
#include <QtGlobal>
#include <algorithm>
#include <cerrno>

#include "platform/drives/core/DriveText.h"

namespace qzn {

namespace {

struct Token {
    // For a quoted token, text excludes the quotes but start and length include them, so a rewrite
    // replaces the quotes as well.
    QString text;
    qsizetype start = 0;
    qsizetype length = 0;
    bool quoted = false;
};

// Splits a line at blanks; a token in double quotes may hold blanks. Empty on success,
// else what is wrong.
QString tokenize(const QString& line, QList<Token>& tokens) {
    qsizetype i = 0;
    while (i < line.size()) {
        if (line.at(i).isSpace()) {
            ++i;
            continue;
        }
        Token t;
        t.start = i;
        // A quote opens a token only at its start, and text right after the closing quote begins a
        // new token, e.g. "a"b gives "a" and b.
        if (line.at(i) == u'"') {
            const qsizetype close = line.indexOf(u'"', i + 1);
            if (close < 0) return QStringLiteral("a double quote is not closed");
            t.text = line.mid(i + 1, close - i - 1);
            t.quoted = true;
            i = close + 1;
        } else {
            while (i < line.size() && !line.at(i).isSpace()) ++i;
            t.text = line.mid(t.start, i - t.start);
        }
        // Example: in E: removable FAT32 "MY STICK" the label token starts at the quote and has
        // length 10.
        t.length = i - t.start;
        tokens << t;
    }
    return QString();
}

std::optional<DriveKind> kindFromWord(const QString& word) {
    // Kinds are matched ignoring case.
    const QString w = word.toLower();
    if (w == QLatin1String("removable")) return DriveKind::Removable;
    if (w == QLatin1String("fixed")) return DriveKind::Fixed;
    if (w == QLatin1String("remote")) return DriveKind::Remote;
    if (w == QLatin1String("cdrom")) return DriveKind::CdRom;
    if (w == QLatin1String("ramdisk")) return DriveKind::RamDisk;
    return std::nullopt;
}

// One drive line; empty on success, else what is wrong.
QString parseLine(const QString& line, const QString& baseFolder, FakeHardwareLine& out) {
    QList<Token> t;
    if (QString wrong = tokenize(line, t); !wrong.isEmpty()) return wrong;
    if (t.size() < 6 || t.size() > 7)
        return QStringLiteral(
            "expected: letter kind file-system \"label\" serial folder [nomedia]");

    QString letterText = t[0].text;
    // Both "e:" and "e" are accepted, and the letter is normalised by driveLetterOf.
    if (letterText.endsWith(u':')) letterText.chop(1);
    const QChar letter = letterText.size() == 1 ? driveLetterOf(letterText.at(0)) : QChar();
    if (letter.isNull()) return QStringLiteral("\"%1\" is no drive letter").arg(t[0].text);
    // C: is reported before the A:/B: check, so each gets its own message.
    if (letter == u'C') return QStringLiteral("C: is always the root file system");
    if (letter < u'D') return QStringLiteral("A: and B: are never used");
    FakeDrive& d = out.drive;
    d.letter = letter;

    const auto kind = kindFromWord(t[1].text);
    if (!kind) return QStringLiteral("unknown kind \"%1\"").arg(t[1].text);
    d.kind = *kind;

    // Only the text is compared, so a quoted "-" also means no file system.
    d.fileSystem = t[2].text == QLatin1String("-") ? QString() : t[2].text;

    if (!t[3].quoted) return QStringLiteral("the label must stand in double quotes");
    d.label = t[3].text;
    // The spans are stored before the serial and folder checks, but a line with a problem is
    // dropped by the caller.
    out.fileSystem = {t[2].start, t[2].length};
    out.label = {t[3].start, t[3].length};
    out.serial = {t[4].start, t[4].length};

    if (t[4].text == QLatin1String("-")) {
        d.serial = 0;
        d.serialKnown = false;
    } else {
        bool ok = false;
        // The serial is read as hexadecimal, e.g. "1a2b3c4d" gives 0x1A2B3C4D; more than 8 digits
        // or a leading '+' is refused.
        d.serial = t[4].text.toUInt(&ok, 16);
        if (!ok || t[4].text.size() > 8 || t[4].text.startsWith(u'+'))
            return QStringLiteral("the serial \"%1\" is not 1 to 8 hexadecimal digits")
                .arg(t[4].text);
        d.serialKnown = true;
    }

    // An unquoted "-" means no folder; a quoted "-" is a folder named "-".
    if (t[5].text == QLatin1String("-") && !t[5].quoted) {
        d.folder.clear();
    } else {
        // Relative folders resolve against the file's own folder, e.g. "sticks/e" next to
        // "/home/user/hw/drives.txt" becomes "/home/user/hw/sticks/e".
        d.folder = QDir::cleanPath(QDir(baseFolder).absoluteFilePath(t[5].text));
        const QFileInfo folder(d.folder);
        if (!folder.exists())
            return QStringLiteral("the folder \"%1\" does not exist").arg(d.folder);
        if (!folder.isDir()) return QStringLiteral("\"%1\" is not a folder").arg(d.folder);
    }

    d.mediaPresent = true;
    // An optional seventh token "nomedia", in any case, marks an empty slot.
    if (t.size() == 7) {
        if (t[6].text.compare(QLatin1String("nomedia"), Qt::CaseInsensitive) != 0)
            return QStringLiteral("unknown flag \"%1\"").arg(t[6].text);
        d.mediaPresent = false;
    }
    // Only a drive marked nomedia may have no folder.
    if (d.mediaPresent && d.folder.isEmpty())
        return QStringLiteral("a drive with a medium needs a folder");
    return QString();
}

// A quote would end a label early, a line break would split the line.
bool fitsTheLine(const QString& label) {
    // Below 0x20 lies every control character, including tab, CR and LF.
    return std::none_of(label.cbegin(), label.cend(),
                        [](QChar c) { return c == u'"' || c.unicode() < 0x20; });
}

}  // namespace

FakeHardwareFile parseFakeHardware(const QByteArray& content, const QString& baseFolder) {
    FakeHardwareFile file;
    // One CRLF anywhere makes the whole file be rewritten with CRLF endings.
    file.crlf = content.contains("\r\n");
    // split keeps the empty piece after a final newline, so joining restores it: "abc\n" gives
    // ["abc", ""], which joins back to "abc\n".
    file.lines = content.split('\n');
    for (QByteArray& l : file.lines)
        if (l.endsWith('\r')) l.chop(1);
    QSet<QChar> seen;
    for (qsizetype i = 0; i < file.lines.size(); ++i) {
        const int lineNumber = static_cast<int>(i + 1);
        QByteArray bytes = file.lines[i];
        // The BOM is stripped only for decoding; file.lines keeps it so rewriteLine can put it
        // back.
        if (i == 0 && bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
        // A fresh stateless decoder for each line keeps one bad line from affecting the next.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8(bytes);
        if (utf8.hasError()) {
            file.problems << QStringLiteral("line %1: the text is not UTF-8").arg(lineNumber);
            continue;
        }
        const QString trimmed = text.trimmed();
        // Blank and comment lines are skipped but kept in file.lines, so a rewrite keeps them.
        if (trimmed.isEmpty() || trimmed.startsWith(u'#')) continue;
        FakeHardwareLine line;
        line.lineNumber = lineNumber;
        QString wrong = parseLine(text, baseFolder, line);
        // With a repeated letter the first line wins and each later one is reported.
        if (wrong.isEmpty() && seen.contains(line.drive.letter))
            wrong = QStringLiteral("%1: is given twice").arg(line.drive.letter);
        if (!wrong.isEmpty()) {
            // A problem drops only its own line; the rest of the file is still used.
            file.problems << QStringLiteral("line %1: %2").arg(lineNumber).arg(wrong);
            continue;
        }
        seen.insert(line.drive.letter);
        file.drives << line;
    }
    return file;
}

FileFakeDriveSystem::FileFakeDriveSystem(const QString& path, QObject* parent)
    : FakeDriveSystem(parent), path_(QFileInfo(path).absoluteFilePath()) {
    // Editors write in several steps; the file is read once it has settled.
    settle_.setSingleShot(true);
    settle_.setInterval(100);
    connect(&settle_, &QTimer::timeout, this, &FileFakeDriveSystem::reloadIfChanged);
    // Each notification restarts the single-shot timer, so a burst of writes leads to one read 100
    // ms after the last.
    connect(&watcher_, &QFileSystemWatcher::fileChanged, &settle_, qOverload<>(&QTimer::start));
    // Watching the folder catches the file being created or renamed into place.
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, &settle_,
            qOverload<>(&QTimer::start));
    // A file replaced by rename is no longer watched until watch() runs again; the poll
    // catches what the watcher misses.
    poll_.setInterval(1000);
    connect(&poll_, &QTimer::timeout, this, &FileFakeDriveSystem::reloadIfChanged);
    poll_.start();
    // The drives of the first reading were there before the program: no events for them.
    reloadIfChanged();
    started_ = true;
}

void FileFakeDriveSystem::watch() {
    const QString folder = QFileInfo(path_).absolutePath();
    // Run before every read, so a file that was replaced is watched again; the file itself is
    // added only while it exists.
    if (!watcher_.directories().contains(folder)) watcher_.addPath(folder);
    if (!watcher_.files().contains(path_) && QFileInfo::exists(path_)) watcher_.addPath(path_);
}

bool FileFakeDriveSystem::read(bool evenIfUnchanged) {
    watch();
    QFile f(path_);
    // On failure the table, current_ and lastContent_ keep their values; the warning is printed
    // only when the problem text changes, so the poll does not repeat it every second.
    if (!f.open(QIODevice::ReadOnly)) {
        // Kept as it was: a file that is missing for a moment is an editor at work.
        const QString problem = QStringLiteral("cannot read %1").arg(path_);
        if (problems_ != QStringList{problem}) {
            problems_ = QStringList{problem};
            qWarning("Fake hardware: %s", qPrintable(problem));
        }
        return false;
    }
    const QByteArray content = f.readAll();
    // Unchanged bytes are skipped unless forced, and the first reading is always parsed; parse
    // warnings therefore come once for each new content.
    if (everRead_ && content == lastContent_ && !evenIfUnchanged) return true;
    lastContent_ = content;
    everRead_ = true;
    FakeHardwareFile file = parseFakeHardware(content, QFileInfo(path_).absolutePath());
    problems_ = file.problems;
    for (const QString& p : problems_)
        qWarning("Fake hardware %s: %s", qPrintable(path_), qPrintable(p));
    // apply runs before current_ is replaced, while the earlier parse is still held.
    apply(file, started_);
    current_ = std::move(file);
    return true;
}

void FileFakeDriveSystem::reload() { read(true); }

void FileFakeDriveSystem::reloadIfChanged() { read(false); }

void FileFakeDriveSystem::apply(const FakeHardwareFile& file, bool announce) {
    QSet<QChar> wanted;
    for (const FakeHardwareLine& l : file.drives) wanted.insert(l.drive.letter);

    const QList<DriveEntry> before = drives();
    for (const DriveEntry& e : before)
        if (!wanted.contains(e.letter)) unplugQuietly(e.letter);
    for (const FakeHardwareLine& l : file.drives)
        if (!updateQuietly(l.drive)) addDrive(l.drive);
    // The table before and after is handed to announceChanges.
    if (announce) announceChanges(before, drives());
}

LabelProblem FileFakeDriveSystem::labelProblem(QChar letter, const QString& label) {
    const LabelProblem problem = FakeDriveSystem::labelProblem(letter, label);
    // The line-format check is added only when every other check passed, so earlier problems are
    // reported first.
    if (problem == LabelProblem::None && !fitsTheLine(label))
        return LabelProblem::ForbiddenCharacter;
    return problem;
}

bool FileFakeDriveSystem::currentLine(QChar letter, const FakeHardwareLine*& line) {
    // The line is rewritten from the file as it stands now: an edit saved since the last
    // reading must not be overwritten with the older copy. A file missing for a moment
    // belongs to an editor at work and is not written from that copy either.
    line = nullptr;
    // read returns false only when the file cannot be opened; line stays null when the file has no
    // line for the letter, as for a drive added with plug().
    if (!read(false)) return false;
    const QChar up = driveLetter(letter);
    for (const FakeHardwareLine& l : current_.drives)
        if (l.drive.letter == up) line = &l;
    return true;
}

int FileFakeDriveSystem::rewriteLine(const FakeHardwareLine& line,
                                     QList<std::pair<FakeHardwareLine::Span, QString>> changes) {
    // Only the drive's line changes; every other line keeps its bytes.
    QList<QByteArray> lines = current_.lines;
    // lineNumber counts from 1.
    QByteArray& raw = lines[line.lineNumber - 1];
    // Only the first line can carry the BOM that parseFakeHardware kept.
    const bool bom = line.lineNumber == 1 && raw.startsWith("\xEF\xBB\xBF");
    QString text = QString::fromUtf8(bom ? raw.mid(3) : raw);
    // From the end of the line, so that each span still stands where it was read.
    std::sort(changes.begin(), changes.end(),
              [](const auto& a, const auto& b) { return a.first.start > b.first.start; });
    for (const auto& [span, replacement] : changes)
        text.replace(span.start, span.length, replacement);
    raw = (bom ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + text.toUtf8();
    // QSaveFile writes to a temporary file and renames it on commit, which is the rename
    // replacement the watcher loses track of.
    QSaveFile out(path_);
    if (!out.open(QIODevice::WriteOnly)) return EACCES;
    out.write(lines.join(current_.crlf ? "\r\n" : "\n"));
    if (!out.commit()) return EIO;
    // The new bytes differ from lastContent_, so this reload parses them and, with started_ set,
    // announces what changed.
    reloadIfChanged();
    return 0;
}

int FileFakeDriveSystem::setLabel(QChar letter, const QString& label) {
    const FakeHardwareLine* line = nullptr;
    if (!currentLine(letter, line)) return EIO;
    // A drive with no line in the file is changed in the table only.
    if (!line) return FakeDriveSystem::setLabel(letter, label);
    if (const LabelProblem problem = labelProblem(letter, label); problem != LabelProblem::None)
        return labelProblemErrno(problem);
    // The label span includes its quotes, so the replacement brings its own.
    return rewriteLine(*line, {{line->label, u'"' + label + u'"'}});
}

int FileFakeDriveSystem::format(QChar letter, const QString& fileSystem, const QString& label,
                                bool quick) {
    const FakeHardwareLine* line = nullptr;
    if (!currentLine(letter, line)) return EIO;
    if (!line) return FakeDriveSystem::format(letter, fileSystem, label, quick);
    if (const int problem = formatProblem(letter, fileSystem, label); problem != 0) return problem;
    // A label that passed the format checks but cannot be written into the line is refused with
    // EINVAL.
    if (!fitsTheLine(label)) return EINVAL;
    LetterAtWork atWork(*this, letter);
    // The serial goes into both the table and the line, written in upper-case hex with no leading
    // zeros, e.g. 0x00000ABC as "ABC", which parses back as the same value.
    const std::uint32_t serial = newSerial();
    if (const int rc = formatQuietly(letter, fileSystem, label, serial); rc != 0) return rc;
    return rewriteLine(*line, {{line->fileSystem, fileSystem},
                               {line->label, u'"' + label + u'"'},
                               {line->serial, QString::number(serial, 16).toUpper()}});
}

std::unique_ptr<DriveSystem> makeFakeDriveSystemFromEnvironment() {
    const QString path = qEnvironmentVariable("QZN_FAKEHW");
    // An unset or empty variable gives null, and the real drive system is used.
    if (path.isEmpty()) return nullptr;
    return std::make_unique<FileFakeDriveSystem>(path);
}

}  // namespace qzn
