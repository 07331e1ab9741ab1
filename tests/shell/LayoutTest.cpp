/*
 * Checks mainLayout, which maps an outer window size in twips to a rectangle for each control of
 * the main window. The column width is the outer width less 510, divided by three. The columns,
 * path boxes and bottom row follow from that width and from the outer height, while a few controls
 * keep their designed places. expectPlaces compares a table of member pointers with expected
 * rectangles, and expectButtonLefts checks the lefts of the eight movable bar buttons.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/core/MainLayout.h"

namespace qzn::test {
namespace {

struct Expected {
    const char* control;
    // Pointer to the MainLayout member that this row checks, so one table can cover every control.
    TwipsRect MainLayout::*member;
    TwipsRect rect;
};

void expectPlaces(const MainLayout& got, const std::vector<Expected>& table) {
    for (const Expected& e : table) {
        SCOPED_TRACE(e.control);
        const TwipsRect& r = got.*e.member;
        EXPECT_DOUBLE_EQ(r.left, e.rect.left);
        EXPECT_DOUBLE_EQ(r.top, e.rect.top);
        EXPECT_DOUBLE_EQ(r.width, e.rect.width);
        EXPECT_DOUBLE_EQ(r.height, e.rect.height);
    }
}

void expectButtonLefts(const MainLayout& got, const std::vector<double>& lefts) {
    const TwipsRect* buttons[] = {&got.btnUSB_Docs[0], &got.btnUSB_Docs[1], &got.btnUSB_Docs[2],
                                  &got.btnUSB_Docs[3], &got.btnUSB_Docs[4], &got.btnRenameVol,
                                  &got.btnSort,        &got.btnCompare};
    ASSERT_EQ(lefts.size(), std::size(buttons));
    for (std::size_t i = 0; i < lefts.size(); ++i) {
        SCOPED_TRACE("button " + std::to_string(i));
        EXPECT_DOUBLE_EQ(buttons[i]->left, lefts[i]);
        EXPECT_DOUBLE_EQ(buttons[i]->top, 0);
        // Each of these buttons sits at the top of the bar and is 555 high, whatever the size.
        EXPECT_DOUBLE_EQ(buttons[i]->height, 555);
    }
}

TEST(MainLayout, AtTheMinimumSizeTheColumnsShareWhatTheFrameLeaves) {
    // (23940 - 510) / 3 = 7810, so flbDocs starts at 135 + 7810 = 7945 and flbUSB at 150 + 2 ×
    // 7810 = 15770. dirDocs is 8715 - 2550 = 6165 high.
    const MainLayout l = mainLayout(kMinimumOuterSize);  // 23940 x 8715: columns of 7810
    expectPlaces(
        l, {
               {"picButtonBar", &MainLayout::picButtonBar, {0, 0, 23700, 615}},
               {"dirDocs", &MainLayout::dirDocs, {120, 1200, 7810, 6165}},
               {"flbDocs", &MainLayout::flbDocs, {7945, 1080, 7810, 6165}},
               {"flbUSB", &MainLayout::flbUSB, {15770, 1080, 7810, 4875}},
               {"txtDocPath", &MainLayout::txtDocPath, {3000, 720, 12755, 360}},
               {"txtUSBPath", &MainLayout::txtUSBPath, {15770, 720, 7810, 360}},
               {"lblDriveInfo", &MainLayout::lblDriveInfo, {15830, 5955, 2175, 255}},
               {"lblDriveInfoDisplay", &MainLayout::lblDriveInfoDisplay, {15830, 6135, 2055, 1215}},
               {"lblFileInfo", &MainLayout::lblFileInfo, {17990, 5955, 855, 255}},
               {"lblFileInfoDisplay", &MainLayout::lblFileInfoDisplay, {17990, 6135, 2775, 1215}},
               {"mmcMain", &MainLayout::mmcMain, {6730, 7425, 1200, 375}},
               {"pbarMain", &MainLayout::pbarMain, {7945, 7425, 7810, 405}},
               {"sbarMain", &MainLayout::sbarMain, {0, 7365, 23700, 465}},
               // Fixed where they were designed.
               {"dlbDocs", &MainLayout::dlbDocs, {120, 720, 2880, 360}},
               {"bzrMain", &MainLayout::bzrMain, {14520, 720, 1095, 255}},
           });
    expectButtonLefts(l, {10260, 11880, 15770, 17195, 18860, 20525, 21710, 22595});
    // The thumbdrive list ends 360 short of the outer width.
    EXPECT_DOUBLE_EQ(l.flbUSB.right(), 23940 - 360);
}

TEST(MainLayout, ALargerWindowWidensTheColumnsAndLowersTheBottomRow) {
    const MainLayout l = mainLayout({30000, 12000});  // columns of 9830
    // The bar is 240 narrower than the window (30000 - 240 = 29760), flbUSB is 1290 shorter than
    // the documents lists, and the drive labels sit 2760 above the outer height (12000 - 2760 =
    // 9240).
    expectPlaces(
        l, {
               {"picButtonBar", &MainLayout::picButtonBar, {0, 0, 29760, 615}},
               {"dirDocs", &MainLayout::dirDocs, {120, 1200, 9830, 9450}},
               {"flbDocs", &MainLayout::flbDocs, {9965, 1080, 9830, 9450}},
               {"flbUSB", &MainLayout::flbUSB, {19810, 1080, 9830, 8160}},
               {"txtDocPath", &MainLayout::txtDocPath, {3000, 720, 16795, 360}},
               {"txtUSBPath", &MainLayout::txtUSBPath, {19810, 720, 9830, 360}},
               {"lblDriveInfo", &MainLayout::lblDriveInfo, {19870, 9240, 2175, 255}},
               {"lblDriveInfoDisplay", &MainLayout::lblDriveInfoDisplay, {19870, 9420, 2055, 1215}},
               {"lblFileInfo", &MainLayout::lblFileInfo, {22030, 9240, 855, 255}},
               {"lblFileInfoDisplay", &MainLayout::lblFileInfoDisplay, {22030, 9420, 2775, 1215}},
               {"mmcMain", &MainLayout::mmcMain, {8750, 10710, 1200, 375}},
               {"pbarMain", &MainLayout::pbarMain, {9965, 10710, 9830, 405}},
               {"sbarMain", &MainLayout::sbarMain, {0, 10650, 29760, 465}},
           });
    expectButtonLefts(l, {13290, 14910, 19810, 21235, 22900, 24565, 25750, 26635});
    // The first five bar buttons keep their designed rectangles at any size.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(l.btnButtonBar[i], designLayout().btnButtonBar[i]);
}

TEST(MainLayout, ColumnsKeepTheirFractionOfATwip) {
    const MainLayout l = mainLayout({23941, 8716});
    // 23941 - 510 = 23431 does not divide by three; the column width and every place derived from
    // it must keep the fraction.
    const double column = 23431.0 / 3;
    EXPECT_DOUBLE_EQ(l.dirDocs.width, column);
    EXPECT_DOUBLE_EQ(l.flbDocs.left, 135 + column);
    EXPECT_DOUBLE_EQ(l.flbUSB.left, 150 + 2 * column);
    EXPECT_DOUBLE_EQ(l.txtDocPath.width, 135 + 2 * column - 3000);
    EXPECT_DOUBLE_EQ(l.btnUSB_Docs[0].left, 135 + column * 1.5 - 1590);
    EXPECT_DOUBLE_EQ(l.dirDocs.height, 8716 - 2550);
}

TEST(MainLayout, SameSizeSameLayout) {
    // Fractional sizes give identical rectangles on repeated calls.
    EXPECT_EQ(mainLayout({25000.5, 9000.25}).flbUSB, mainLayout({25000.5, 9000.25}).flbUSB);
    EXPECT_EQ(mainLayout({25000.5, 9000.25}).btnCompare, mainLayout({25000.5, 9000.25}).btnCompare);
}

TEST(MainLayout, TheDesignAllowancesGiveBackTheDesignedClientArea) {
    const MainLayout design = designLayout();
    // The designed client area plus the frame allowances gives kDesignOuterSize, and at that size
    // the layout reproduces the design's places.
    const OuterSize outer = outerSizeOfClient(18135, 10935);
    EXPECT_EQ(outer, kDesignOuterSize);
    const MainLayout l = mainLayout(outer);
    EXPECT_EQ(l.picButtonBar, design.picButtonBar);
    EXPECT_EQ(l.lblDriveInfo.top, design.lblDriveInfo.top);
    EXPECT_EQ(l.mmcMain.top, design.mmcMain.top);
    EXPECT_EQ(l.sbarMain, design.sbarMain);
}

TEST(MainLayout, MinimumIsTheDesignedOneUnlessTheScreenIsSmaller) {
    struct Case {
        const char* screen;
        OuterSize fits;
        OuterSize minimum;
    } cases[] = {
        {"1920 x 1080", {28800 + 240, 15800 + 885}, {23940, 8715}},
        {"exactly the minimum", {23940, 8715}, {23940, 8715}},
        {"1366 x 768", {20490 + 240, 11190 + 885}, {20730, 8715}},
        {"800 x 480", {12000 + 240, 6870 + 885}, {12240, 7755}},
    };
    // The minimum is the smaller of the designed minimum and what fits, taken per dimension. A
    // 1366 x 768 screen fits 20730 wide, so only the width drops; 800 x 480 lowers both.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        EXPECT_EQ(minimumOuterSize(c.fits), c.minimum);
    }
}

// A window that fits a 1366-pixel screen is narrower than the designed minimum: the bar
// is then too short for the buttons that run from the thumbdrive list's edge.
TEST(MainLayout, ButtonsOfANarrowWindowEndAtTheBarsEdgeInsteadOfPastIt) {
    const MainLayout l = mainLayout({20730, 11190 + 885});
    // At 20730 the bar is 20730 - 240 = 20490 wide, so btnCompare, starting at 19455, ends exactly
    // at 20490.
    EXPECT_DOUBLE_EQ(l.btnCompare.right(), l.picButtonBar.width);
    expectButtonLefts(l, {8655, 10275, 12630, 14055, 15720, 17385, 18570, 19455});

    // Narrower still, the run stops short of the backup pair and the gaps stay.
    const MainLayout tiny = mainLayout({15600, 8715});
    // The 90-twip gaps between these three buttons stay even when the run can no longer start at
    // flbUSB's left edge.
    EXPECT_DOUBLE_EQ(tiny.btnUSB_Docs[2].left, tiny.btnUSB_Docs[1].right() + 90);
    EXPECT_DOUBLE_EQ(tiny.btnUSB_Docs[3].left, tiny.btnUSB_Docs[2].right() + 90);

    // From the designed minimum on, nothing moves.
    const MainLayout wide = mainLayout(kMinimumOuterSize);
    EXPECT_DOUBLE_EQ(wide.btnUSB_Docs[2].left, wide.flbUSB.left);
}

}  // namespace
}  // namespace qzn::test
