#include <QAction>

#include "panes/core/FilterPatterns.h"
#include "shell/Routine.h"
#include "shell/frmMain.h"

namespace qzn {

// The visible series item names the series in force; a click moves on through the cycle
// ALL, SU, A, E and re-applies the filter in force for the new series.
void frmMain::seriesStep(const char* routine, QAction* own, QAction* next, std::uint8_t series) {
    runRoutine(cm_, QLatin1String(routine), [&](Routine& r) {
        r.step(QString(), [&] {
            own->setVisible(false);
            next->setVisible(true);
        });
        r.step(QString(), [&] { OrganSeries = series; });
        // None bold: the index past the bar, which re-applies the pattern in force.
        int active = Filter::Count;
        r.step(QString(), [&] {
            for (int i = 0; i < Filter::Count; ++i)
                if (btnButtonBar[i]->font().bold()) {
                    active = i;
                    break;
                }
        });
        r.step(QString(), [&] { btnButtonBar_Click(static_cast<std::int16_t>(active)); });
    });
}

void frmMain::mnuALL_Click() { seriesStep("frmMain.mnuALL_Click", mnuALL, mnuSU, Series::SU); }
void frmMain::mnuSU_Click() { seriesStep("frmMain.mnuSU_Click", mnuSU, mnuA, Series::A); }
void frmMain::mnuA_Click() { seriesStep("frmMain.mnuA_Click", mnuA, mnuE, Series::E); }
void frmMain::mnuE_Click() { seriesStep("frmMain.mnuE_Click", mnuE, mnuALL, Series::All); }

void frmMain::showSeriesSetting(int setting) {
    if (setting < 1 || setting > 3) return;
    QAction* const items[] = {mnuALL, mnuSU, mnuA, mnuE};
    for (int i = 0; i < 4; ++i) items[i]->setVisible(i == setting);
    // The click of the item before the shown one brings its series.
    switch (setting) {
        case 1:
            mnuALL_Click();
            break;
        case 2:
            mnuSU_Click();
            break;
        default:
            mnuA_Click();
            break;
    }
}

}  // namespace qzn
