#include <QFileInfo>
#include <algorithm>
#include <limits>

#include "panes/FileCommands.h"
#include "panes/core/OpenKind.h"
#include "platform/desktop/DesktopOpener.h"
#include "platform/files/core/PathCase.h"
#include "platform/media/core/MidiTempoMap.h"
#include "shell/Routine.h"
#include "shell/frmMain.h"
#include "thumbdrive/cMP3Info.h"

namespace qzn {

namespace {

// A maximum of 0 would turn the bar into a busy indicator: an unknown length keeps the
// maximum the bar has.
void setBarMaximum(QProgressBar* bar, qint64 maximum) {
    if (maximum > 0)
        bar->setMaximum(
            static_cast<int>(std::min<qint64>(maximum, std::numeric_limits<int>::max())));
}

// A value outside the range would be dropped by the bar and leave it where it was.
void setBarValue(QProgressBar* bar, qint64 value) {
    bar->setValue(static_cast<int>(std::clamp<qint64>(value, 0, bar->maximum())));
}

void runOpenOrPlay(frmMain& w, Routine& r, FileListBox* list, FileListSide side,
                   const QString& listName) {
    QString entry;
    OpenKind kind = OpenKind::Other;
    r.step(QString(), [&] {
        entry = list->List(list->ListIndex());
        kind = openKindOf(entry, side);
    });
    switch (kind) {
        case OpenKind::Media:
            r.step(QString(),
                   [&] { w.sbarPanels[1]->setText(QStringLiteral("Just a moment...")); });
            r.step(QString(), [&] { w.mmcMain->setNotify(true); });
            r.step(QString(), [&] { w.mmcMain->setFileName(pathInFolder(list->Path(), entry)); });
            r.step(QString(), [&] { w.mmcMain->setVisible(true); });
            r.step(QString(), [&] { w.mmcMain->setCommand(QStringLiteral("Open")); });
            r.step(QString(), [&] { w.mmcMain->setCommand(QStringLiteral("Play")); });
            r.step(QString(), [&] { w.pbarMain->setVisible(true); });
            // The computer list leaves the maximum to the first status update.
            if (side == FileListSide::Thumbdrive)
                r.step(QString(), [&] { setBarMaximum(w.pbarMain, w.mmcMain->Length()); });
            r.step(QString(), [&] { w.PlayingFileName = entry; });
            break;
        case OpenKind::OrganFile:
            // File > Open shows the active list's entry, which must be this list's even when
            // another control kept the focus.
            r.step(QString(), [&] { w.cm().ActiveListName = listName; });
            r.step(QString(), [&] { w.fileViewer().mnuFileOpen_Click(); });
            break;
        case OpenKind::Document:
            r.step(QString(),
                   [&] { w.cm().platform().desktop->openFile(pathInFolder(list->Path(), entry)); });
            break;
        case OpenKind::Other:
            break;
    }
}

// The playing time the control knows as soon as it opens a file: an MP3 file's from its
// frame headers, a MIDI file's from its tempo map. An unreadable file counts as 0 and
// shows no message, as a file the device could not open.
qint64 mediaLengthMs(CodeModule& cm, const QString& path) {
    if (path.right(3).compare(QLatin1String("mid"), Qt::CaseInsensitive) == 0)
        return midi::fileLengthMs(path);
    if (!QFileInfo(path).isFile()) return 0;
    cMP3Info info(cm);
    info.setFileName(path);
    return info.ValidMP3() ? info.SongLength() * 1000 : 0;
}

}  // namespace

void frmMain::flbDocs_DblClick() {
    runRoutine(cm_, QStringLiteral("frmMain.flbDocs_DblClick"), [&](Routine& r) {
        runOpenOrPlay(*this, r, flbDocs, FileListSide::Computer, QStringLiteral("flbDocs"));
    });
}

void frmMain::flbUSB_DblClick() {
    runRoutine(cm_, QStringLiteral("frmMain.flbUSB_DblClick"), [&](Routine& r) {
        runOpenOrPlay(*this, r, flbUSB, FileListSide::Thumbdrive, QStringLiteral("flbUSB"));
    });
}

void frmMain::mmcMain_StatusUpdate() {
    runRoutine(cm_, QStringLiteral("frmMain.mmcMain_StatusUpdate"), [&](Routine& r) {
        r.step(QString(), [&] {
            sbarPanels[1]->setText(QStringLiteral("Playing ") + cm_.QUOTE + PlayingFileName +
                                   cm_.QUOTE);
        });
        r.step(QString(), [&] { setBarMaximum(pbarMain, mmcMain->Length()); });
        r.step(QString(), [&] { setBarValue(pbarMain, mmcMain->Position()); });
    });
}

namespace {

// What Done and the Stop button both do: back to idle.
void endPlaybackDisplay(frmMain& w, Routine& r) {
    r.step(QString(), [&] { w.mmcMain->setCommand(QStringLiteral("Close")); });
    r.step(QString(), [&] { w.mmcMain->setVisible(false); });
    r.step(QString(), [&] { w.mmcMain->setFileName(QString()); });
    r.step(QString(), [&] {
        w.pbarMain->setValue(0);
        w.pbarMain->setMaximum(100);
    });
    r.step(QString(), [&] { w.pbarMain->setVisible(false); });
    r.step(QString(), [&] { w.sbarPanels[1]->setText(QString()); });
}

}  // namespace

void frmMain::mmcMain_Done(int /*NotifyCode*/) {
    runRoutine(cm_, QStringLiteral("frmMain.mmcMain_Done"), [&](Routine& r) {
        endPlaybackDisplay(*this, r);
        r.step(QString(), [&] { mmcMain->setNotify(false); });
    });
}

void frmMain::mmcMain_StopClick(bool& /*Cancel*/) {
    runRoutine(cm_, QStringLiteral("frmMain.mmcMain_StopClick"),
               [&](Routine& r) { endPlaybackDisplay(*this, r); });
}

void frmMain::connectPlayer() {
    mmcMain->setBackend(cm_.platform().media);
    mmcMain->lengthReader = [this](const QString& path) { return mediaLengthMs(cm_, path); };
    connect(flbDocs, &FileListBox::DblClick, this, guarded(&frmMain::flbDocs_DblClick));
    connect(flbUSB, &FileListBox::DblClick, this, guarded(&frmMain::flbUSB_DblClick));
    connect(mmcMain, &MediaControl::StatusUpdate, this, guarded(&frmMain::mmcMain_StatusUpdate));
    connect(mmcMain, &MediaControl::Done, this,
            [this](int NotifyCode) { guardedHandler(cm_, [&] { mmcMain_Done(NotifyCode); }); });
    connect(
        mmcMain, &MediaControl::StopClick, this,
        [this](bool& Cancel) { guardedHandler(cm_, [&] { mmcMain_StopClick(Cancel); }); },
        Qt::DirectConnection);
}

}  // namespace qzn
