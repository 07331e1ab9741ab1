#include "panes/frmContext.h"

#include "shell/frmMain.h"

namespace qzn {

// The popup menus' items are added with the panes' popup handlers.
frmContext::frmContext(frmMain& main) : QWidget(nullptr), main_(main) {
    setObjectName(QStringLiteral("frmContext"));
    setAttribute(Qt::WA_DontShowOnScreen);
}

void frmMain::loadContextWindow() { contextWindow = std::make_unique<frmContext>(*this); }

}  // namespace qzn
