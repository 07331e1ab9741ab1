/*
 * Decides which selection commands and popup items are offered, from the count of selected files
 * and the pending-copy source. A source of 1 or 2 means a copy is waiting, and 0 means none.
 */
#include "panes/core/SelectionRules.h"

#include <QStringList>

namespace qzn {

SelectionMenus menusForSelection(int count, int clipboardSource) {
    SelectionMenus m;
    m.open = count == 1;
    m.rename = count == 1;
    m.copy = count >= 1;
    m.paste = count >= 1 && (clipboardSource == 1 || clipboardSource == 2);
    m.compare = count == 2;
    return m;
}

bool isPresetEnding(const QString& fileName, bool thumbdriveList) {
    static const QStringList computer = {"SPG", "APG", "EPG", "LPG"};
    static const QStringList thumbdrive = {"LPG", "EPG"};
    // The comparison is case-sensitive, so "a.lpg" counts as a preset on neither side.
    return (thumbdriveList ? thumbdrive : computer).contains(fileName.right(3), Qt::CaseSensitive);
}

std::optional<PopupItems> fileListPopup(int clipboardSource, int selectedCount) {
    PopupItems p;
    // A pending copy shows Paste alone, whatever the selection count.
    if (clipboardSource == 1 || clipboardSource == 2) {
        p.paste = true;
        return p;
    }
    if (selectedCount <= 0) return std::nullopt;
    p.copy = true;
    p.separator1 = true;
    p.rename = selectedCount == 1;
    p.separator2 = selectedCount == 1;
    p.del = true;
    return p;
}

std::optional<PopupItems> folderTreePopup(int clipboardSource, int selectedCount) {
    // Any source other than 0, such as 3, also keeps the tree's popup closed.
    if (clipboardSource != 0 || selectedCount != 0) return std::nullopt;
    PopupItems p;
    p.newFolder = true;
    p.separator2 = true;
    p.del = true;
    return p;
}

}  // namespace qzn
