#pragma once

#include <QDir>
#include <QSet>
#include <functional>
#include <memory>
#include <vector>

#include "tools/core/TestFiles.h"

namespace qzn::test {

// Draws that follow a script and then start it again, so a test knows every number a run
// is given.
inline testfiles::RandomDraw scriptedDraws(std::vector<double> script) {
    auto at = std::make_shared<size_t>(0);
    return [script = std::move(script), at] {
        const double r = script[*at % script.size()];
        ++*at;
        return r;
    };
}

inline QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// The names a test folder holds that begin with `prefix`.
inline QStringList namesStartingWith(const QStringList& names, const QString& prefix) {
    QStringList found;
    for (const QString& n : names)
        if (n.startsWith(prefix)) found << n;
    return found;
}

}  // namespace qzn::test

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "tools/SearchFixture.h"
#include "tools/frmMakeFiles.h"

namespace qzn::test {

// The main window started in developer mode, so that "Make Files" shows, with the beep
// counted instead of sounded.
class MakeFilesWindow : public ToolsWindow {
protected:
    int beeps = 0;

    void SetUp() override {
        tp.environment.developerLogin = "owner";
        tp.environment.developerDomainName = "organ-pc";
        tp.environment.variables["USERNAME"] = "owner";
        tp.environment.variables["USERDOMAIN"] = "organ-pc";
        ToolsWindow::SetUp();
        w->makeFilesBeep = [this] { ++beeps; };
    }

    // The "Make Files" menu-bar item, with `act` done in the dialog.
    void makeFiles(std::function<void(frmMakeFiles&)> act) {
        ASSERT_TRUE(w->mnuMakeFiles->isVisible());
        whenOpen<frmMakeFiles>(std::move(act));
        w->mnuMakeFiles->trigger();
    }
    static void setQuantity(frmMakeFiles& d, const QString& text) {
        d.txtQty->setFocus(Qt::MouseFocusReason);
        d.txtQty->selectAll();
        QTest::keyClick(d.txtQty, Qt::Key_Delete);
        QTest::keyClicks(d.txtQty, text);
    }
    // Leaves only the kinds `kinds` ticked.
    static void onlyKinds(frmMakeFiles& d, std::initializer_list<int> kinds) {
        for (int i = 0; i < 6; ++i) {
            const bool wanted = std::find(kinds.begin(), kinds.end(), i) != kinds.end();
            if (d.chkPreset[i]->isChecked() != wanted) tick(d.chkPreset[i]);
        }
    }
    static void clickOK(frmMakeFiles& d) { QTest::mouseClick(d.btnOK, Qt::LeftButton); }

    QStringList testFolders() const {
        return namesStartingWith(entriesOf(cm->DocumentsFolder), testfiles::kFolderPrefix);
    }
};

}  // namespace qzn::test
