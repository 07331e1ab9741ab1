#pragma once

#include "platform/MediaBackend.h"

class QMediaPlayer;
class QAudioOutput;

namespace qzn {

// MP3 files through Qt Multimedia, on the desktop's default sound output.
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
    void makePlayer();
    void end(bool ok);

    QString file_;
    QMediaPlayer* player_ = nullptr;
    QAudioOutput* output_ = nullptr;
    bool playing_ = false;
};

}  // namespace qzn
