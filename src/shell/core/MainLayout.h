#pragma once

#include <array>

namespace qzn {

// A control's place in twips, kept unrounded so that fractions of a column survive.
struct TwipsRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;

    double right() const { return left + width; }
    bool operator==(const TwipsRect&) const = default;
};

// Every control of the main window that has a place, client-area relative; the buttons
// relative to the button bar that holds them.
struct MainLayout {
    TwipsRect picButtonBar;
    std::array<TwipsRect, 5> btnButtonBar;
    std::array<TwipsRect, 5> btnUSB_Docs;
    TwipsRect btnRenameVol;
    TwipsRect btnSort;
    TwipsRect btnCompare;
    TwipsRect dlbDocs;
    TwipsRect txtDocPath;
    TwipsRect txtUSBPath;
    TwipsRect dirDocs;
    TwipsRect flbDocs;
    TwipsRect flbUSB;
    TwipsRect lblDriveInfo;
    TwipsRect lblFileInfo;
    TwipsRect lblDriveInfoDisplay;
    TwipsRect lblFileInfoDisplay;
    TwipsRect mmcMain;
    TwipsRect pbarMain;
    TwipsRect sbarMain;
    TwipsRect bzrMain;
};

// The window's outer size in twips: frame, title bar and menu bar included.
struct OuterSize {
    double width = 0;
    double height = 0;
    bool operator==(const OuterSize&) const = default;
};

// What the design's frame, title bar and menu bar add to the client area. The window
// managers here draw frames of their own, so the outer size is always the client area
// plus these, which gives back every value the window was designed with.
constexpr double kOuterWidthAllowance = 240;
constexpr double kOuterHeightAllowance = 885;

constexpr OuterSize kDesignOuterSize{18135 + kOuterWidthAllowance, 10935 + kOuterHeightAllowance};
constexpr OuterSize kMinimumOuterSize{23940, 8715};

inline OuterSize outerSizeOfClient(double clientWidth, double clientHeight) {
    return {clientWidth + kOuterWidthAllowance, clientHeight + kOuterHeightAllowance};
}

// The rectangles the window is designed with.
MainLayout designLayout();

// Where every control stands when the window has the given outer size.
MainLayout mainLayout(OuterSize outer);

// The size below which the window is not made smaller: the designed minimum, but no more
// than the largest window the screen can show whole.
OuterSize minimumOuterSize(OuterSize largestThatFits);

}  // namespace qzn
