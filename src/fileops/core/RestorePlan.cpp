/*
 * Plans restoring a thumbdrive from a computer backup. planRestore turns the backup's preset and
 * recording lists into organ-numbered writes and sorts the rest of the listing into MP3, MIDI and
 * other files. organName and the kForms table map each backup ending to the organ name it is
 * written under, and renumbered finds a free name when a target already exists. onVolume and
 * fitsOnStick estimate space in whole clusters; the remaining functions build the progress line
 * and the questions around the restore.
 */
#include "fileops/core/RestorePlan.h"

#include <QSet>
#include <cmath>

#include "platform/desktop/core/MessageCodes.h"

namespace qzn::restoreplan {

namespace {

const QString kCrCr = QStringLiteral("\r\r");

struct OrganForm {
    const char* ending;
    const char* prefix;
    int width;
    const char* extension;
};

// Each backup ending and the organ name its files get: the series' own prefix, the number
// padded to the series' width (never cut), and the organ extension.
constexpr OrganForm kForms[] = {
    {"SPG", "SUPSET", 2, ".LPG"}, {"APG", "APSET", 3, ".LPG"}, {"EPG", "EPSET", 3, ".EPG"},
    {"SMR", "SUSONG", 2, ".LMR"}, {"AMR", "ASONG", 3, ".LMR"}, {"EMR", "ESONG", 3, ".EMR"},
};

const OrganForm* formOf(const QString& backupName) {
    // The ending is the last three characters upper-cased, with or without a point before them; an
    // unknown ending gives null.
    const QString ending = backupName.right(3).toUpper();
    for (const OrganForm& f : kForms)
        if (ending == QLatin1String(f.ending)) return &f;
    return nullptr;
}

QString padded(int number, int width) {
    // Padding never cuts: 7 at width 2 gives "07", and 123 gives "123".
    return QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0'));
}

// Numbers one name list: each series counts from 1 in the list's order.
void numberList(const QStringList& names, QList<Write>& writes) {
    // One counter per series (S, A and E), reset for each list, so presets and recordings are
    // numbered separately.
    int counters[3] = {0, 0, 0};
    for (const QString& name : names) {
        const OrganForm* form = formOf(name);
        if (!form) continue;
        const int series = form->ending[0] == 'S' ? 0 : form->ending[0] == 'A' ? 1 : 2;
        // Example: presets "a.SPG", "b.APG", "c.SPG" give SUPSET01.LPG, APSET001.LPG and
        // SUPSET02.LPG. Names with no known ending, blank ones included, take no number.
        writes.push_back({name, organName(name, ++counters[series])});
    }
}

bool hasExtension(const QString& name, QLatin1String extension) {
    // The name must be longer than the extension, so a bare ".mp3" does not count.
    return name.endsWith(extension, Qt::CaseInsensitive) && name.size() > extension.size();
}

// "notes.txt" taken: "notes (1).txt", "notes (2).txt", ...
QString firstFreeClashName(const QString& name, const std::function<bool(const QString&)>& taken) {
    const qsizetype dot = name.lastIndexOf(u'.');
    // A point at index 0 is not treated as an extension: ".cfg" becomes ".cfg (1)".
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    for (int n = 1;; ++n) {
        const QString candidate =
            stem + QStringLiteral(" (") + QString::number(n) + QStringLiteral(")") + extension;
        if (!taken(candidate)) return candidate;
    }
}

}  // namespace

QString organName(const QString& backupName, int number) {
    const OrganForm* form = formOf(backupName);
    // An unknown ending gives an empty name.
    if (!form) return QString();
    return QLatin1String(form->prefix) + padded(number, form->width) +
           QLatin1String(form->extension);
}

Plan planRestore(const QStringList& presetNames, const QStringList& recordingNames,
                 const QStringList& backupListing) {
    Plan plan;
    // Counts every listed entry, organ file or not.
    plan.totalFiles = static_cast<int>(backupListing.size());
    for (const QString& n : presetNames)
        if (!n.isEmpty()) ++plan.presetCount;
    for (const QString& n : recordingNames)
        if (!n.isEmpty()) ++plan.recordingCount;
    numberList(presetNames, plan.organ);
    numberList(recordingNames, plan.organ);
    QSet<QString> planned;
    // Sources already given an organ name are kept out of the other groups.
    for (const Write& w : plan.organ) planned.insert(w.source);
    for (const QString& name : backupListing) {
        if (planned.contains(name)) continue;
        // MP3 and MIDI files keep their own names and are matched case-insensitively; everything
        // else is only listed.
        if (hasExtension(name, QLatin1String(".mp3")))
            plan.mp3.push_back({name, name});
        else if (hasExtension(name, QLatin1String(".mid")))
            plan.midi.push_back({name, name});
        else
            plan.others << name;
    }
    return plan;
}

QString renumbered(const QString& name, const std::function<bool(const QString&)>& taken) {
    const QString ending = name.right(4);
    // Only names ending in .LPG or .LMR, compared case-sensitively and starting with S or A, are
    // renumbered. E-series names and all others get a clash name.
    const bool organEnding = ending == QLatin1String(".LPG") || ending == QLatin1String(".LMR");
    const int width = name.startsWith(u'S') ? 2 : name.startsWith(u'A') ? 3 : 0;
    const qsizetype point = name.indexOf(u'.');
    bool isNumber = false;
    // The digits are the width characters just before the first point: "SUPSET05.LPG" reads "05",
    // which is 5.
    const int own = point >= width ? name.mid(point - width, width).toInt(&isNumber) : 0;
    if (!organEnding || width == 0 || !isNumber || own < 0)
        return taken(name) ? firstFreeClashName(name, taken) : name;
    const QString base = name.left(point - width);
    // Counts up from the file's own number. Padding never cuts, so after SUPSET99 comes
    // SUPSET100.LPG.
    for (int number = own;; ++number) {
        const QString candidate = base + padded(number, width) + ending;
        if (!taken(candidate)) return candidate;
    }
}

qint64 onVolume(qint64 bytes, qint64 clusterBytes) {
    if (clusterBytes <= 0) return bytes;
    // Rounds up to whole clusters: 5000 bytes on 4096-byte clusters take 8192. A cluster size of
    // zero or less leaves the bytes unchanged.
    return (bytes + clusterBytes - 1) / clusterBytes * clusterBytes;
}

bool fitsOnStick(const QList<qint64>& newSizes, const QList<qint64>& oldSizes, qint64 freeBytes,
                 qint64 clusterBytes) {
    qint64 available = freeBytes;
    // The old files' clusters are added to the free space, so the check assumes the restore frees
    // them.
    for (qint64 s : oldSizes) available += onVolume(s, clusterBytes);
    qint64 needed = 0;
    for (qint64 s : newSizes) needed += onVolume(s, clusterBytes);
    // Example: 1000 free bytes, one old file of 3000 and one new file of 5000 on 4096-byte
    // clusters give 5096 available against 8192 needed, so it does not fit.
    return needed <= available;
}

QString progressText(const QString& name, int count, int total) {
    // Rounded to the nearest percent: 1 of 3 gives 33 and 2 of 3 gives 67. A total of zero or less
    // shows 0.
    const long long percent =
        total > 0 ? static_cast<long long>(std::round(100.0 * count / total)) : 0;
    return QStringLiteral("Restoring ") + name + QStringLiteral(" - ") + QString::number(percent) +
           u'%';
}

Question restoreQuestion(int totalFiles, const QString& label, const QString& serial) {
    return {QStringLiteral("RESTORE THUMBDRIVE"), MsgStyleCode::YesNo | MsgStyleCode::Information,
            QStringLiteral("This process will restore and sort ") + QString::number(totalFiles) +
                QStringLiteral(" files to the THUMBDRIVE to reflect the contents of ") + label +
                QStringLiteral(" - ") + serial + QStringLiteral(" from the COMPUTER.") + kCrCr +
                QStringLiteral("Any files on the THUMBDRIVE that are NOT on the COMPUTER, will be "
                               "removed!") +
                kCrCr + QStringLiteral("Do you want to continue?")};
}

Question nothingToRestoreQuestion(int stickFiles) {
    // The second button, No, is the default here.
    return {QStringLiteral("RESTORE THUMBDRIVE"),
            MsgStyleCode::YesNo | MsgStyleCode::Exclamation | MsgStyleCode::DefaultButton2,
            QStringLiteral("The backup folder holds no presets or recordings, while the "
                           "THUMBDRIVE holds ") +
                QString::number(stickFiles) + QStringLiteral(".") + kCrCr +
                QStringLiteral("Restoring takes them off the THUMBDRIVE into the program's "
                               "recycle bin.") +
                kCrCr + QStringLiteral("Do you still want to continue?")};
}

Question fileExistsQuestion(const QString& name) {
    return {
        QStringLiteral("FILE ALREADY EXISTS"), MsgStyleCode::YesNoCancel | MsgStyleCode::Question,
        QStringLiteral("The file \"") + name + QStringLiteral("\" is already on the USB.") + kCrCr +
            QStringLiteral("Too include it on the USB, it is recommended to renumber this "
                           "file. Not renumbering it will REPLACE the existing file on the "
                           "USB.") +
            kCrCr + QStringLiteral("Do you want it renumbered? Or Cancel this copy?")};
}

}  // namespace qzn::restoreplan
