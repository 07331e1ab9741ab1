/*
 * Checks how the program picks and drives its sound players. An environment switch selects a
 * silent fake. A kind-splitting player sends MIDI files to one backend and all other files to a
 * second. The real MP3 and FluidSynth backends are played until they emit their finished signal.
 * Tests that need real sound skip themselves when the machine has no audio output or no sound
 * font. One test counts the process's threads before and after a MIDI play to see that none stays
 * behind.
 */
#include <gtest/gtest.h>

#include <QAudioDevice>
#include <QDir>
#include <QMediaDevices>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <vector>

#include "platform/media/FakeMediaBackend.h"
#include "platform/media/FluidSynthMidiBackend.h"
#include "platform/media/MediaBackendFactory.h"
#include "platform/media/QtMp3Backend.h"
#include "support/ScopedEnv.h"
#include "support/TestPlatform.h"

namespace qzn::test {
namespace {

// A MIDI file of one note, half a second at the default tempo.
QByteArray shortMidi() {
    const QByteArray body("\x00\x90\x3C\x64\x83\x60\x80\x3C\x00\x00\xFF\x2F\x00", 13);
    // The track length's last byte is appended from body.size() after three zero bytes, so this
    // form only holds for a body under 256 bytes.
    return QByteArray("MThd\0\0\0\x06\0\0\0\x01\x01\xE0MTrk\0\0\0", 21) + char(body.size()) + body;
}

QString mp3Fixture() { return QStringLiteral(QZN_TEST_DATA_DIR) + "/mp3/cbr64_mono.mp3"; }

bool hasSoundOutput() { return !QMediaDevices::audioOutputs().isEmpty(); }

TEST(MediaBackendChoice, TheEnvironmentSelectsTheSilentFake) {
    {
        ScopedEnv fake("QZN_FAKEMEDIA", "1");
        EXPECT_NE(dynamic_cast<FakeMediaBackend*>(makeMediaBackend().get()), nullptr);
    }
    // Only the value "1" selects the fake; empty, "0" and "yes" all give the real kind-splitting
    // player.
    for (const char* value : {"", "0", "yes"}) {
        SCOPED_TRACE(value);
        ScopedEnv real("QZN_FAKEMEDIA", value);
        EXPECT_NE(dynamic_cast<MediaByKind*>(makeMediaBackend().get()), nullptr);
    }
}

TEST(MediaBackendChoice, MidiFilesGoToTheMidiBackendAndTheRestToTheOther) {
    // The raw pointers are kept so the test can still drive and inspect the fakes after byKind has
    // taken ownership of them.
    auto* midi = new FakeMediaBackend;
    auto* other = new FakeMediaBackend;
    MediaByKind byKind{std::unique_ptr<MediaBackend>(midi), std::unique_ptr<MediaBackend>(other)};
    QSignalSpy ends(&byKind, &MediaBackend::finished);

    // The upper-case ".MID" extension still goes to the MIDI backend, so the choice of backend
    // ignores case.
    byKind.open("/m/Waltz.MID");
    byKind.play();
    midi->advance(250);
    // The position is read from the backend holding the current file, here the MIDI fake moved on
    // by 250 ms.
    EXPECT_EQ(byKind.positionMs(), 250);
    byKind.open("/m/song.mp3");
    byKind.play();
    byKind.stop();
    byKind.close();
    EXPECT_EQ(midi->commands(), QStringList({"Open /m/Waltz.MID", "Play", "Close"}));
    EXPECT_EQ(other->commands(), QStringList({"Open /m/song.mp3", "Play", "Stop", "Close"}));

    // A finished signal from an inner backend is passed out by byKind with its success flag, false
    // here.
    other->finish(false);
    ASSERT_EQ(ends.size(), 1);
    EXPECT_FALSE(ends[0][0].toBool());
}

struct RealFile {
    const char* kind;
    std::function<std::unique_ptr<MediaBackend>()> make;
    std::function<QString(const QTemporaryDir&)> file;
};

std::vector<RealFile> realFiles() {
    return {
        {"MP3 through Qt Multimedia", [] { return std::make_unique<QtMp3Backend>(); },
         [](const QTemporaryDir&) { return mp3Fixture(); }},
        {"MIDI through FluidSynth", [] { return std::make_unique<FluidSynthMidiBackend>(); },
         [](const QTemporaryDir& dir) { return writeFile(dir.path() + "/note.mid", shortMidi()); }},
    };
}

TEST(RealMediaBackends, PlayAShortFileToItsEnd) {
    if (!hasSoundOutput()) GTEST_SKIP() << "this machine has no sound output to play through";
    if (FluidSynthMidiBackend::soundFont().isEmpty())
        GTEST_SKIP() << "no General MIDI sound font installed (scripts/setup.sh installs one)";
    QTemporaryDir dir;
    for (const RealFile& f : realFiles()) {
        SCOPED_TRACE(f.kind);
        std::unique_ptr<MediaBackend> backend = f.make();
        QSignalSpy ends(backend.get(), &MediaBackend::finished);
        backend->open(f.file(dir));
        backend->play();
        // A backend may emit finished inside play() itself, so a signal already counted is
        // accepted before waiting up to 10 s for one.
        ASSERT_TRUE(ends.size() == 1 || ends.wait(10000));
        EXPECT_TRUE(ends[0][0].toBool());
    }
}

TEST(RealMediaBackends, WithoutASoundDeviceAPlayFailsAtOnce) {
    if (hasSoundOutput()) GTEST_SKIP() << "this machine has a sound output; the play would sound";
    QTemporaryDir dir;
    for (const RealFile& f : realFiles()) {
        SCOPED_TRACE(f.kind);
        std::unique_ptr<MediaBackend> backend = f.make();
        QSignalSpy ends(backend.get(), &MediaBackend::finished);
        backend->open(f.file(dir));
        // Without an output device, play() must report finished(false) before it returns. The stop
        // and close after it must neither signal again nor move the position from 0.
        backend->play();
        ASSERT_EQ(ends.size(), 1);
        EXPECT_FALSE(ends[0][0].toBool());
        backend->stop();
        backend->close();
        EXPECT_EQ(ends.size(), 1);
        EXPECT_EQ(backend->positionMs(), 0);
    }
}

// On Linux each entry under /proc/self/task is one thread of this process.
int threadCount() {
    return QDir(QStringLiteral("/proc/self/task"))
        .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
        .size();
}

TEST(RealMediaBackends, APlayLeavesNoThreadOfTheSoundLibrariesRunningOnceItHasEnded) {
    if (FluidSynthMidiBackend::soundFont().isEmpty())
        GTEST_SKIP() << "no General MIDI sound font installed (scripts/setup.sh installs one)";
    QTemporaryDir dir;
    const QString midi = writeFile(dir.path() + "/note.mid", shortMidi());
    const int before = threadCount();
    {
        FluidSynthMidiBackend backend;
        QSignalSpy ends(&backend, &MediaBackend::finished);
        backend.open(midi);
        backend.play();
        ASSERT_TRUE(ends.size() == 1 || ends.wait(10000));
    }
    // The backend was destroyed at the closing brace, but its threads may end a little later, so
    // the count is polled for up to 10 s.
    EXPECT_TRUE(QTest::qWaitFor([&] { return threadCount() <= before; }, 10000))
        << threadCount() - before << " threads more than before the play";
}

}  // namespace
}  // namespace qzn::test
