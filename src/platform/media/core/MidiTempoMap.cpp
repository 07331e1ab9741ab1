#include "platform/media/core/MidiTempoMap.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <map>
#include <vector>

namespace qzn::midi {

namespace {

constexpr quint32 kDefaultTempo = 500000;  // microseconds per quarter note: 120 beats a minute
// Larger files are no songs; reading them whole would only cost memory.
constexpr qint64 kLargestFile = 64LL * 1024 * 1024;

class Reader {
public:
    Reader(const QByteArray& bytes, qsizetype from, qsizetype to)
        : data_(bytes), pos_(from), end_(to) {}

    bool atEnd() const { return pos_ >= end_; }
    bool byte(quint8& out) {
        if (pos_ >= end_) return false;
        out = static_cast<quint8>(data_[pos_++]);
        return true;
    }
    bool peek(quint8& out) const {
        if (pos_ >= end_) return false;
        out = static_cast<quint8>(data_[pos_]);
        return true;
    }
    // A variable-length quantity: seven bits a byte, at most four bytes.
    bool varLength(quint32& out) {
        out = 0;
        for (int i = 0; i < 4; ++i) {
            quint8 b = 0;
            if (!byte(b)) return false;
            out = (out << 7) | (b & 0x7F);
            if (!(b & 0x80)) return true;
        }
        return false;
    }
    bool skip(quint32 count) {
        if (static_cast<qint64>(count) > end_ - pos_) return false;
        pos_ += count;
        return true;
    }
    qsizetype pos() const { return pos_; }

private:
    const QByteArray& data_;
    qsizetype pos_;
    qsizetype end_;
};

quint32 bigEndian(const QByteArray& b, qsizetype at, int count) {
    quint32 v = 0;
    for (int i = 0; i < count; ++i) v = (v << 8) | static_cast<quint8>(b[at + i]);
    return v;
}

struct Track {
    quint64 endTick = 0;
    std::map<quint64, quint32> tempos;  // tick -> microseconds per quarter note
};

// Bytes of data behind a channel status byte.
int dataBytes(quint8 status) {
    const quint8 kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

std::optional<Track> readTrack(const QByteArray& smf, qsizetype from, qsizetype to) {
    Reader in(smf, from, to);
    Track track;
    quint64 tick = 0;
    quint8 running = 0;
    while (!in.atEnd()) {
        quint32 delta = 0;
        if (!in.varLength(delta)) return std::nullopt;
        tick += delta;
        quint8 status = 0;
        if (!in.peek(status)) return std::nullopt;
        if (status & 0x80) {
            in.byte(status);
        } else {
            if (!running) return std::nullopt;
            status = running;
        }
        if (status == 0xFF) {
            quint8 type = 0;
            quint32 length = 0;
            if (!in.byte(type) || !in.varLength(length)) return std::nullopt;
            const qsizetype at = in.pos();
            if (!in.skip(length)) return std::nullopt;
            if (type == 0x51 && length == 3) track.tempos[tick] = bigEndian(smf, at, 3);
            if (type == 0x2F) break;
        } else if (status == 0xF0 || status == 0xF7) {
            quint32 length = 0;
            if (!in.varLength(length) || !in.skip(length)) return std::nullopt;
            running = 0;
        } else if (status >= 0xF8 || (status >= 0xF1 && status <= 0xF6)) {
            // Real-time and common messages do not belong in a file: a broken track.
            return std::nullopt;
        } else {
            running = status;
            if (!in.skip(static_cast<quint32>(dataBytes(status)))) return std::nullopt;
        }
    }
    track.endTick = tick;
    return track;
}

// Milliseconds from tick 0 to `endTick` under a tempo map, in quarter-note ticks.
qint64 playingTime(quint64 endTick, const std::map<quint64, quint32>& tempos, quint32 division) {
    long double micros = 0;
    quint64 at = 0;
    quint32 tempo = kDefaultTempo;
    for (const auto& [tick, next] : tempos) {
        if (tick >= endTick) break;
        micros += static_cast<long double>(tick - at) * tempo / division;
        at = tick;
        tempo = next;
    }
    micros += static_cast<long double>(endTick - at) * tempo / division;
    return static_cast<qint64>(micros / 1000 + 0.5L);
}

}  // namespace

std::optional<qint64> lengthMs(const QByteArray& smf) {
    if (smf.size() < 14 || !smf.startsWith("MThd")) return std::nullopt;
    const quint32 headerLength = bigEndian(smf, 4, 4);
    if (headerLength < 6 || headerLength > static_cast<quint32>(smf.size() - 8))
        return std::nullopt;
    const quint32 format = bigEndian(smf, 8, 2);
    const quint32 division = bigEndian(smf, 12, 2);
    if (format > 2 || division == 0) return std::nullopt;

    std::vector<Track> tracks;
    for (qsizetype at = 8 + headerLength; at + 8 <= smf.size();) {
        const quint32 length = bigEndian(smf, at + 4, 4);
        if (length > static_cast<quint64>(smf.size() - at - 8)) return std::nullopt;
        if (smf.mid(at, 4) == "MTrk") {
            std::optional<Track> track = readTrack(smf, at + 8, at + 8 + length);
            if (!track) return std::nullopt;
            tracks.push_back(std::move(*track));
        }
        at += 8 + length;
    }
    if (tracks.empty()) return std::nullopt;

    if (division & 0x8000) {
        // Time code: frames a second (stored negative) times ticks a frame.
        const int frames = -static_cast<qint8>(division >> 8);
        const int ticksPerFrame = static_cast<int>(division & 0xFF);
        if (frames <= 0 || ticksPerFrame == 0) return std::nullopt;
        quint64 last = 0;
        for (const Track& t : tracks) last = std::max(last, t.endTick);
        return static_cast<qint64>(last * 1000 / (static_cast<quint64>(frames) * ticksPerFrame));
    }
    // Format 2 holds independent songs that play one after the other, each with its own
    // tempo; otherwise the tracks play together under the tempos any of them sets.
    if (format == 2) {
        qint64 total = 0;
        for (const Track& t : tracks) total += playingTime(t.endTick, t.tempos, division);
        return total;
    }
    std::map<quint64, quint32> tempos;
    quint64 last = 0;
    for (const Track& t : tracks) {
        last = std::max(last, t.endTick);
        for (const auto& [tick, tempo] : t.tempos) tempos.emplace(tick, tempo);
    }
    return playingTime(last, tempos, division);
}

qint64 fileLengthMs(const QString& path) {
    // Only a plain file: opening a pipe would wait for a writer.
    if (!QFileInfo(path).isFile()) return 0;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > kLargestFile) return 0;
    return lengthMs(f.readAll()).value_or(0);
}

}  // namespace qzn::midi
