#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

namespace qzn {

// The MP3 player of the module that brings Qt Multimedia, and the dozen sound libraries it
// stands on, only to a program that plays an MP3 file. The program and the module share
// nothing but this header: no symbol of the program is needed to load the module.
class Mp3Player {
public:
    // Called once for each play that ends, by itself (true) or by a failure (false); never
    // by stop or close. It may be called from within play().
    using Ended = std::function<void(bool ok)>;

    virtual ~Mp3Player() = default;

    // Plays the file from its start; a file that plays is given up first.
    virtual void play(const QString& path) = 0;
    virtual void stop() = 0;
    // Stops and lets go of the file.
    virtual void close() = 0;
    // Milliseconds from the file's start to where playing is now.
    virtual qint64 positionMs() const = 0;
};

// The module's one entry point: makes a player that reports its ends to `ended`.
using MakeMp3Player = Mp3Player* (*)(Mp3Player::Ended ended);
inline constexpr char kMakeMp3PlayerSymbol[] = "qzn_make_mp3_player";

}  // namespace qzn
