#pragma once

#include <QDir>
#include <QMap>
#include <QTest>
#include <vector>

#include "fileops/CopyFixture.h"
#include "fileops/SortCommand.h"

namespace qzn::test {

inline const QString kSortTitle = QStringLiteral("SORT PRESET AND RECORDING NAMES");
inline const QString kSortQuestion = QStringLiteral(
    "This process will scan all Preset and Music Resording files and sort them "
    "alphabetically.\r\rThis process should only take a couple minutes.\r\rDo you want to "
    "continue?");

// One file of the stick: its name, and for an organ file its series letter and stored name.
struct StickFile {
    QString name;
    const char* series = nullptr;
    QString storedName;
};

// The main window with a stick whose organ folder the Sort button works on, and a clock of
// the test's own.
class SortWindow : public CopyWindow {
protected:
    std::int64_t clockMs = 5000;
    // Panel 1's text at each point the sort passes, as "point | text".
    QStringList seen;
    // Answers the run's boxes by their kind: the error box, the question of an earlier run,
    // the sort's own question, and notices.
    int errorAnswer = MsgAnswerCode::Retry;
    int earlierRunAnswer = MsgAnswerCode::Yes;
    std::function<void(const QString& point)> atPoint;
    // The file system the sort works through, in this window and in each one made anew; the
    // platform's when none.
    FileSystem* sortFileSystem = nullptr;

    void SetUp() override {
        CopyWindow::SetUp();
        usbFolder = tp.home() + "/stick/QUORIN";
        hookUp();
    }

    void hookUp() {
        if (sortFileSystem) w->SortFileSystem = sortFileSystem;
        w->SortClockMs = [this] { return clockMs; };
        w->SortPointReached = [this](const QString& point) {
            seen << point + " | " + panel1();
            if (atPoint) atPoint(point);
        };
    }

    // The window made anew on the same disk, as after the program was started again.
    void restart() {
        w.reset();
        cm = tp.makeCodeModule();
        w = std::make_unique<frmMain>(*cm);
        w->Form_Load();
        passFirstActivation(*w);
        w->show();
        hookUp();
        showStick();
    }

    // The stick as the scan accepts it.
    void showStick() {
        w->UsbDriveLetter = DriveLetter(u'E');
        w->UsbSerialNumber = "1A2B3C4D";
        w->UsbVolumeName = "ORGAN1";
        w->acceptedStick = acceptStick('E', tp.home() + "/stick", usbFolder, QString(),
                                       w->UsbSerialNumber, w->UsbVolumeName);
        cm->UsbPresent = true;
        w->flbUSB->setPath(usbFolder);
        w->btnSort->setEnabled(true);
    }

    // Each file's bytes differ, so each can be found again wherever it went.
    QByteArray bytesOf(const StickFile& f) const {
        if (!f.series) return "other file " + f.name.toUtf8();
        return organBytes(f.series, f.storedName) + "payload of " + f.name.toUtf8();
    }
    QMap<QString, QByteArray> makeStick(const std::vector<StickFile>& files) {
        QDir().mkpath(usbFolder);
        QMap<QString, QByteArray> state;
        for (const StickFile& f : files) {
            writeAt(usbFolder, f.name, bytesOf(f));
            state.insert(f.name, bytesOf(f));
        }
        showStick();
        return state;
    }

    // Scripts `count` boxes, each answered by its kind.
    void answerByKind(int count = 40) {
        for (int i = 0; i < count; ++i)
            tp.messageBox.answer([this] {
                const ShownBox& box = tp.messageBox.shown().back();
                switch (box.style & 0xF) {
                    case MsgStyleCode::AbortRetryIgnore:
                        return errorAnswer;
                    case MsgStyleCode::YesNoCancel:
                        return earlierRunAnswer;
                    case MsgStyleCode::YesNo:
                        return int(MsgAnswerCode::Yes);
                    default:
                        return int(MsgAnswerCode::Ok);
                }
            });
    }

    void clickSort() {
        ASSERT_TRUE(w->btnSort->isEnabled());
        QTest::mouseClick(w->btnSort, Qt::LeftButton);
    }

    QString workFolder() const { return SortCommand::workFolder(*cm); }
    bool workFolderExists() const { return QFileInfo::exists(workFolder()); }
    QList<ShownBox> boxes() const {
        return QList<ShownBox>(tp.messageBox.shown().begin(), tp.messageBox.shown().end());
    }
};

}  // namespace qzn::test
