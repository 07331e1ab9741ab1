#pragma once

#include <memory>

#include "platform/media/MediaBackend.h"

namespace qzn {

class Mp3Player;

// MP3 files through the MP3 module (Qt Multimedia), which is loaded at the first play so
// that a start-up never waits for the multimedia libraries. Without the module an MP3 file
// does not play: its play ends at once as a failure.
class QtMp3Backend : public MediaBackend {
    Q_OBJECT
public:
    explicit QtMp3Backend(QObject* parent = nullptr);
    ~QtMp3Backend() override;

    void open(const QString& path) override;
    void play() override;
    void stop() override;
    void close() override;
    qint64 positionMs() const override;

private:
    void end(bool ok);

    QString file_;
    std::unique_ptr<Mp3Player> player_;
    bool playing_ = false;
};

}  // namespace qzn
