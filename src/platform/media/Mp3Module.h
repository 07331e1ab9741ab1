#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "platform/media/Mp3Player.h"

namespace qzn {

// The file name of the MP3 module.
inline constexpr char kMp3ModuleFileName[] = "qzn_mp3_player.so";

// Where the MP3 module is looked for, in this order: beside the program (the build tree,
// and an install folder that holds the program with its module), then in
// ../lib/quorin-file-manager from the program's folder (an install under a prefix, as
// `cmake --install` lays it out).
QStringList mp3ModuleCandidates(const QString& programFolder);

// The first candidate that exists, or an empty text.
QString findMp3Module(const QString& programFolder);

// Loads the MP3 module found from the running program's folder (once; it stays loaded) and
// makes a player of it; null when the module is missing or cannot be loaded.
std::unique_ptr<Mp3Player> loadMp3Player(Mp3Player::Ended ended);

}  // namespace qzn
