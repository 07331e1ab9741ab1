#include "widgets/MediaControl.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

#include "platform/media/MediaBackend.h"
#include "platform/text/core/RuntimeError.h"

namespace qzn {

namespace {

constexpr int kUpdateIntervalMs = 1000;
constexpr int kNotifySuccessful = 1;
constexpr int kNotifyFailure = 8;

}  // namespace

MediaControl::MediaControl(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    stop_ = new QToolButton(this);
    stop_->setObjectName(QStringLiteral("stopButton"));
    stop_->setToolTip(QStringLiteral("Stop"));
    stop_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    row->addWidget(stop_);
    connect(stop_, &QToolButton::clicked, this, &MediaControl::onStopPressed);

    updates_.setInterval(kUpdateIntervalMs);
    connect(&updates_, &QTimer::timeout, this, &MediaControl::tick);
}

// The control is hidden until something plays, and looking up the icon theme costs the
// program's start-up milliseconds, so the button gets its icon when it is first shown.
void MediaControl::showEvent(QShowEvent* event) {
    if (stop_->icon().isNull()) stop_->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    QWidget::showEvent(event);
}

void MediaControl::setBackend(MediaBackend* backend) {
    if (backend_) disconnect(backend_, nullptr, this, nullptr);
    backend_ = backend;
    // A backend may fail inside play(); the window hears of it only after the command
    // that played has returned, as it would from a device.
    connect(backend_, &MediaBackend::finished, this, [this](bool ok) {
        QMetaObject::invokeMethod(
            this,
            [this, ok, g = generation_] {
                if (g == generation_) onFinished(ok);
            },
            Qt::QueuedConnection);
    });
}

void MediaControl::setCommand(const QString& command) {
    if (command == QLatin1String("Open")) {
        ++generation_;
        backend_->open(fileName_);
        length_ = lengthReader ? std::max<qint64>(lengthReader(fileName_), 0) : 0;
        open_ = true;
        updates_.start();
    } else if (command == QLatin1String("Play")) {
        if (open_) backend_->play();
    } else if (command == QLatin1String("Close")) {
        ++generation_;
        backend_->close();
        length_ = 0;
        open_ = false;
        updates_.stop();
    } else {
        throw RuntimeError(Err::InvalidProcedureCall);
    }
}

qint64 MediaControl::Position() const { return open_ ? backend_->positionMs() : 0; }

void MediaControl::tick() {
    if (open_) emit StatusUpdate();
}

void MediaControl::onStopPressed() {
    bool cancel = false;
    emit StopClick(cancel);
    if (!cancel && open_) backend_->stop();
}

void MediaControl::onFinished(bool ok) {
    if (!notify_) return;
    emit Done(ok ? kNotifySuccessful : kNotifyFailure);
}

}  // namespace qzn
