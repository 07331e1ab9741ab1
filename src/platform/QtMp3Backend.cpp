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
    // The player is made on first use: a program that plays nothing never loads the
    // multimedia plugins.
    if (!player_) {
        player_ = new QMediaPlayer(this);
        output_ = new QAudioOutput(this);
        player_->setAudioOutput(output_);
        connect(player_, &QMediaPlayer::mediaStatusChanged, this,
                [this](QMediaPlayer::MediaStatus status) {
                    if (status == QMediaPlayer::EndOfMedia) end(true);
                    if (status == QMediaPlayer::InvalidMedia) end(false);
                });
        connect(player_, &QMediaPlayer::errorOccurred, this, [this] { end(false); });
    }
    player_->setSource(QUrl::fromLocalFile(path));
}

void QtMp3Backend::play() {
    if (!player_ || player_->source().isEmpty()) return;
    playing_ = true;
    if (QMediaDevices::audioOutputs().isEmpty()) {
        end(false);
        return;
    }
    player_->play();
}

void QtMp3Backend::stop() {
    playing_ = false;
    if (player_) player_->stop();
}

void QtMp3Backend::close() {
    stop();
    if (player_) player_->setSource(QUrl());
}

qint64 QtMp3Backend::positionMs() const { return player_ ? player_->position() : 0; }

void QtMp3Backend::end(bool ok) {
    if (!playing_) return;
    playing_ = false;
    emit finished(ok);
}

}  // namespace qzn
