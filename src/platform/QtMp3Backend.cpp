/*
 * Plays a file through Qt Multimedia. The player and its output are built on the first play that
 * finds a sound output, and are reused after that. Media status and error signals feed end, which
 * emits finished once per play and only while playing_ is set. close empties the player's source
 * as well as the stored path.
 */
#include "platform/QtMp3Backend.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

namespace qzn {

QtMp3Backend::QtMp3Backend(QObject* parent) : MediaBackend(parent) {}

QtMp3Backend::~QtMp3Backend() = default;

void QtMp3Backend::open(const QString& path) {
    close();
    file_ = path;
}

void QtMp3Backend::play() {
    if (file_.isEmpty()) return;
    // Set before the output check so that end(false) emits for a machine without any sound output.
    playing_ = true;
    // Without an output the multimedia plugins are never loaded: some of them cannot
    // build their pipeline then and would take the program down.
    if (QMediaDevices::audioOutputs().isEmpty()) {
        end(false);
        return;
    }
    if (!player_) makePlayer();
    player_->setSource(QUrl::fromLocalFile(file_));
    player_->play();
}

void QtMp3Backend::makePlayer() {
    // Both objects are parented to this backend, so they are freed with it.
    player_ = new QMediaPlayer(this);
    output_ = new QAudioOutput(this);
    player_->setAudioOutput(output_);
    connect(player_, &QMediaPlayer::mediaStatusChanged, this,
            [this](QMediaPlayer::MediaStatus status) {
                // EndOfMedia reports success and InvalidMedia reports failure; end ignores both
                // once stop has cleared playing_.
                if (status == QMediaPlayer::EndOfMedia) end(true);
                if (status == QMediaPlayer::InvalidMedia) end(false);
            });
    // An error that arrives after stop is ignored by end for the same reason.
    connect(player_, &QMediaPlayer::errorOccurred, this, [this] { end(false); });
}

void QtMp3Backend::stop() {
    playing_ = false;
    if (player_) player_->stop();
}

void QtMp3Backend::close() {
    stop();
    file_.clear();
    // The empty URL makes the player let go of the file it had loaded.
    if (player_) player_->setSource(QUrl());
}

qint64 QtMp3Backend::positionMs() const { return playing_ && player_ ? player_->position() : 0; }

void QtMp3Backend::end(bool ok) {
    if (!playing_) return;
    playing_ = false;
    emit finished(ok);
}

}  // namespace qzn
