#include "panes/core/FilterPatterns.h"
#include "shell/Routine.h"
#include "shell/frmMain.h"
#include "thumbdrive/core/ThumbdriveRules.h"

namespace qzn {

// The bold caption is the only record of the filter in force: the series menus read it
// back to re-apply that filter for a new series. An index outside the bar (the series
// menus when no button is bold) re-applies the pattern in force unchanged.
void frmMain::btnButtonBar_Click(std::int16_t Index) {
    runRoutine(cm_, QStringLiteral("frmMain.btnButtonBar_Click #") + QString::number(Index),
               [&](Routine& r) {
                   const bool onBar = Index >= 0 && Index < Filter::Count;
                   if (onBar) {
                       r.step(QString(), [&] { FilePattern = filterPattern(Index, OrganSeries); });
                       r.step(QString(), [&] {
                           for (int i = 0; i < Filter::Count; ++i) {
                               QFont font = btnButtonBar[i]->font();
                               font.setBold(i == Index);
                               btnButtonBar[i]->setFont(font);
                           }
                       });
                   }
                   r.step(QString(), [&] { flbDocs->setPattern(FilePattern); });
                   r.step(QString(), [&] {
                       flbUSB->setPattern(cm_.UsbPresent ? FilePattern : kNoThumbdrivePattern);
                   });
                   // Always the computer list's count, whichever list the user works in.
                   r.step(QString(), [&] {
                       sbarPanels[1]->setText(QString::number(flbDocs->ListCount()) +
                                              QStringLiteral(" items"));
                   });
               });
}

}  // namespace qzn
