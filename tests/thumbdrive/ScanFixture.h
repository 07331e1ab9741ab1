#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QTest>
#include <vector>

#include "platform/desktop/MessageBox.h"
#include "platform/drives/FakeDriveSystem.h"
#include "platform/registry/Registry.h"
#include "shell/frmMain.h"
#include "support/StartedWindow.h"

namespace qzn::test {

// A fake drive table whose drives a test can change as a format would, without an event.
class ChangeableDrives : public FakeDriveSystem {
public:
    using FakeDriveSystem::updateQuietly;
    // How often the drive table was read: the whole look at a stick reads it.
    int tableReads = 0;
    QList<DriveEntry> drives() override {
        ++tableReads;
        return FakeDriveSystem::drives();
    }
};

inline constexpr int Ok = MsgAnswerCode::Ok;
inline constexpr int Yes = MsgAnswerCode::Yes;
inline constexpr int No = MsgAnswerCode::No;
inline const QString kAppTitle = QStringLiteral("Quorin_File_Manager");

// The main window after a real start-up on the test doubles, with thumbdrives that are
// folders of the sandbox, plugged in and pulled out through the fake drive table.
class ThumbdriveWindow : public StartedWindow {
protected:
    ChangeableDrives drives;
    // What the commands the scan starts were asked to do.
    int formatRuns = 0;
    std::function<void()> onFormat;
    std::vector<std::int16_t> backupRuns;
    // The thumbdrive list's folder and entries when the first full backup started.
    QString listedAtBackup;
    QStringList entriesAtBackup;

    void SetUp() override {
        StartedWindow::SetUp();
        tp.platform.drives = &drives;
        startShown();
        w->formatCommand = [this] {
            ++formatRuns;
            if (onFormat) onFormat();
        };
        w->backupRowCommand = [this](std::int16_t& index) {
            backupRuns.push_back(index);
            listedAtBackup = w->flbUSB->Path();
            entriesAtBackup = entries(w->flbUSB);
        };
    }

    void TearDown() override {
        // Every scan gives the pointer back, whichever way it ended.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(tp.messageBox.scriptUsedUp()) << "a scripted box was never shown";
    }

    QString documents() const { return cm->DocumentsFolder; }

    // A stick folder in the sandbox holding `files` (paths below its root; a name ending in
    // "/" is a folder).
    QString makeStick(const QString& name, const QStringList& files = {}) {
        const QString root = tp.home() + "/" + name;
        QDir().mkpath(root);
        for (const QString& f : files) {
            if (f.endsWith('/'))
                QDir().mkpath(root + "/" + f);
            else
                writeFile(root + "/" + f, "x");
        }
        return root;
    }
    static FakeDrive drive(const QString& folder, const QString& label = "ORGAN1",
                           std::uint32_t serial = 0x1A2B3C4D, const QString& fs = "FAT32",
                           DriveKind kind = DriveKind::Removable) {
        FakeDrive d;
        d.folder = folder;
        d.kind = kind;
        d.fileSystem = fs;
        d.label = label;
        d.serial = serial;
        return d;
    }
    // An organ stick the scan takes without a question.
    QChar plugOrganStick(const QString& name = "stick", const QString& label = "ORGAN1",
                         std::uint32_t serial = 0x1A2B3C4D) {
        return drives.plug(drive(makeStick(name, {"QUORIN/SUPSET01.LPG"}), label, serial));
    }

    static QStringList entries(const FileListBox* list) {
        QStringList names;
        for (int i = 0; i < list->ListCount(); ++i) names << list->List(i);
        return names;
    }
    QString panel(int i) const { return w->sbarPanels[i]->text(); }
    // Enabled state of Update, Restore, Add ALL, Add USB Presets, Rename and Sort.
    std::vector<bool> thumbdriveButtons() const {
        return {w->btnUSB_Docs[0]->isEnabled(), w->btnUSB_Docs[1]->isEnabled(),
                w->btnUSB_Docs[2]->isEnabled(), w->btnUSB_Docs[3]->isEnabled(),
                w->btnRenameVol->isEnabled(),   w->btnSort->isEnabled()};
    }
    QStringList boxTitles() const {
        QStringList titles;
        for (const ShownBox& b : tp.messageBox.shown()) titles << b.title;
        return titles;
    }
    QStringList boxTexts() const {
        QStringList texts;
        for (const ShownBox& b : tp.messageBox.shown()) texts << b.text;
        return texts;
    }
    void expectNoThumbdriveList() const {
        EXPECT_EQ(w->flbUSB->Path(), cm->ProgramFolder);
        EXPECT_EQ(w->flbUSB->Pattern(), "*.nothing");
        EXPECT_EQ(w->flbUSB->ListCount(), 0);
    }
};

}  // namespace qzn::test
