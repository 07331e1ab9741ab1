#pragma once

#include <QWidget>

namespace qzn {

class frmMain;

// Holds the panes' popup menus. It is loaded hidden at start and never shown itself.
class frmContext : public QWidget {
    Q_OBJECT
public:
    explicit frmContext(frmMain& main);

private:
    frmMain& main_;
};

}  // namespace qzn
