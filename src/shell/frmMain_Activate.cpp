#include <QEvent>
#include <QFileInfo>

#include "platform/desktop/MessageBox.h"
#include "platform/desktop/ProgramLauncher.h"
#include "platform/desktop/SystemServices.h"
#include "platform/desktop/VersionPageFetcher.h"
#include "shell/Routine.h"
#include "shell/WindowLife.h"
#include "shell/core/VersionPage.h"
#include "shell/frmMain.h"

namespace qzn {

void frmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !windowLife_->unloaded())
        windowLife_->activated();
}

void frmMain::Form_Activate() {
    // An activation posted before a close request reaches an unloaded window: its notice
    // would go unsaved, and a scan and an update check would follow the unload.
    if (windowLife_->unloaded()) return;
    // Closing the notice, or a box of the scan, hands the activation back to this window
    // while this handler still runs; that return is this same activation.
    if (windowLife_->activating()) return;
    WindowLife::Running running(*windowLife_);
    windowLife_->setActivating(true);
    struct Done {
        WindowLife& life;
        ~Done() { life.setActivating(false); }
    } done{*windowLife_};

    runRoutine(cm_, QStringLiteral("frmMain.Form_Activate"), [&](Routine& r) {
        if (!cm_.FormatChangeShown) {
            cm_.Ask(QStringLiteral("FORMAT CHANGE"), MsgStyleCode::Information,
                    QStringLiteral("With this version of QZN, there has been a change in the "
                                   "Presetname, file naming format.") +
                        cm_.CRCR +
                        QStringLiteral("The format \"Preset Name_#123.EPG\" is no longer used.") +
                        cm_.CRCR +
                        QStringLiteral("You will need to go through your folders on your "
                                       "computer and Convert them using the menu option:") +
                        cm_.CRCR + QStringLiteral("File -> Convert"));
            cm_.FormatChangeShown = true;
        }
        if (MainWindowActivated) return;
        MainWindowActivated = true;
        r.step(QString(), [&] { ScanForUSBs(0, 0); });
        r.step(QString(), [&] {
            VersionPageFetcher& page = *cm_.platform().versionPage;
            const std::optional<QUrl> host = updateHostUrl(page.updateAddress());
            if (!host) return;
            windowLife_->updateHost = *host;
            page.navigate(versionPageUrl(*host));
        });
    });
}

void frmMain::bzrMain_DownloadComplete(const QUrl& LocationURL, const QString& DocumentTitle) {
    WindowLife::Running running(*windowLife_);
    runRoutine(cm_, QStringLiteral("frmMain.bzrMain_DownloadComplete"), [&](Routine& r) {
        const std::optional<QString> newer = announcedVersion(
            LocationURL, DocumentTitle, windowLife_->updateHost, CodeModule::ProgramVersionText());
        if (!newer) return;
        cm_.Ask(QStringLiteral("VERSION ") + *newer + QStringLiteral(" AVAILABLE"),
                MsgStyleCode::YesNo | MsgStyleCode::Question,
                QStringLiteral("There is a NEW version available for download.") + cm_.CRCR +
                    QStringLiteral("Do you want to download and install now?"));
        if (cm_.MsgAnswer == MsgAnswerCode::No) return;

        // The run's settings are kept as Quit keeps them, since the program ends at once.
        storeWindowAndSettings(*this, r);
        const QString downloader = cm_.ProgramFolder + QStringLiteral("/QZN_Downloader");
        bool started = false;
        r.step(QStringLiteral("Execute file: ") + downloader, [&] {
            if (!cm_.platform().launcher->startDetached(downloader, {}))
                throw RuntimeError(QFileInfo::exists(downloader) ? Err::PermissionDenied
                                                                 : Err::FileNotFound);
            started = true;
        });
        // A downloader that never started leaves the program running: nobody would be left
        // to install the new version.
        if (!started) return;
        cm_.processEnding = true;
        cm_.platform().process->endNow(0);
    });
}

}  // namespace qzn
