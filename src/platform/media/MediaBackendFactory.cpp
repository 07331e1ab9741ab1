/*
 * Builds the program's media backend and routes each opened file, by its name, to the MIDI backend
 * or the other one. Both backends' finished signals are forwarded as this object's own; play, stop
 * and position go only to the backend that the last open picked.
 */
#include "platform/media/MediaBackendFactory.h"

#include "platform/media/FakeMediaBackend.h"
#include "platform/media/FluidSynthMidiBackend.h"
#include "platform/media/QtMp3Backend.h"

namespace qzn {

std::unique_ptr<MediaBackend> makeMediaBackend() {
    if (qEnvironmentVariable("QZN_FAKEMEDIA") == QLatin1String("1"))
        return std::make_unique<FakeMediaBackend>();
    return std::make_unique<MediaByKind>(std::make_unique<FluidSynthMidiBackend>(),
                                         std::make_unique<QtMp3Backend>());
}

MediaByKind::MediaByKind(std::unique_ptr<MediaBackend> midi, std::unique_ptr<MediaBackend> other)
    : midi_(std::move(midi)), other_(std::move(other)) {
    // Both are connected here once, so a finished from either backend reaches whoever listens to
    // this object.
    for (MediaBackend* b : {midi_.get(), other_.get()})
        connect(b, &MediaBackend::finished, this, &MediaBackend::finished);
}

MediaByKind::~MediaByKind() = default;

void MediaByKind::open(const QString& path) {
    // Closing first also stops the backend picked by the previous open, which may be the other
    // one.
    close();
    // Only the last three letters are tested: "SONG.MID" and "pyramid" both go to MIDI.
    current_ =
        path.endsWith(QLatin1String("mid"), Qt::CaseInsensitive) ? midi_.get() : other_.get();
    current_->open(path);
}

void MediaByKind::play() {
    if (current_) current_->play();
}

void MediaByKind::stop() {
    if (current_) current_->stop();
}

void MediaByKind::close() {
    if (current_) current_->close();
    // Until the next open, play and stop do nothing and the position is 0.
    current_ = nullptr;
}

qint64 MediaByKind::positionMs() const { return current_ ? current_->positionMs() : 0; }

}  // namespace qzn
