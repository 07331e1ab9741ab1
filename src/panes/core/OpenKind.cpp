/*
 * Classifies a file list entry for a double-click. MP3 and MIDI endings play as media, then each
 * side's own list of organ kinds applies, then names ending in ".pdf" open as documents, and
 * anything else is Other.
 */
#include "panes/core/OpenKind.h"

#include <QStringList>

namespace qzn {

OpenKind openKindOf(const QString& entry, FileListSide side) {
    // For "Song.mid" this gives "MID". A name shorter than three characters is compared whole.
    const QString kind = entry.right(3).toUpper();
    if (kind == QLatin1String("MP3") || kind == QLatin1String("MID")) return OpenKind::Media;
    // The A series' recordings (AMR) open as the other series' recordings do.
    static const QStringList computerOrganKinds = {"APG", "SPG", "LPG", "EPG",
                                                   "SMR", "AMR", "LMR", "EMR"};
    static const QStringList thumbdriveOrganKinds = {"LPG", "EPG", "LMR", "EMR"};
    const QStringList& organ =
        side == FileListSide::Computer ? computerOrganKinds : thumbdriveOrganKinds;
    if (organ.contains(kind)) return OpenKind::OrganFile;
    if (entry.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) return OpenKind::Document;
    return OpenKind::Other;
}

}  // namespace qzn
