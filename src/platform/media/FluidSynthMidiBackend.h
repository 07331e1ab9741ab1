#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include "platform/media/MediaBackend.h"

struct _fluid_hashtable_t;
struct _fluid_synth_t;
struct _fluid_player_t;
struct _fluid_audio_driver_t;

namespace qzn {

// MIDI files through FluidSynth with a General MIDI sound font of the system.
class FluidSynthMidiBackend : public MediaBackend {
    Q_OBJECT
public:
    explicit FluidSynthMidiBackend(QObject* parent = nullptr);
    ~FluidSynthMidiBackend() override;

    void open(const QString& path) override;
    void play() override;
    void stop() override;
    void close() override;
    qint64 positionMs() const override;

    // The first General MIDI sound font the system has, or an empty text.
    static QString soundFont();

private:
    bool startSynth();
    void release();
    void end(bool ok);
    void checkDone();

    QString file_;
    _fluid_hashtable_t* settings_ = nullptr;
    _fluid_synth_t* synth_ = nullptr;
    _fluid_player_t* player_ = nullptr;
    _fluid_audio_driver_t* driver_ = nullptr;
    QElapsedTimer clock_;
    QTimer poll_;
    bool playing_ = false;
};

}  // namespace qzn
