#include "platform/media/FluidSynthMidiBackend.h"

#include <fluidsynth.h>

#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <type_traits>

namespace qzn {

namespace {

// How often the end of playing is looked for; FluidSynth says it only when asked.
constexpr int kDonePollMs = 200;

// FluidSynth, and the dozens of sound and codec libraries it stands on, are loaded at the
// first MIDI play rather than with the program, so that a start-up never waits for them.
struct FluidSynthApi {
    decltype(&new_fluid_settings) newSettings = nullptr;
    decltype(&delete_fluid_settings) deleteSettings = nullptr;
    decltype(&new_fluid_synth) newSynth = nullptr;
    decltype(&delete_fluid_synth) deleteSynth = nullptr;
    decltype(&fluid_synth_sfload) sfload = nullptr;
    decltype(&new_fluid_player) newPlayer = nullptr;
    decltype(&delete_fluid_player) deletePlayer = nullptr;
    decltype(&fluid_player_add) playerAdd = nullptr;
    decltype(&fluid_player_play) playerPlay = nullptr;
    decltype(&fluid_player_stop) playerStop = nullptr;
    decltype(&fluid_player_get_status) playerStatus = nullptr;
    decltype(&new_fluid_audio_driver) newDriver = nullptr;
    decltype(&delete_fluid_audio_driver) deleteDriver = nullptr;
    // Of the OpenMP runtime FluidSynth was built with, when it was built with one.
    int (*ompMaxThreads)() = nullptr;
    void (*ompSetThreads)(int) = nullptr;

    bool load() {
        static QLibrary library(QStringLiteral("fluidsynth"), 3);
        if (!library.load()) return false;
        bool all = true;
        auto bind = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(library.resolve(name));
            all = all && fn != nullptr;
        };
        bind(newSettings, "new_fluid_settings");
        bind(deleteSettings, "delete_fluid_settings");
        bind(newSynth, "new_fluid_synth");
        bind(deleteSynth, "delete_fluid_synth");
        bind(sfload, "fluid_synth_sfload");
        bind(newPlayer, "new_fluid_player");
        bind(deletePlayer, "delete_fluid_player");
        bind(playerAdd, "fluid_player_add");
        bind(playerPlay, "fluid_player_play");
        bind(playerStop, "fluid_player_stop");
        bind(playerStatus, "fluid_player_get_status");
        bind(newDriver, "new_fluid_audio_driver");
        bind(deleteDriver, "delete_fluid_audio_driver");
        const bool fluidSynthComplete = all;
        bind(ompMaxThreads, "omp_get_max_threads");
        bind(ompSetThreads, "omp_set_num_threads");
        if (!ompMaxThreads || !ompSetThreads) ompMaxThreads = nullptr;
        return fluidSynthComplete;
    }
};

// The library's functions, or null where it cannot be loaded (then MIDI does not play).
const FluidSynthApi* fluidSynth() {
    static FluidSynthApi api;
    static const bool loaded = api.load();
    return loaded ? &api : nullptr;
}

// FluidSynth reads a sound font's samples in an OpenMP parallel region. OpenMP keeps the
// threads of a region for the next one until the process ends, so the first play would
// leave a thread per processor running to the program's end, and through its exit. The
// font is read on this thread alone (a General MIDI font loads in milliseconds); the
// caller's setting is put back after.
int loadSoundFont(const FluidSynthApi& fs, fluid_synth_t* synth, const QString& font) {
    const int threads = fs.ompMaxThreads ? fs.ompMaxThreads() : 0;
    if (threads > 1) fs.ompSetThreads(1);
    const int id = fs.sfload(synth, QFile::encodeName(font).constData(), 1);
    if (threads > 1) fs.ompSetThreads(threads);
    return id;
}

}  // namespace

FluidSynthMidiBackend::FluidSynthMidiBackend(QObject* parent) : MediaBackend(parent) {
    poll_.setInterval(kDonePollMs);
    connect(&poll_, &QTimer::timeout, this, &FluidSynthMidiBackend::checkDone);
}

FluidSynthMidiBackend::~FluidSynthMidiBackend() { release(); }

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
    release();
    const FluidSynthApi* fs = fluidSynth();
    const QString font = soundFont();
    if (!fs || font.isEmpty()) return false;
    settings_ = fs->newSettings();
    if (!settings_) return false;
    synth_ = fs->newSynth(settings_);
    if (!synth_) return false;
    if (loadSoundFont(*fs, synth_, font) == FLUID_FAILED) return false;
    player_ = fs->newPlayer(synth_);
    if (!player_) return false;
    if (fs->playerAdd(player_, QFile::encodeName(file_).constData()) != FLUID_OK) return false;
    driver_ = fs->newDriver(settings_, synth_);
    if (!driver_) return false;
    return fs->playerPlay(player_) == FLUID_OK;
}

void FluidSynthMidiBackend::release() {
    poll_.stop();
    // Anything made was made through the loaded library.
    if (const FluidSynthApi* fs = settings_ ? fluidSynth() : nullptr) {
        if (driver_) fs->deleteDriver(driver_);
        if (player_) {
            fs->playerStop(player_);
            fs->deletePlayer(player_);
        }
        if (synth_) fs->deleteSynth(synth_);
        fs->deleteSettings(settings_);
    }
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
    return playing_ && clock_.isValid() ? clock_.elapsed() : 0;
}

void FluidSynthMidiBackend::checkDone() {
    if (player_ && fluidSynth()->playerStatus(player_) != FLUID_PLAYER_DONE) return;
    release();
    end(true);
}

void FluidSynthMidiBackend::end(bool ok) {
    if (!playing_) return;
    playing_ = false;
    emit finished(ok);
}

}  // namespace qzn
