#pragma once

#include <QTemporaryDir>
#include <QWidget>
#include <memory>

#include "installer/InstallerServices.h"
#include "platform/desktop/MessageBox.h"
#include "platform/text/core/RuntimeError.h"

namespace qzn::installer {

// Waits with the window still painted; clicks and keys wait until the pause is over.
class TimerPacer : public Pacer {
public:
    void pause(int milliseconds) override;
};

// No pauses: the unattended run.
class NoPacer : public Pacer {
public:
    void pause(int) override {}
};

class DialogFolderPicker : public FolderPicker {
public:
    explicit DialogFolderPicker(QWidget* owner = nullptr);
    ~DialogFolderPicker() override;
    void setOwner(QWidget* owner) { owner_ = owner; }
    QString pickFolder(const QString& title) override;

private:
    QWidget* owner_;
    std::unique_ptr<QTemporaryDir> settingsFolder_;
};

// The main program's instance guard, as another program sees it. Tests name a guard of
// their own; the installer watches the program's.
class GuardedRunningCopy : public RunningCopy {
public:
    explicit GuardedRunningCopy(QString appTitle = QString::fromLatin1(kApplicationTitle));
    bool listening() override;
    bool requestClose() override;
    bool waitUntilGone(int milliseconds) override;

private:
    QString title_;
};

// The unattended run's boxes: each is written to stderr and answered as its default button
// would be, except the error box, which is answered Abort so that the run is undone.
class StderrMessageBox : public MessageBox {
protected:
    int present(const QString& text, int style, const QString& title) override;
};

}  // namespace qzn::installer
