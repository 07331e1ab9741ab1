// The MP3 module: built as a module of its own (see src/CMakeLists.txt), never linked into
// the program.

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>
#include <memory>

#include "platform/media/Mp3Player.h"

namespace qzn {
namespace {

// MP3 files through Qt Multimedia, on the desktop's default sound output.
class QtMp3Player final : public Mp3Player {
public:
    explicit QtMp3Player(Ended ended) : ended_(std::move(ended)) {}

    ~QtMp3Player() override {
        // The player goes first: it plays into the output.
        player_.reset();
        output_.reset();
    }

    void play(const QString& path) override {
        // Without an output the multimedia plugins are never loaded: some of them cannot
        // build their pipeline then and would take the program down.
        if (QMediaDevices::audioOutputs().isEmpty()) {
            ended_(false);
            return;
        }
        if (!player_) makePlayer();
        player_->setSource(QUrl::fromLocalFile(path));
        player_->play();
    }

    void stop() override {
        if (player_) player_->stop();
    }

    void close() override {
        stop();
        if (player_) player_->setSource(QUrl());
    }

    qint64 positionMs() const override { return player_ ? player_->position() : 0; }

private:
    void makePlayer() {
        player_ = std::make_unique<QMediaPlayer>();
        output_ = std::make_unique<QAudioOutput>();
        player_->setAudioOutput(output_.get());
        QObject::connect(player_.get(), &QMediaPlayer::mediaStatusChanged, player_.get(),
                         [this](QMediaPlayer::MediaStatus status) {
                             if (status == QMediaPlayer::EndOfMedia) ended_(true);
                             if (status == QMediaPlayer::InvalidMedia) ended_(false);
                         });
        QObject::connect(player_.get(), &QMediaPlayer::errorOccurred, player_.get(),
                         [this] { ended_(false); });
    }

    Ended ended_;
    std::unique_ptr<QMediaPlayer> player_;
    std::unique_ptr<QAudioOutput> output_;
};

}  // namespace
}  // namespace qzn

extern "C" Q_DECL_EXPORT qzn::Mp3Player* qzn_make_mp3_player(qzn::Mp3Player::Ended ended) {
    return new qzn::QtMp3Player(std::move(ended));
}
