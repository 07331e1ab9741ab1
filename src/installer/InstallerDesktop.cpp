#include "installer/InstallerDesktop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include "platform/desktop/LocalInstanceGuard.h"

namespace qzn::installer {

void TimerPacer::pause(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

DialogFolderPicker::DialogFolderPicker(QWidget* owner) : owner_(owner) {}

DialogFolderPicker::~DialogFolderPicker() = default;

QString DialogFolderPicker::pickFolder(const QString& title) {
    // The dialog keeps its history in the user's settings; the installer leaves those as
    // they were, so the dialog's go to a folder of its own that goes with the picker.
    if (!settingsFolder_) {
        settingsFolder_ = std::make_unique<QTemporaryDir>();
        for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, settingsFolder_->path());
    }
    return QFileDialog::getExistingDirectory(owner_, title, QString(), QFileDialog::ShowDirsOnly);
}

GuardedRunningCopy::GuardedRunningCopy(QString appTitle) : title_(std::move(appTitle)) {}

bool GuardedRunningCopy::listening() { return LocalInstanceGuard::listening(title_); }

bool GuardedRunningCopy::requestClose() { return LocalInstanceGuard::requestClose(title_); }

bool GuardedRunningCopy::waitUntilGone(int milliseconds) {
    // The guard takes requests for as long as it holds its name, so a copy that no longer
    // listens is gone.
    const QDeadlineTimer deadline(milliseconds);
    while (listening()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(50);
    }
    return true;
}

int StderrMessageBox::present(const QString& text, int style, const QString& title) {
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    QTextStream(stderr) << title << ": " << shown << Qt::endl;
    const int defaultButton = (style & 0x300) >> 8;
    switch (style & 0xF) {
        case MsgStyleCode::AbortRetryIgnore:
            return MsgAnswerCode::Abort;
        case MsgStyleCode::OkCancel:
            return defaultButton == 0 ? MsgAnswerCode::Ok : MsgAnswerCode::Cancel;
        case MsgStyleCode::YesNo:
        case MsgStyleCode::YesNoCancel: {
            const int answers[] = {MsgAnswerCode::Yes, MsgAnswerCode::No, MsgAnswerCode::Cancel};
            return answers[std::min(defaultButton, 2)];
        }
        case MsgStyleCode::RetryCancel:
            return MsgAnswerCode::Cancel;
        default:
            return MsgAnswerCode::Ok;
    }
}

}  // namespace qzn::installer
