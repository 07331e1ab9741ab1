#pragma once

#include <QStringList>

#include "platform/media/MediaBackend.h"

namespace qzn {

// Plays nothing and makes no sound: it records the commands it gets, and the position
// moves and playing ends only when its owner says so. Tests use it, and so does the
// program when QZN_FAKEMEDIA=1 (machines without sound).
class FakeMediaBackend : public MediaBackend {
    Q_OBJECT
public:
    using MediaBackend::MediaBackend;

    void open(const QString& path) override;
    void play() override;
    void stop() override;
    void close() override;
    qint64 positionMs() const override { return position_; }

    // "Open <path>", "Play", "Stop", "Close", in the order they came.
    const QStringList& commands() const { return commands_; }
    void clearCommands() { commands_.clear(); }
    bool playing() const { return playing_; }

    void advance(qint64 ms) { position_ += ms; }
    // Ends the play as the file's end (ok) or a failure would.
    void finish(bool ok);

private:
    QStringList commands_;
    QString file_;
    qint64 position_ = 0;
    bool playing_ = false;
};

}  // namespace qzn
