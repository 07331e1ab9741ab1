#pragma once

#include "shell/Routine.h"
#include "shell/frmMain.h"
#include "thumbdrive/core/ThumbdriveRules.h"

// What the main window shows and allows once it has no thumbdrive to work on: the scan
// refusing a drive and the stick leaving both end here, each in its own order of steps.
namespace qzn {

// No drive is taken for the thumbdrive any longer.
inline void forgetThumbdrive(frmMain& w, CodeModule& cm) {
    cm.UsbPresent = false;
    w.UsbDeviceId.clear();
    w.acceptedStick.reset();
}

// Nothing is left enabled that would act on the thumbdrive: the backup row up to Add USB
// Presets to Pool (Add USB Recordings is never this code's), Rename and Sort.
inline void disableThumbdriveButtons(frmMain& w, Routine& r) {
    for (int i = 0; i <= 3; ++i)
        r.step(QString(), [&] { w.setCommandEnabled(w.btnUSB_Docs[i], false); });
    r.step(QString(), [&] { w.setCommandEnabled(w.btnRenameVol, false); });
    r.step(QString(), [&] { w.setCommandEnabled(w.btnSort, false); });
}

// The thumbdrive list without a thumbdrive: the program folder, under a pattern that matches
// nothing in it.
inline void listNoThumbdrivePattern(frmMain& w, Routine& r) {
    r.step(QString(), [&] { w.flbUSB->setPattern(kNoThumbdrivePattern); });
}
inline void listProgramFolder(frmMain& w, CodeModule& cm, Routine& r) {
    r.step(QString(), [&] { w.flbUSB->setPath(cm.ProgramFolder); });
}

}  // namespace qzn
