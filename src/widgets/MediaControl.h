#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>

class QToolButton;

namespace qzn {

class MediaBackend;

// The main window's media control: a file name, text commands ("Open", "Play", "Close"),
// the length and position in milliseconds, a Stop button and three events. Done is raised
// when a play ends, by itself or by a failure, and only while Notify is set; StatusUpdate
// is raised every second while a file is open. Events reach the window from the event
// loop, never from within a command.
class MediaControl : public QWidget {
    Q_OBJECT
public:
    explicit MediaControl(QWidget* parent = nullptr);

    // Must be set before the first command; the control does not own it.
    void setBackend(MediaBackend* backend);
    // Gives the playing time of a file in milliseconds, read when it is opened (0 unknown).
    std::function<qint64(const QString& path)> lengthReader;

    QString FileName() const { return fileName_; }
    void setFileName(const QString& name) { fileName_ = name; }
    // "Open" closes a file still open first. Other commands throw error 5.
    void setCommand(const QString& command);
    qint64 Length() const { return length_; }
    qint64 Position() const;
    bool Notify() const { return notify_; }
    void setNotify(bool notify) { notify_ = notify; }
    bool isOpen() const { return open_; }

    QToolButton* stopButton() const { return stop_; }

signals:
    // 1 when the play ended by itself, 8 when it failed.
    void Done(int NotifyCode);
    void StatusUpdate();
    void StopClick(bool& Cancel);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Raises StatusUpdate each interval while a file is open.
    void tick();
    void onStopPressed();
    void onFinished(bool ok);

    MediaBackend* backend_ = nullptr;
    QToolButton* stop_ = nullptr;
    QTimer updates_;
    QString fileName_;
    qint64 length_ = 0;
    bool notify_ = false;
    bool open_ = false;
    // Counts opens, so that the end of a file closed since does not end its successor.
    quint64 generation_ = 0;
};

}  // namespace qzn
