#include <QEvent>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <algorithm>
#include <functional>

#include "shell/LayoutPlacement.h"
#include "shell/Routine.h"
#include "shell/frmMain.h"
#include "widgets/Twips.h"

namespace qzn {

namespace {

// Runs the layout when the client area changes size or the window changes state (a
// restored window is laid out again for whatever size it was given while minimised).
class LayoutTrigger : public QObject {
public:
    LayoutTrigger(QWidget* window, QWidget* client, std::function<void()> layout)
        : QObject(window), window_(window), client_(client), layout_(std::move(layout)) {
        window->installEventFilter(this);
        client->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if ((watched == client_ && event->type() == QEvent::Resize) ||
            (watched == window_ && event->type() == QEvent::WindowStateChange))
            layout_();
        return false;
    }

private:
    QWidget* window_;
    QWidget* client_;
    std::function<void()> layout_;
};

}  // namespace

void frmMain::connectLayout() {
    new LayoutTrigger(this, centralWidget(), guarded(&frmMain::Form_Resize));
}

int frmMain::menuBarHeight(int windowWidth) const {
    const QMenuBar* bar = menuBar();
    if (bar->isHidden()) return 0;
    // As the window's own layout measures it, so that the client area comes out the same.
    int h = bar->heightForWidth(std::max(windowWidth, bar->minimumWidth()));
    if (h < 0) h = bar->sizeHint().height();
    return h;
}

OuterSize frmMain::outerSize() const {
    return outerSizeOfClient(pixelsToTwips(width()),
                             pixelsToTwips(height() - menuBarHeight(width())));
}

void frmMain::setOuterSize(OuterSize outer) {
    const int clientWidth = std::max(0, twipsToPixels(outer.width - kOuterWidthAllowance));
    const int clientHeight = std::max(0, twipsToPixels(outer.height - kOuterHeightAllowance));
    resize(clientWidth, clientHeight + menuBarHeight(clientWidth));
}

void frmMain::keepMinimumSize() {
    // The largest client area the screen can show whole, with this window's frame and menu
    // bar around it.
    const QRect available = screen()->availableGeometry();
    const QSize frame = frameGeometry().size() - size();
    const int fitWidth = available.width() - frame.width();
    const int fitClientHeight = available.height() - frame.height() - menuBarHeight(fitWidth);
    const OuterSize minimum = minimumOuterSize(
        outerSizeOfClient(pixelsToTwips(fitWidth), pixelsToTwips(fitClientHeight)));
    const QSize minimumClient(twipsToPixels(minimum.width - kOuterWidthAllowance),
                              twipsToPixels(minimum.height - kOuterHeightAllowance));
    centralWidget()->setMinimumSize(minimumClient);
    // Applied now rather than at the next event, so that the sizes read below are the
    // enforced ones wherever the window system resizes at once.
    layout()->activate();
    if (windowState() & Qt::WindowFullScreen) return;
    if (windowState() & Qt::WindowMaximized) {
        // Maximised by a window manager, the window fits the screen. Where none does it (a
        // bare X server), a window that reaches past the screen takes the available area
        // itself, so that neither its menu bar nor its status bar is cut off.
        if (!available.contains(QRect(pos(), size() + frame))) {
            move(available.topLeft());
            resize(available.size() - frame);
        }
        return;
    }

    // A window at its minimum cannot shrink to fit, so where it reaches past an edge of the
    // screen (the centring leaves a window taller than the screen above its top) it moves
    // back onto the screen whole.
    const QSize outer = size().expandedTo(minimumSize()) + frame;
    const QSize client = centralWidget()->size().expandedTo(minimumClient);
    QPoint corner = pos();
    auto pullBack = [](int& start, int length, int areaStart, int areaEnd) {
        start = std::max(areaStart, std::min(start, areaEnd - length));
    };
    if (client.width() == minimumClient.width())
        pullBack(corner.rx(), outer.width(), available.left(), available.right() + 1);
    if (client.height() == minimumClient.height())
        pullBack(corner.ry(), outer.height(), available.top(), available.bottom() + 1);
    if (corner != pos()) move(corner);
}

void frmMain::Form_Resize() {
    runRoutine(cm_, QStringLiteral("frmMain.Form_Resize"), [&](Routine& r) {
        if (isMinimized()) return;
        const QString noTask;
        r.step(noTask, [&] { keepMinimumSize(); });

        const QWidget* client = centralWidget();
        const MainLayout l = mainLayout(
            outerSizeOfClient(pixelsToTwips(client->width()), pixelsToTwips(client->height())));
        const std::pair<QWidget*, const TwipsRect*> placed[] = {
            {picButtonBar, &l.picButtonBar},
            {dirDocs, &l.dirDocs},
            {flbDocs, &l.flbDocs},
            {flbUSB, &l.flbUSB},
            {txtDocPath, &l.txtDocPath},
            {txtUSBPath, &l.txtUSBPath},
            {lblDriveInfo, &l.lblDriveInfo},
            {lblDriveInfoDisplay, &l.lblDriveInfoDisplay},
            {lblFileInfo, &l.lblFileInfo},
            {lblFileInfoDisplay, &l.lblFileInfoDisplay},
            {btnUSB_Docs[0], &l.btnUSB_Docs[0]},
            {btnUSB_Docs[1], &l.btnUSB_Docs[1]},
            {btnUSB_Docs[2], &l.btnUSB_Docs[2]},
            {btnUSB_Docs[3], &l.btnUSB_Docs[3]},
            {btnUSB_Docs[4], &l.btnUSB_Docs[4]},
            {btnRenameVol, &l.btnRenameVol},
            {btnSort, &l.btnSort},
            {btnCompare, &l.btnCompare},
            {mmcMain, &l.mmcMain},
            {pbarMain, &l.pbarMain},
            {sbarMain, &l.sbarMain},
        };
        for (const auto& [control, rect] : placed)
            r.step(noTask, [&] { placeInTwips(control, *rect); });

        // Both lie over the status bar's strip and must show above it when they are shown.
        r.step(noTask, [&] { mmcMain->raise(); });
        r.step(noTask, [&] { pbarMain->stackUnder(mmcMain); });
    });
}

}  // namespace qzn
