#pragma once

#include <QString>
#include <optional>

namespace qzn {

// The selection record holds at most this many names (entries 1 to 1500).
inline constexpr int kMaxSelectedFiles = 1500;

// What the commands that work on a selection may do after a click found `count` selected
// files. Paste also needs a pending copy (`clipboardSource` 1 or 2): with none, a paste
// would copy names left over from an earlier selection.
struct SelectionMenus {
    bool open = false;
    bool rename = false;
    bool copy = false;
    bool paste = false;
    bool compare = false;
};
SelectionMenus menusForSelection(int count, int clipboardSource);

// Whether Edit > Rename Presets applies to an entry: its last three characters, as stored,
// against the endings the organ's preset editor reads on that side.
bool isPresetEnding(const QString& fileName, bool thumbdriveList);

// Visibility of the popup's items, in their order; Empty Bin is only ever set by the tree.
struct PopupItems {
    bool copy = false;
    bool paste = false;
    bool separator1 = false;
    bool rename = false;
    bool newFolder = false;
    bool separator2 = false;
    bool del = false;
};
// The file lists' popup, or nothing when it does not open (no selection, no copy pending).
std::optional<PopupItems> fileListPopup(int clipboardSource, int selectedCount);
// The tree's popup opens only with nothing selected and nothing copied.
std::optional<PopupItems> folderTreePopup(int clipboardSource, int selectedCount);

}  // namespace qzn
