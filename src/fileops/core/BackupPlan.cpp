/*
 * Turns a listing of the stick's organ folder into the names its files get in a backup folder,
 * without touching the disk. It also gives the names of the staging and retiring folders around
 * that backup, and the texts of its notices. planBackup feeds each entry, in order, to one
 * BackupNamer. The namer picks an Update "_#" name, an Add ALL stored-name form, or the entry's
 * own name, then records it as taken so later entries clash with it. The namer's duplicate count
 * goes into the plan after the last entry.
 */
#include "fileops/core/BackupPlan.h"

#include <QFile>

#include "fileops/core/OrganNames.h"
#include "fileops/core/SortPlan.h"
#include "thumbdrive/core/OrganFile.h"

namespace qzn::backupplan {

using organnames::EntryNames;

QString safeStoredName(const QString& storedName) { return organnames::safeStoredName(storedName); }

// A leading point hides the folder: "Backup" gives ".Backup.new" here, ".Backup.complete" below,
// "Backup.old" when retiring and ".Backup.old" for the hidden form.
QString stagingFolderName(const QString& backupFolderName) {
    return u'.' + backupFolderName + QStringLiteral(".new");
}

QString completeStagingFolderName(const QString& backupFolderName) {
    return u'.' + backupFolderName + QStringLiteral(".complete");
}

QString retiringFolderName(const QString& backupFolderName) {
    return backupFolderName + QStringLiteral(".old");
}

QString hiddenRetiringFolderName(const QString& backupFolderName) {
    return u'.' + retiringFolderName(backupFolderName);
}

// After either base name, accepts nothing at all or a digit run without a leading zero other than
// "1". So "X.old" and "X.old2" match, while "X.old1", "X.old02" and "X.oldx" do not.
bool isRetiringFolderName(const QString& name, const QString& backupFolderName) {
    for (const QString& base :
         {retiringFolderName(backupFolderName), hiddenRetiringFolderName(backupFolderName)}) {
        if (!name.startsWith(base)) continue;
        const QStringView number = QStringView(name).mid(base.size());
        if (number.isEmpty()) return true;
        bool digits = number.front() != u'0';
        for (QChar c : number) digits = digits && c >= u'0' && c <= u'9';
        if (digits && number != u"1") return true;
    }
    return false;
}

std::optional<QString> organExtension(const QString& name) {
    // The text after the last point is compared upper-cased, so "a.lpg" gives "LPG"; a name with
    // no point gives none.
    const qsizetype point = name.lastIndexOf(u'.');
    if (point < 0) return std::nullopt;
    const QString extension = name.mid(point + 1).toUpper();
    for (const char* organ : {"LPG", "LMR", "EPG", "EMR"})
        if (extension == QLatin1String(organ)) return extension;
    return std::nullopt;
}

QString computerExtension(const QString& name) {
    // With no point, lastIndexOf gives -1, so the whole name becomes the extension: "README" gives
    // "README".
    QString extension = name.mid(name.lastIndexOf(u'.') + 1).toUpper();
    if (extension.isEmpty() || name.isEmpty()) return extension;
    if (name.front() == u'S' || name.front() == u'A') extension[0] = name.front();
    return extension;
}

int leadingNumber(const QString& name, int position) {
    // The position is 1-based, hence the -1. Example: "SUPSET05.LPG" at position 7 reads "05." and
    // gives 5; a field cut short by the name's end just reads fewer characters.
    const QString field = name.mid(position - 1, 3);
    int value = 0;
    for (QChar c : field) {
        if (c < u'0' || c > u'9') break;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

QString quotedNames(const QList<QByteArray>& nativeNames) {
    constexpr qsizetype kShown = 5;
    QStringList quoted;
    for (qsizetype i = 0; i < nativeNames.size() && i < kShown; ++i)
        quoted << u'"' + QFile::decodeName(nativeNames[i]) + u'"';
    QString text = quoted.join(QStringLiteral(", "));
    // Names beyond five are counted, not listed: seven names show the first five, then " and 2
    // more".
    if (nativeNames.size() > kShown)
        text += QStringLiteral(" and ") + QString::number(nativeNames.size() - kShown) +
                QStringLiteral(" more");
    return text;
}

QString unnamableOnStickText(const QList<QByteArray>& nativeNames, const QString& verb) {
    return QString::number(nativeNames.size()) +
           QStringLiteral(
               " files on the THUMBDRIVE have names that are not valid text, so this "
               "program cannot ") +
           verb + QStringLiteral(" them: ") + quotedNames(nativeNames) + u'.';
}

BackupNamer::BackupNamer(Command command, int NumberSeq, EntryNames taken)
    : command_(command), NumberSeq_(NumberSeq), taken_(std::move(taken)) {}

// An entry without an organ extension keeps its own name, numbered on a clash. Under Update, an
// organ file whose name begins with upper-case S, A or E gets the "_#" name. Every other organ
// file gets the stored-name form, so the stored name is read only in those two cases.
QString BackupNamer::nameFor(const QString& entryName, const std::function<QString()>& storedName) {
    QString name;
    if (!organExtension(entryName))
        name = ownName(entryName);
    else if (command_ == Command::Update && !entryName.isEmpty() &&
             (entryName.front() == u'S' || entryName.front() == u'A' || entryName.front() == u'E'))
        name = updateName(entryName, safeStoredName(storedName()));
    else {
        // Neither the organ nor this program names a file so; it gets the name Add ALL gives.
        const QString safeName = safeStoredName(storedName());
        // Only Add ALL sets the task text, and nothing clears it, so it keeps the last stored name
        // named.
        if (command_ == Command::AddAll) taskText_ = QStringLiteral("Rename ") + safeName;
        name = addAllName(entryName, safeName);
    }
    // Recorded even when the name was free at once, so a later entry asking for it clashes.
    taken_.add(name);
    return name;
}

QString BackupNamer::updateName(const QString& entryName, const QString& safeName) const {
    // Reached only for a non-empty name beginning with S, A or E, so front() is defined. Series S
    // pads to two digits and reads its number at position 7; the others pad to three and read at
    // position 6. Wider numbers are written in full.
    const bool seriesS = entryName.front() == u'S';
    const int width = seriesS ? 2 : 3;
    const int own = leadingNumber(entryName, seriesS ? 7 : 6);
    const QString extension = computerExtension(entryName);
    const auto candidate = [&](int number) {
        return safeName + QStringLiteral("_#") +
               QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0')) + u'.' + extension;
    };
    // The number prepared before the first test is the one the first retry uses, raised
    // once more: so a clash goes on with own+2 (or 2), never own+1 (or 1).
    int prepared = NumberSeq_ == 1 ? own + 1 : 1;
    QString name = candidate(own);
    while (taken_.taken(name)) name = candidate(++prepared);
    return name;
}

QString BackupNamer::addAllName(const QString& entryName, const QString& safeName) {
    const QString extension = computerExtension(entryName);
    QString name = safeName + u'.' + extension;
    // Tries "name.EXT", then "name (1).EXT", "name (2).EXT", and so on. Each retry counts one
    // duplicate, so ending on "(2)" adds 2.
    for (int clash = 1; taken_.taken(name); ++clash) {
        name = safeName + QStringLiteral(" (%1).").arg(clash) + extension;
        ++duplicates_;
    }
    return name;
}

QString BackupNamer::ownName(const QString& entryName) {
    const organnames::NameParts parts = organnames::splitAtLastPoint(entryName);
    QString name = entryName;
    // Same retry pattern on the split entry name through clashName, again one duplicate per retry.
    for (int clash = 1; taken_.taken(name); ++clash) {
        name = organnames::clashName(parts, clash);
        ++duplicates_;
    }
    return name;
}

Plan planBackup(Command command, const QStringList& listing,
                const std::function<QString(const QString& entryName)>& storedNameOf, int NumberSeq,
                const EntryNames& targetEntries) {
    // The namer starts from the folder's existing entries, so those clash too.
    BackupNamer namer(command, NumberSeq, targetEntries);
    Plan plan;
    for (const QString& entry : listing)
        plan.copies.push_back({entry, namer.nameFor(entry, [&] { return storedNameOf(entry); })});
    plan.duplicates = namer.duplicates();
    return plan;
}

QString progressText(const QString& entryName, int count, int total) {
    return QStringLiteral("Copying ") + entryName + QStringLiteral(" - ") +
           sortplan::percentText(count, total);
}

}  // namespace qzn::backupplan
