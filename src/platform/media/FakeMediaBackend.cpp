/*
 * Records each command as text and keeps the file, position and playing state in memory; open and
 * close reset the position, and play counts as playing only while a file is open.
 */
#include "platform/media/FakeMediaBackend.h"

namespace qzn {

void FakeMediaBackend::open(const QString& path) {
    commands_ << QStringLiteral("Open ") + path;
    file_ = path;
    position_ = 0;
    playing_ = false;
}

void FakeMediaBackend::play() {
    commands_ << QStringLiteral("Play");
    playing_ = !file_.isEmpty();
}

void FakeMediaBackend::stop() {
    commands_ << QStringLiteral("Stop");
    playing_ = false;
}

void FakeMediaBackend::close() {
    commands_ << QStringLiteral("Close");
    file_.clear();
    position_ = 0;
    playing_ = false;
}

void FakeMediaBackend::finish(bool ok) {
    // Cleared before the signal so that a slot reading playing() already sees the play as over.
    playing_ = false;
    emit finished(ok);
}

}  // namespace qzn
