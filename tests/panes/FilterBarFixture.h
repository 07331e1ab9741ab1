#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QMenuBar>
#include <QTest>

#include "platform/registry/Registry.h"
#include "shell/frmMain.h"
#include "support/StartedWindow.h"

namespace qzn::test {

// Names of one folder that every filter of every series sorts differently: the organ's
// numbered names, the computer's series extensions, pictures and text that the ALL
// patterns catch by their extension, and a name without a point.
inline const QStringList kFixtureNames = {
    "APSET001.LPG",  "ASONG001.LMR",  "Bach.AMR",  "Bach.APG",     "Chopin.SMR",
    "Chopin.SPG",    "Elgar.EMR",     "Elgar.epg", "EPSET001.EPG", "ESONG001.EMR",
    "march.mid",     "Mix.sspg",      "notes.txt", "photo.jpg",    "README",
    "SUPSET001.LPG", "SUSONG001.LMR", "tune.MP3",  "X.LPGX"};

// The main window after a real start-up on the test doubles, to be driven by clicks.
class FilterBarWindow : public StartedWindow {
protected:
    // Starts the program, with a settings file holding `settings` when one is given.
    void start(const QByteArray& settings = {}) {
        if (!settings.isEmpty()) writeFile(documents() + "/QZN.ini", settings);
        startShown();
    }

    // The fixture names as files, beside a hidden file and a folder that no filter lists.
    QString makeFixtureFolder(const QString& folder) {
        for (const QString& name : kFixtureNames) writeFile(folder + "/" + name, "x");
        writeFile(folder + "/.secret.mp3", "x");
        QDir().mkpath(folder + "/Folder.mp3");
        return folder;
    }
    // Opens a folder in the computer pane, as the folder tree does.
    void openInComputerList(const QString& folder) { w->dirDocs->setPath(folder); }
    // Points the thumbdrive list at a folder, as the thumbdrive scan does.
    void showOnThumbdriveList(const QString& folder, bool present) {
        cm->UsbPresent = present;
        w->flbUSB->setPath(folder);
    }

    void clickFilter(int index) { QTest::mouseClick(w->btnButtonBar[index], Qt::LeftButton); }
    void clickMenuBar(QAction* item) {
        const QRect place = w->menuBar()->actionGeometry(item);
        ASSERT_TRUE(place.isValid()) << item->objectName().toStdString() << " is not shown";
        QTest::mouseClick(w->menuBar(), Qt::LeftButton, {}, place.center());
    }
    QAction* visibleSeriesItem() const {
        QAction* shown = nullptr;
        for (QAction* item : {w->mnuSU, w->mnuA, w->mnuE, w->mnuALL}) {
            if (!item->isVisible()) continue;
            EXPECT_EQ(shown, nullptr) << "two series items visible";
            shown = item;
        }
        return shown;
    }
    // Clicks the visible series item until `series` is in force.
    void bringSeries(int series) {
        for (int clicks = 0; w->OrganSeries != series && clicks < 4; ++clicks)
            clickMenuBar(visibleSeriesItem());
        ASSERT_EQ(w->OrganSeries, series);
    }

    static QStringList entries(const FileListBox* list) {
        QStringList names;
        for (int i = 0; i < list->ListCount(); ++i) names << list->List(i);
        return names;
    }
    QStringList boldCaptions() const {
        QStringList bold;
        for (const QPushButton* b : w->btnButtonBar)
            if (b->font().bold()) bold << b->text();
        return bold;
    }
    QString panel1() const { return w->sbarPanels[1]->text(); }
};

}  // namespace qzn::test
