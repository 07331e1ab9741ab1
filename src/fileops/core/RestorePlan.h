#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// What Restore TO Thumbdrive writes onto the stick, worked out from a snapshot of the backup
// folder before the stick is touched: the organ names the backup's presets and recordings
// are numbered under, the MP3, MIDI and other files kept under their own names, and whether
// the stick can hold it all.
namespace qzn::restoreplan {

// One file of the backup folder and the name it gets in the organ folder.
struct Write {
    QString source;
    QString target;
    bool operator==(const Write&) const = default;
};

struct Plan {
    QList<Write> organ;  // presets, then recordings, each series numbered from 1
    QList<Write> mp3;
    QList<Write> midi;
    // Written under their own names, asking first when the name is on the stick already.
    QStringList others;
    int totalFiles = 0;
    int presetCount = 0;
    int recordingCount = 0;
    qsizetype writes() const { return organ.size() + mp3.size() + midi.size() + others.size(); }
};

// The organ name of the `number`-th backup file of its series and kind, by the backup
// name's last three characters (SPG, APG, EPG, SMR, AMR, EMR in any letter case); empty for
// any other ending.
QString organName(const QString& backupName, int number);

// `presetNames` and `recordingNames`: the folder name lists without their entry 0, in the
// order the numbers follow; `backupListing`: every plain file of the backup folder, in the
// listing's order. Every file of the listing is written once: a file of neither list nor
// ending in ".mp3" or ".mid" is one of the others.
Plan planRestore(const QStringList& presetNames, const QStringList& recordingNames,
                 const QStringList& backupListing);

// The name a file of the others gets when its name is taken on the stick and the user asks
// for it to be renumbered. An S or A organ name ("SUPSET05.LPG", "ASONG012.LMR", tested as
// written) takes the first free number above its own in its series and kind; any other name
// the first free clash suffix ("notes (1).txt").
QString renumbered(const QString& name, const std::function<bool(const QString&)>& taken);

// The bytes a file of `bytes` takes on a volume of `clusterBytes` clusters.
qint64 onVolume(qint64 bytes, qint64 clusterBytes);
// True when the stick can take the files of `newSizes` once the files of `oldSizes` have
// left it, with `freeBytes` free now.
bool fitsOnStick(const QList<qint64>& newSizes, const QList<qint64>& oldSizes, qint64 freeBytes,
                 qint64 clusterBytes);

// The status panel's text for the `count`-th file of `total` written under `name`.
QString progressText(const QString& name, int count, int total);

// The questions, with their title and style.
struct Question {
    QString title;
    int style = 0;
    QString text;
};
Question restoreQuestion(int totalFiles, const QString& label, const QString& serial);
// Asked when the backup holds no preset or recording while the stick holds `stickFiles`.
Question nothingToRestoreQuestion(int stickFiles);
Question fileExistsQuestion(const QString& name);

}  // namespace qzn::restoreplan
