#pragma once

#include <QEvent>
#include <QObject>

namespace qzn::test {

// Counts the paints of the widgets it is installed on.
struct PaintCount : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

}  // namespace qzn::test
