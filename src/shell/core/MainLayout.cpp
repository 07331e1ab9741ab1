#include "shell/core/MainLayout.h"

#include <algorithm>

namespace qzn {

namespace {

constexpr double kButtonHeight = 555;
constexpr double kButtonGap = 90;

TwipsRect button(double left, double width) { return {left, 0, width, kButtonHeight}; }

// The buttons that run rightwards from the thumbdrive list's left edge.
std::array<TwipsRect*, 6> rightRun(MainLayout& l) {
    return {&l.btnUSB_Docs[2], &l.btnUSB_Docs[3], &l.btnUSB_Docs[4],
            &l.btnRenameVol,   &l.btnSort,        &l.btnCompare};
}

}  // namespace

MainLayout designLayout() {
    MainLayout l;
    l.picButtonBar = {0, 0, 18135, 615};
    for (int i = 0; i < 5; ++i) l.btnButtonBar[i] = button(1020.0 * i, 1020);
    l.btnUSB_Docs = {button(5940, 1575), button(7680, 1335), button(10080, 1335),
                     button(11520, 1575), button(13200, 1575)};
    l.btnRenameVol = button(14880, 1095);
    l.btnSort = button(16080, 795);
    l.btnCompare = button(16980, 1035);
    l.dlbDocs = {120, 720, 2880, 360};
    l.txtDocPath = {3000, 720, 7125, 360};
    l.txtUSBPath = {10140, 720, 4995, 360};
    l.dirDocs = {120, 1200, 4995, 9270};
    l.flbDocs = {5130, 1080, 4995, 9390};
    l.flbUSB = {10140, 1080, 4995, 7950};
    l.lblDriveInfo = {10200, 9060, 2175, 255};
    l.lblFileInfo = {12360, 9060, 855, 255};
    l.lblDriveInfoDisplay = {10200, 9240, 2055, 1215};
    l.lblFileInfoDisplay = {12360, 9240, 2775, 1215};
    l.mmcMain = {3900, 10530, 1200, 375};
    l.pbarMain = {5145, 10515, 4980, 405};
    l.sbarMain = {0, 10470, 18135, 465};
    l.bzrMain = {14520, 720, 1095, 255};
    return l;
}

MainLayout mainLayout(OuterSize outer) {
    const double W = outer.width;
    const double H = outer.height;
    MainLayout l = designLayout();

    l.picButtonBar.width = W - 240;
    l.dirDocs.width = (W - 510) / 3;
    l.flbDocs.left = l.dirDocs.right() + 15;
    l.flbDocs.width = l.dirDocs.width;
    l.pbarMain.width = l.flbDocs.width;
    l.flbUSB.left = l.flbDocs.right() + 15;
    l.flbUSB.width = l.dirDocs.width;
    l.txtDocPath.width = l.flbDocs.right() - l.txtDocPath.left;
    l.txtUSBPath.left = l.flbUSB.left;
    l.txtUSBPath.width = l.flbUSB.width;
    l.lblDriveInfo.left = l.flbUSB.left + 60;
    l.lblDriveInfoDisplay.left = l.lblDriveInfo.left;
    l.lblFileInfo.left = l.lblDriveInfo.left + 2160;
    l.lblFileInfoDisplay.left = l.lblFileInfo.left;

    // The backup pair straddles the middle of the computer list.
    l.btnUSB_Docs[0].left = l.flbDocs.left + l.flbDocs.width / 2 - 1590;
    l.btnUSB_Docs[1].left = l.flbDocs.left + l.flbDocs.width / 2 + 30;
    l.btnUSB_Docs[2].left = l.txtUSBPath.left;
    const auto run = rightRun(l);
    for (std::size_t i = 1; i < run.size(); ++i) run[i]->left = run[i - 1]->right() + kButtonGap;

    // A window kept below the designed minimum so that it fits its screen would push the
    // last buttons past the bar's right edge, out of sight and reach; the run then ends at
    // that edge instead, as far as the room after the backup pair allows.
    const double overflow = l.btnCompare.right() - l.picButtonBar.width;
    if (overflow > 0) {
        const double room = l.btnUSB_Docs[2].left - (l.btnUSB_Docs[1].right() + kButtonGap);
        const double shift = std::min(overflow, std::max(room, 0.0));
        for (TwipsRect* b : run) b->left -= shift;
    }

    l.lblDriveInfo.top = H - 2760;
    l.lblDriveInfoDisplay.top = l.lblDriveInfo.top + 180;
    l.lblFileInfo.top = l.lblDriveInfo.top;
    l.lblFileInfoDisplay.top = l.lblDriveInfoDisplay.top;
    l.dirDocs.height = H - 2550;
    l.flbDocs.height = l.dirDocs.height;
    l.flbUSB.height = l.lblDriveInfo.top - l.flbUSB.top;
    l.mmcMain.left = l.dirDocs.right() - l.mmcMain.width;
    l.pbarMain.left = l.flbDocs.left;
    l.mmcMain.top = H - 1290;
    l.pbarMain.top = l.mmcMain.top;

    // The status bar keeps to the client area's bottom edge.
    const double clientWidth = W - kOuterWidthAllowance;
    const double clientHeight = H - kOuterHeightAllowance;
    l.sbarMain = {0, clientHeight - l.sbarMain.height, clientWidth, l.sbarMain.height};
    return l;
}

OuterSize minimumOuterSize(OuterSize largestThatFits) {
    return {std::min(kMinimumOuterSize.width, largestThatFits.width),
            std::min(kMinimumOuterSize.height, largestThatFits.height)};
}

}  // namespace qzn
