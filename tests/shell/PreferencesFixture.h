#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "shell/core/PreferenceRules.h"
#include "shell/frmAbout.h"
#include "shell/frmMain.h"
#include "shell/frmPreferences.h"
#include "support/StartedWindow.h"
#include "support/UserGestures.h"

namespace qzn::test {

// The values a settings file holds, the program's defaults unless a test says otherwise.
struct StoredSettings {
    int series = 0;
    bool autoSelect = false;
    bool autoBackup = false;
    int numberSeq = 0;
    bool rememberPositions = false;
    std::int32_t folderFore = 0, folderBack = 0xFFFFE0;
    std::int32_t filesFore = 0, filesBack = 0xFFFFFF;
    std::int32_t usbFore = 0, usbBack = 0xE0FFFF;
    WindowRectangles positions{};
};

inline QByteArray settingsFile(const StoredSettings& s) {
    const auto flag = [](bool b) { return QByteArray(b ? "True" : "False"); };
    const auto hex = [](std::int32_t v) {
        return "&H" + QByteArray::number(static_cast<std::uint32_t>(v), 16).toUpper();
    };
    QByteArray f =
        "Quorin File Manager - Initialization File\r\n"
        "-----------------------------------------\r\n";
    f += "Organ Series=" + QByteArray::number(s.series) + "\r\n";
    f += "All Text Select=" + flag(s.autoSelect) + "\r\n";
    f += "Auto Backup=" + flag(s.autoBackup) + "\r\n";
    f += "Number Seq=" + QByteArray::number(s.numberSeq) + "\r\n";
    f += "Rem Win Posit=" + flag(s.rememberPositions) + "\r\n";
    f += "Format Change=True\r\n\r\n[LIST COLORS]\r\n";
    f += "Comp Folder FC=" + hex(s.folderFore) + "\r\nComp Folder BC=" + hex(s.folderBack) + "\r\n";
    f += "Comp Files FC=" + hex(s.filesFore) + "\r\nComp Files BC=" + hex(s.filesBack) + "\r\n";
    f += "USB Files FC=" + hex(s.usbFore) + "\r\nUSB Files BC=" + hex(s.usbBack) + "\r\n";
    if (s.rememberPositions) {
        f += "\r\n[WINDOW POSITIONS]\r\n";
        for (int row = 1; row <= 4; ++row) {
            f += "Win Index=" + QByteArray::number(row) + "\r\n";
            const char* names[] = {"", "Left", "Top", "Width", "Height"};
            for (int c = 1; c <= 4; ++c)
                f += QByteArray("Win ") + names[c] + "=" + QByteArray::number(s.positions[row][c]) +
                     "\r\n";
            if (row < 4) f += "\r\n";
        }
    }
    return f + "EOF\r\n";
}

// The main window after a real start-up on the test doubles, with its Edit and Help menus
// chosen as a user chooses them.
class ShellDialogWindow : public StartedWindow {
protected:
    void start(const StoredSettings& settings = {}) {
        writeFile(iniPath(), settingsFile(settings));
        startShown();
    }

    QString iniPath() const { return documents() + "/QZN.ini"; }
    // The settings file without its time stamp, which every writing renews.
    QByteArray storedFile() const {
        QByteArray f = readFile(iniPath());
        const int at = f.indexOf("DateTime: ");
        if (at >= 0) f.remove(at, f.indexOf("\r\n", at) - at + 2);
        return f;
    }

    template <class W>
    void whenOpen(std::function<void(W&)> act) {
        test::whenOpen<W>(w.get(), std::move(act));
    }
    // Edit > Preferences, with `act` done in the window.
    void preferences(std::function<void(frmPreferences&)> act) {
        whenOpen<frmPreferences>(std::move(act));
        w->mnuEditPrefs->trigger();
    }

    static void tick(QAbstractButton* box) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }
    // Picks an item of the series box from the keyboard, from the top of the list.
    static void chooseSeries(frmPreferences& d, int item) {
        for (int i = 0; i < 4; ++i) QTest::keyClick(d.cbxSeries, Qt::Key_Up);
        for (int i = 0; i < item; ++i) QTest::keyClick(d.cbxSeries, Qt::Key_Down);
    }
    static void clickOK(frmPreferences& d) { QTest::mouseClick(d.btnOK, Qt::LeftButton); }
    static void clickCancel(frmPreferences& d) { QTest::mouseClick(d.btnCancel, Qt::LeftButton); }
};

}  // namespace qzn::test
