#pragma once

// The program as the user meets it, for the benchmarks that time a command through the main
// window: started on the doubles the tests give it (a scripted message box, a fake clock),
// offscreen, with the real file system, its documents folder in the scratch folder, and a
// stick whose drive is the system's drive that holds the scratch folder. Needs the tests'
// support library.

#include <QApplication>
#include <QDir>
#include <QTest>
#include <memory>
#include <optional>

#include "platform/desktop/MessageBox.h"
#include "platform/drives/FakeDriveSystem.h"
#include "platform/drives/LinuxDriveSystem.h"
#include "shell/AcceptedStick.h"
#include "shell/CodeModule.h"
#include "shell/frmMain.h"
#include "support/FirstActivation.h"
#include "support/TestPlatform.h"
#include "widgets/FileListBox.h"

namespace qzn::bench {

// The system's drive that holds the stick's folder, its root shown as that folder: each look
// reads the system's drive table and the volume, as a look at a real stick does.
class ScratchStickDrives : public DriveSystem {
public:
    ScratchStickDrives(QChar letter, QString root) : letter_(letter), root_(std::move(root)) {}
    QList<DriveEntry> drives() override {
        QList<DriveEntry> table = system_.drives();
        for (DriveEntry& e : table)
            if (e.letter == letter_) e.root = root_;
        return table;
    }
    VolumeFacts volumeFacts(QChar letter) override { return system_.volumeFacts(letter); }
    LabelProblem labelProblem(QChar, const QString&) override { return LabelProblem::NotSupported; }
    int setLabel(QChar, const QString&) override { return ENOTSUP; }
    int format(QChar, const QString&, const QString&, bool) override { return ENOTSUP; }
    bool holdsProtectedData(QChar, const QStringList&) override { return true; }

    // The deepest drive of the system's table whose root holds `folder`.
    static std::optional<QChar> systemDriveOf(const QString& folder) {
        LinuxDriveSystem system;
        std::optional<QChar> found;
        qsizetype deepest = -1;
        for (const DriveEntry& e : system.drives()) {
            const QString root = e.root.endsWith(u'/') ? e.root : e.root + u'/';
            if (e.root.isEmpty() || !folder.startsWith(root) || root.size() <= deepest) continue;
            found = e.letter;
            deepest = root.size();
        }
        return found;
    }

private:
    LinuxDriveSystem system_;
    QChar letter_;
    QString root_;
};

// The started program; `stickRoot` stands for the stick's root, with the organ folder
// "QUORIN" below it.
struct BenchProgram {
    test::TestPlatform tp;
    std::unique_ptr<DriveSystem> drives;
    QChar letter;
    std::unique_ptr<CodeModule> cm;
    std::unique_ptr<frmMain> w;

    BenchProgram(const QString& stickRoot, const QString& documentsRoot) {
        QDir().mkpath(stickRoot + "/QUORIN");
        takeDrives(QDir(stickRoot).canonicalPath());
        tp.platform.drives = drives.get();
        tp.environment.documents = documentsRoot;
        QDir().mkpath(documentsRoot);
        tp.registerInstall(tp.home() + "/program");
        cm = tp.makeCodeModule();
        w = std::make_unique<frmMain>(*cm);
        w->Form_Load();
        test::passFirstActivation(*w);
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w.get())) std::fprintf(stderr, "no active window\n");
    }

    void takeDrives(const QString& root) {
        if (const std::optional<QChar> system = ScratchStickDrives::systemDriveOf(root)) {
            letter = *system;
            drives = std::make_unique<ScratchStickDrives>(letter, root);
            std::printf("stick: the system's drive %c:, its root shown as %s\n", letter.toLatin1(),
                        qPrintable(root));
            return;
        }
        auto fake = std::make_unique<FakeDriveSystem>();
        FakeDrive d;
        d.folder = root;
        d.label = QStringLiteral("ORGAN1");
        letter = fake->addDrive(d);
        drives = std::move(fake);
        std::printf("stick: a fake drive table (the system's lists no drive here)\n");
    }

    QString organFolder() const { return drives->rootOf(letter) + "/QUORIN"; }

    // The stick as the last scan accepted it, its organ folder shown in the stick's list.
    void acceptStick() {
        const QString root = drives->rootOf(letter);
        w->acceptedStick =
            qzn::acceptStick(letter, root, organFolder(), drives->drive(letter)->deviceId,
                             QStringLiteral("1A2B3C4D"), QStringLiteral("ORGAN1"));
        cm->UsbPresent = true;
        w->flbUSB->setPath(organFolder());
    }

    // A click on the first entry of `list`, then Ctrl+A to the widget with the focus.
    void selectAll(FileListBox& list) {
        QCoreApplication::processEvents();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                          list.visualItemRect(list.item(0)).center());
        QWidget* focus = QApplication::focusWidget();
        if (focus != &list) fail("the click did not give the list the focus");
        QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
    }
};

}  // namespace qzn::bench
