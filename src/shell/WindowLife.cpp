/*
 * Holds back a close or a fetched version page while the window is busy, and delivers it from the
 * event loop once windowFree says the window is free. holdClose and pageFetched record what waits
 * and try handOn at once. The wake callbacks, the last Running to end and the retry timer try it
 * again later. A waiting close goes before a page, and after unloading everything waiting is
 * dropped.
 */
#include "shell/WindowLife.h"

#include <QPointer>

#include "platform/desktop/MessageBox.h"
#include "platform/text/core/Rounding.h"
#include "shell/EventGuard.h"
#include "shell/Routine.h"
#include "shell/frmMain.h"
#include "widgets/Twips.h"

namespace qzn {

WindowLife::WindowLife(frmMain& window, CodeModule& cm)
    : QObject(&window), window_(window), cm_(cm) {
    retry_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, &WindowLife::handOn);
    // The QPointer makes a wake that fires after this object is gone do nothing, and start(0)
    // defers handOn to the event loop.
    const auto wake = [life = QPointer<WindowLife>(this)] {
        if (life && life->waiting()) life->retry_.start(0);
    };
    cm_.whenNoLongerBusy(wake);
    cm_.platform().messageBox->whenClosed(wake);
    cm_.platform().inputBox->whenClosed(wake);
    if (window_.scanState) window_.scanState->whenScanEnds(wake);
}

WindowLife::Running::Running(WindowLife& life) : life_(life) { ++life_.running_; }

WindowLife::Running::~Running() {
    // Only the last of nested life handlers to end hands on, and only when something waits.
    if (--life_.running_ == 0 && life_.waiting()) life_.retry_.start(0);
}

bool WindowLife::windowFree() const {
    const ScanState* scans = window_.scanState;
    const Platform& platform = cm_.platform();
    return running_ == 0 && !cm_.busy() && !(scans && scans->scanning()) &&
           !platform.messageBox->open() && !platform.inputBox->open();
}

void WindowLife::activated() {
    QMetaObject::invokeMethod(
        this, [this] { guardedHandler(cm_, [this] { window_.Form_Activate(); }); },
        Qt::QueuedConnection);
}

void WindowLife::holdClose() {
    closeWaiting_ = true;
    handOn();
}

void WindowLife::pageFetched(const QUrl& location, const QString& title) {
    pageWaiting_ = std::make_pair(location, title);
    handOn();
}

void WindowLife::handOn() {
    if (unloaded_) {
        closeWaiting_ = false;
        pageWaiting_.reset();
        return;
    }
    if (!waiting()) return;
    // A life handler, a scan or a long operation that ends hands on itself.
    if (!windowFree()) return;
    // The close goes first: an update offer has nothing left to offer to.
    if (closeWaiting_) {
        closeWaiting_ = false;
        window_.close();
        return;
    }
    const auto [location, title] = *pageWaiting_;
    // Cleared before the handler runs, so a handOn reached again during it does not deliver the
    // same page twice.
    pageWaiting_.reset();
    guardedHandler(cm_, [&] { window_.bzrMain_DownloadComplete(location, title); });
}

void storeWindowAndSettings(frmMain& window, Routine& r) {
    CodeModule& cm = window.cm();
    if (cm.RememberWindowPositions) {
        r.step(QString(), [&] {
            const OuterSize outer = window.outerSize();
            auto& row = cm.WindowPositions[1];
            row[1] = roundToInt32(pixelsToTwips(window.x()));
            row[2] = roundToInt32(pixelsToTwips(window.y()));
            row[3] = roundToInt32(outer.width);
            row[4] = roundToInt32(outer.height);
        });
    }
    // The settings file is written whether or not window positions are remembered.
    r.step(QString(), [&] { cm.WriteIniFile(false); });
}

}  // namespace qzn
