/*
 * Builds Standard MIDI Files byte by byte and checks the length in milliseconds that
 * midi::lengthMs derives from each. The length follows tempo changes to the end of the longest
 * track, and a malformed file has no length. The helpers nest: bigEndian and varLength encode
 * numbers, track wraps delta-timed events in an MTrk chunk, and smf puts the header before the
 * tracks. fileLengthMs is then checked on files on disk, where anything unreadable gives 0.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <optional>
#include <vector>

#include "platform/media/core/MidiTempoMap.h"
#include "support/TestPlatform.h"

namespace qzn::test {
namespace {

// Standard MIDI Files built byte by byte, each as small as the case needs.
QByteArray bigEndian(quint32 value, int bytes) {
    QByteArray out;
    // Writes the lowest `bytes` bytes of value, most significant first; bigEndian(6, 4) gives 00
    // 00 00 06.
    for (int i = bytes - 1; i >= 0; --i) out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    return out;
}

QByteArray varLength(quint32 value) {
    QByteArray out(1, static_cast<char>(value & 0x7F));
    while (value >>= 7) out.prepend(static_cast<char>(0x80 | (value & 0x7F)));
    return out;
}

struct Event {
    quint32 delta;
    QByteArray bytes;
};

const QByteArray kNoteOn("\x90\x3C\x64", 3);
const QByteArray kNoteOff("\x80\x3C\x00", 3);
const QByteArray kRunningNote("\x3C\x00", 2);  // behind a note-on: the same status again
const QByteArray kEnd("\xFF\x2F\x00", 3);
const QByteArray kProgram("\xC0\x05", 2);
const QByteArray kSysEx("\xF0\x03\x7E\x7F\xF7", 5);
QByteArray tempo(quint32 microsPerQuarter) {
    return QByteArray("\xFF\x51\x03", 3) + bigEndian(microsPerQuarter, 3);
}

QByteArray track(const std::vector<Event>& events) {
    QByteArray body;
    for (const Event& e : events) body += varLength(e.delta) + e.bytes;
    return "MTrk" + bigEndian(static_cast<quint32>(body.size()), 4) + body;
}

QByteArray smf(int format, quint32 division, const std::vector<QByteArray>& tracks) {
    QByteArray out = "MThd" + bigEndian(6, 4) + bigEndian(format, 2) +
                     bigEndian(static_cast<quint32>(tracks.size()), 2) + bigEndian(division, 2);
    for (const QByteArray& t : tracks) out += t;
    return out;
}

struct LengthCase {
    const char* name;
    QByteArray file;
    std::optional<qint64> ms;
};

std::vector<LengthCase> lengthCases() {
    // At the default 500000 µs a quarter and 480 ticks a quarter, the 960 ticks before the end
    // last 1000 ms.
    const QByteArray oneSecondAt120 = track({{0, kNoteOn}, {960, kNoteOff}, {0, kEnd}});
    return {
        {"two beats at the default 120 a minute", smf(0, 480, {oneSecondAt120}), 1000},
        {"a tempo change halfway",
         smf(0, 480,
             {track({{0, tempo(1000000)},
                     {0, kNoteOn},
                     {480, tempo(250000)},
                     {480, kNoteOff},
                     {0, kEnd}})}),
         1250},
        {"the first track's tempo governs the others",
         smf(1, 480,
             {track({{0, tempo(1000000)}, {0, kEnd}}),
              track({{0, kNoteOn}, {960, kNoteOff}, {0, kEnd}})}),
         2000},
        {"the longest track sets the end",
         smf(1, 480, {track({{480, kEnd}}), track({{0, kNoteOn}, {1440, kNoteOff}, {0, kEnd}})}),
         1500},
        {"running status, one-byte messages and system exclusive",
         smf(0, 96,
             {track({{0, kProgram},
                     {0, kSysEx},
                     {0, kNoteOn},
                     {96, kRunningNote},
                     {96, kNoteOn},
                     {0, kEnd}})}),
         1000},
        {"time code: 25 frames of 40 ticks a second", smf(0, 0xE728, {track({{2500, kEnd}})}),
         2500},
        {"independent songs play one after another",
         smf(2, 480, {track({{480, kEnd}}), track({{0, tempo(1000000)}, {480, kEnd}})}), 1500},
        {"a track without its end marker ends at its last event",
         smf(0, 480, {track({{0, kNoteOn}, {480, kNoteOff}})}), 500},
        {"the longest delta, in four bytes", smf(0, 480, {track({{0x0FFFFFFF, kEnd}})}), 279620266},
        {"no MIDI header", QByteArray("RIFF....") + oneSecondAt120, std::nullopt},
        {"a track longer than the file", smf(0, 480, {oneSecondAt120}).chopped(4), std::nullopt},
        {"an event cut off inside its track",
         smf(0, 480, {track({{0, QByteArray("\x90\x3C", 2)}})}), std::nullopt},
        {"data before any status byte", smf(0, 480, {track({{0, kRunningNote}})}), std::nullopt},
        {"no track at all", smf(1, 480, {}), std::nullopt},
        {"division 0", smf(0, 0, {oneSecondAt120}), std::nullopt},
        {"an unknown format", smf(3, 480, {oneSecondAt120}), std::nullopt},
    };
}

// Worked numbers for the cases: 480 ticks at 1000000 µs plus 480 at 250000 give 1000 + 250 = 1250
// ms. In format 2 the songs add up, 500 + 1000 = 1500 ms. The longest delta, 268435455 ticks at
// 500 ms per 480 ticks, is 279620265.625 ms and is expected as 279620266. For time code, 25 × 40 =
// 1000 ticks a second make 2500 ticks last 2500 ms.
TEST(MidiTempoMap, LengthFollowsTheTempoMapToTheEndOfTheLongestTrack) {
    for (const LengthCase& c : lengthCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(midi::lengthMs(c.file), c.ms);
    }
}

TEST(MidiTempoMap, AFileThatCannotBeReadHasNoLength) {
    QTemporaryDir dir;
    const QString song =
        writeFile(dir.path() + "/Waltz.mid",
                  smf(0, 480, {track({{0, kNoteOn}, {960, kNoteOff}, {0, kEnd}})}));
    EXPECT_EQ(midi::fileLengthMs(song), 1000);
    // A missing file, a directory and a file that is not MIDI all give 0, not an empty optional.
    EXPECT_EQ(midi::fileLengthMs(dir.path() + "/missing.mid"), 0);
    EXPECT_EQ(midi::fileLengthMs(dir.path()), 0);
    EXPECT_EQ(midi::fileLengthMs(writeFile(dir.path() + "/notes.mid", "not a song")), 0);
}

}  // namespace
}  // namespace qzn::test
