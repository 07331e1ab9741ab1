/*
 * Plays a MIDI file through FluidSynth. open only records the path. play builds the settings,
 * synth, sound font, file player and audio driver in one go, then starts a wall clock and a poll
 * timer. checkDone tears all of it down once the player reports it is done. end emits finished at
 * most once per play, guarded by playing_, so a stop or close before the finish raises no signal.
 * The position shown is the wall clock since play, not the player's own count.
 */
#include "platform/FluidSynthMidiBackend.h"

#include <fluidsynth.h>

#include <QFile>
#include <QFileInfo>

namespace qzn {

namespace {

// How often the end of playing is looked for; FluidSynth says it only when asked.
constexpr int kDonePollMs = 200;

}  // namespace

FluidSynthMidiBackend::FluidSynthMidiBackend(QObject* parent) : MediaBackend(parent) {
    // The timer is only set up here; play starts it, and release stops it.
    poll_.setInterval(kDonePollMs);
    connect(&poll_, &QTimer::timeout, this, &FluidSynthMidiBackend::checkDone);
}

FluidSynthMidiBackend::~FluidSynthMidiBackend() { release(); }

// Returns the first candidate that exists as a file, in the listed order, or an empty string when
// none does, which makes startSynth fail.
QString FluidSynthMidiBackend::soundFont() {
    for (const char* candidate :
         {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf3/default-GM.sf3",
          "/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2"}) {
        const QString path = QString::fromLatin1(candidate);
        if (QFileInfo(path).isFile()) return path;
    }
    return QString();
}

void FluidSynthMidiBackend::open(const QString& path) {
    close();
    file_ = path;
}

void FluidSynthMidiBackend::play() {
    if (file_.isEmpty()) return;
    playing_ = true;
    // playing_ is set first so that end(false) below really emits; release frees whatever part of
    // the chain was already built.
    if (!startSynth()) {
        release();
        end(false);
        return;
    }
    clock_.start();
    poll_.start();
}

// The synthesizer and its sound output live only while a file plays, so that an idle
// program holds no sound device.
bool FluidSynthMidiBackend::startSynth() {
    // Drops a synth left from an earlier play, so calling play twice replaces the chain instead of
    // leaking it.
    release();
    const QString font = soundFont();
    if (font.isEmpty()) return false;
    settings_ = new_fluid_settings();
    if (!settings_) return false;
    synth_ = new_fluid_synth(settings_);
    if (!synth_) return false;
    if (fluid_synth_sfload(synth_, QFile::encodeName(font).constData(), 1) == FLUID_FAILED)
        return false;
    player_ = new_fluid_player(synth_);
    if (!player_) return false;
    if (fluid_player_add(player_, QFile::encodeName(file_).constData()) != FLUID_OK) return false;
    // The driver is made last, so a missing font or a file the player refuses never opens the
    // sound device.
    driver_ = new_fluid_audio_driver(settings_, synth_);
    if (!driver_) return false;
    return fluid_player_play(player_) == FLUID_OK;
}

void FluidSynthMidiBackend::release() {
    poll_.stop();
    // The teardown runs in reverse order of building. The driver goes first so nothing renders
    // from the synth while it is freed, and the player is stopped before its synth goes. The
    // settings go last, since the rest were made from them.
    if (driver_) delete_fluid_audio_driver(driver_);
    if (player_) {
        fluid_player_stop(player_);
        delete_fluid_player(player_);
    }
    if (synth_) delete_fluid_synth(synth_);
    if (settings_) delete_fluid_settings(settings_);
    driver_ = nullptr;
    player_ = nullptr;
    synth_ = nullptr;
    settings_ = nullptr;
}

void FluidSynthMidiBackend::stop() {
    playing_ = false;
    release();
}

void FluidSynthMidiBackend::close() {
    stop();
    file_.clear();
}

qint64 FluidSynthMidiBackend::positionMs() const {
    // Outside a play, or before the first one has started the clock, the position is 0.
    return playing_ && clock_.isValid() ? clock_.elapsed() : 0;
}

void FluidSynthMidiBackend::checkDone() {
    // A null player also counts as done; end then emits only if a play is still marked as running.
    if (player_ && fluid_player_get_status(player_) != FLUID_PLAYER_DONE) return;
    release();
    end(true);
}

void FluidSynthMidiBackend::end(bool ok) {
    // Keeps finished to one emission per play, and none after stop or close.
    if (!playing_) return;
    playing_ = false;
    emit finished(ok);
}

}  // namespace qzn
