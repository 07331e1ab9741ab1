#pragma once

#include <memory>

#include "platform/media/MediaBackend.h"

namespace qzn {

// The player the program plays sound files with: the silent fake when the environment
// variable QZN_FAKEMEDIA is 1, else Qt Multimedia for MP3 and FluidSynth for MIDI.
std::unique_ptr<MediaBackend> makeMediaBackend();

// Sends each file to the backend for its kind: MIDI files to one, every other file to
// the other.
class MediaByKind : public MediaBackend {
    Q_OBJECT
public:
    MediaByKind(std::unique_ptr<MediaBackend> midi, std::unique_ptr<MediaBackend> other);
    ~MediaByKind() override;

    void open(const QString& path) override;
    void play() override;
    void stop() override;
    void close() override;
    qint64 positionMs() const override;

private:
    std::unique_ptr<MediaBackend> midi_;
    std::unique_ptr<MediaBackend> other_;
    MediaBackend* current_ = nullptr;
};

}  // namespace qzn
