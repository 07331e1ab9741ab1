#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

namespace qzn {

// Plays one sound file at a time for the main window's media control. A backend never
// shows a message: a file it cannot open or play, or a machine without a sound device,
// ends the playback through finished(false) as a file that has played to its end does
// through finished(true).
class MediaBackend : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Takes the file to play next; a file that plays or is open is closed first.
    virtual void open(const QString& path) = 0;
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual void close() = 0;
    // Milliseconds from the file's start to where playing is now.
    virtual qint64 positionMs() const = 0;

signals:
    // Raised once for each play that ends, by itself or by a failure; never by stop or
    // close. It may be raised from within play().
    void finished(bool ok);
};

}  // namespace qzn
