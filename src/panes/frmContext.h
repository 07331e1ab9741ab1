#pragma once

#include <QMenu>
#include <QWidget>
#include <functional>

class QAction;

namespace qzn {

class frmMain;

// Holds the panes' popup menu. It is loaded hidden at start and never shown itself; only its
// menu is seen, over the main window.
class frmContext : public QWidget {
    Q_OBJECT
public:
    explicit frmContext(frmMain& main);
    ~frmContext() override;

    QMenu* flbPopup = nullptr;
    QAction* mnuFLBCopy = nullptr;
    QAction* mnuFLBPaste = nullptr;
    QAction* mnuFLBSep1 = nullptr;
    QAction* mnuFLBRename = nullptr;
    QAction* mnuFLBNewFolder = nullptr;
    QAction* mnuFLBEmpty = nullptr;
    QAction* mnuFLBSep2 = nullptr;
    QAction* mnuFLBDelete = nullptr;

    // Shows the menu at a point and gives back the item chosen, or none when it was dismissed.
    // Unset, the menu opens on the screen; tests put in one that picks an item.
    std::function<QAction*(QMenu& menu, const QPoint& at)> presenter;

    // Shows the popup at a point and runs the item chosen.
    void popup(const QPoint& at);

    void mnuFLBCopy_Click();
    void mnuFLBPaste_Click();
    void mnuFLBRename_Click();
    void mnuFLBNewFolder_Click();
    void mnuFLBEmpty_Click();
    void mnuFLBDelete_Click();

private:
    QAction* addItem(const char* name, const QString& caption);

    frmMain& main_;
};

}  // namespace qzn
