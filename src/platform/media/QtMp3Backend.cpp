/*
 * Keeps the file to play and loads the MP3 player at the first play, then reuses it. The playing_
 * flag gates the player's end reports, so finished is emitted at most once for each play and never
 * after stop or close.
 */
#include "platform/media/QtMp3Backend.h"

#include "platform/media/Mp3Module.h"

namespace qzn {

QtMp3Backend::QtMp3Backend(QObject* parent) : MediaBackend(parent) {}

QtMp3Backend::~QtMp3Backend() {
    // A player being taken down may still report an end; no play ends from here on.
    playing_ = false;
    player_.reset();
}

void QtMp3Backend::open(const QString& path) {
    close();
    file_ = path;
}

void QtMp3Backend::play() {
    if (file_.isEmpty()) return;
    // Set before the player starts, because an end may be reported from within play().
    playing_ = true;
    if (!player_) player_ = loadMp3Player([this](bool ok) { end(ok); });
    if (!player_) {
        end(false);
        return;
    }
    player_->play(file_);
}

void QtMp3Backend::stop() {
    playing_ = false;
    if (player_) player_->stop();
}

void QtMp3Backend::close() {
    playing_ = false;
    file_.clear();
    if (player_) player_->close();
}

qint64 QtMp3Backend::positionMs() const { return playing_ && player_ ? player_->positionMs() : 0; }

void QtMp3Backend::end(bool ok) {
    if (!playing_) return;
    playing_ = false;
    emit finished(ok);
}

}  // namespace qzn
