#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace qzn::midi {

// Playing time of a Standard MIDI File in milliseconds, from its tempo changes and the
// end of its longest track, without playing it. Nothing when the bytes are not a MIDI
// file this reader can follow to the end (a cut-off or malformed track).
std::optional<qint64> lengthMs(const QByteArray& smf);

// The same for a file on disk; 0 when it cannot be read or is no MIDI file.
qint64 fileLengthMs(const QString& path);

}  // namespace qzn::midi
