/*
 * The menu bar carries four series items, and one is visible at a time. Clicking the visible item
 * moves OrganSeries on through SU, A, E and All. It shows the next item and applies the pattern of
 * the filter button that is bold to both lists. The tests use FilterBarWindow's helpers: start,
 * clickFilter, clickMenuBar, visibleSeriesItem and boldCaptions. The last two tests read the
 * series stored in QZN.ini and check that cycling leaves that file unchanged.
 */
#include "panes/FilterBarFixture.h"
#include "panes/core/FilterPatterns.h"

namespace qzn::test {
namespace {

class SeriesMenus : public FilterBarWindow {};

// The window is built without start(), to check the bar as constructed: the series items sit
// between Help and Make Files, have no shortcut or submenu, and only ALL is visible.
TEST_F(SeriesMenus, StandAfterHelpAndBeforeMakeFilesWithAllAloneVisible) {
    cm = tp.makeCodeModule();
    w = std::make_unique<frmMain>(*cm);
    QStringList bar;
    for (const QAction* a : w->menuBar()->actions()) bar << a->text();
    EXPECT_EQ(bar, (QStringList{"&File", "&Edit", "&Help", "\"SU\"", "\"A\"", "\"E\"", "\"ALL\"",
                                "Make Files"}));
    for (const QAction* item : {w->mnuSU, w->mnuA, w->mnuE, w->mnuALL}) {
        EXPECT_TRUE(item->shortcut().isEmpty());
        EXPECT_EQ(item->menu(), nullptr);
    }
    EXPECT_EQ(visibleSeriesItem(), w->mnuALL);
    EXPECT_EQ(w->OrganSeries, Series::All);
}

// Pointers to members let the table name frmMain's actions, which are read from w when each step
// runs. `clicked` is the item visible before the step and `shownAfter` the one visible after it.
struct CycleStep {
    QAction* frmMain::*clicked;
    QAction* frmMain::*shownAfter;
    int series;
    const char* pattern;
    QStringList listed;
};

TEST_F(SeriesMenus, EachStepKeepsTheBoldFilterAndAppliesItForTheNewSeries) {
    start();
    const QString folder = makeFixtureFolder(tp.home() + "/fixture");
    openInComputerList(folder);
    showOnThumbdriveList(folder, true);
    clickFilter(Filter::Presets);

    // With Presets bold, each series narrows the pattern; SU, for example, gives "SU*.lpg;*.spg",
    // which lists Chopin.SPG and SUPSET001.LPG. All's "*.?pg" also lists photo.jpg, because ?
    // matches its j. Both lists show the same folder, so they hold the same entries, and the panel
    // counts them.
    const CycleStep cycle[] = {
        {&frmMain::mnuALL,
         &frmMain::mnuSU,
         Series::SU,
         "SU*.lpg;*.spg",
         {"Chopin.SPG", "SUPSET001.LPG"}},
        {&frmMain::mnuSU, &frmMain::mnuA, Series::A, "A*.lpg;*.apg", {"APSET001.LPG", "Bach.APG"}},
        {&frmMain::mnuA, &frmMain::mnuE, Series::E, "*.epg", {"Elgar.epg", "EPSET001.EPG"}},
        {&frmMain::mnuE,
         &frmMain::mnuALL,
         Series::All,
         "*.?pg",
         {"APSET001.LPG", "Bach.APG", "Chopin.SPG", "Elgar.epg", "EPSET001.EPG", "photo.jpg",
          "SUPSET001.LPG"}},
    };
    for (const CycleStep& s : cycle) {
        QAction* clicked = w.get()->*s.clicked;
        SCOPED_TRACE(clicked->objectName().toStdString());
        ASSERT_EQ(visibleSeriesItem(), clicked);
        clickMenuBar(clicked);
        EXPECT_EQ(visibleSeriesItem(), w.get()->*s.shownAfter);
        EXPECT_EQ(w->OrganSeries, s.series);
        EXPECT_EQ(w->FilePattern, s.pattern);
        EXPECT_EQ(entries(w->flbDocs), s.listed);
        EXPECT_EQ(entries(w->flbUSB), s.listed);
        EXPECT_EQ(panel1(), QString::number(s.listed.size()) + " items");
        EXPECT_EQ(boldCaptions(), QStringList{"&Presets"});
    }
}

// With Mp3 bold the pattern stays "*.mp3". A new song written before each step must appear in both
// lists, which proves they are re-read. Four steps bring the series back to All.
TEST_F(SeriesMenus, WithMp3BoldEveryStepRefillsBothListsUnderTheSamePattern) {
    start();
    const QString folder = tp.home() + "/songs";
    QDir().mkpath(folder);
    openInComputerList(folder);
    showOnThumbdriveList(folder, true);
    clickFilter(Filter::Mp3);
    for (int step = 1; step <= 4; ++step) {
        SCOPED_TRACE(step);
        writeFile(folder + QString("/song%1.mp3").arg(step), "x");
        clickMenuBar(visibleSeriesItem());
        EXPECT_EQ(w->FilePattern, "*.mp3");
        EXPECT_EQ(w->flbDocs->ListCount(), step);
        EXPECT_EQ(w->flbUSB->ListCount(), step);
        EXPECT_EQ(panel1(), QString::number(step) + " items");
    }
    EXPECT_EQ(w->OrganSeries, Series::All);
}

// The captions are un-bolded after Midi is chosen. Clicking ALL then enters btnButtonBar_Click #5,
// and the pattern stays "*.mid". flbDocs shows both .mid files, while flbUSB keeps "*.nothing"
// from the hidden thumbdrive setup.
TEST_F(SeriesMenus, WithNoButtonBoldTheStepReappliesThePatternInForce) {
    start();
    const QString folder = makeFixtureFolder(tp.home() + "/fixture");
    openInComputerList(folder);
    showOnThumbdriveList(folder, false);
    clickFilter(Filter::Midi);
    // Nothing the user does leaves every caption regular; another routine may.
    for (QPushButton* b : w->btnButtonBar) {
        QFont regular = b->font();
        regular.setBold(false);
        b->setFont(regular);
    }
    writeFile(folder + "/waltz.mid", "x");
    // Only trace lines written after this point are checked.
    const qsizetype logBefore = traceLog().size();

    clickMenuBar(w->mnuALL);

    EXPECT_TRUE(traceLog().mid(logBefore).contains("||frmMain.btnButtonBar_Click #5 - ENTER"))
        << traceLog().mid(logBefore).toStdString();
    EXPECT_EQ(w->OrganSeries, Series::SU);
    EXPECT_EQ(w->FilePattern, "*.mid");
    EXPECT_EQ(entries(w->flbDocs), (QStringList{"march.mid", "waltz.mid"}));
    EXPECT_EQ(w->flbUSB->Pattern(), "*.nothing");
    EXPECT_EQ(w->flbUSB->ListCount(), 0);
    EXPECT_EQ(panel1(), "2 items");
    EXPECT_TRUE(boldCaptions().isEmpty());
}

// The stored "Organ Series=3" brings Series::E and shows mnuE, with "A&ll Files" bold. The
// computer list keeps E's all-files pattern while FilePattern is already "*.*".
TEST_F(SeriesMenus, StartUpBringsTheStoredSeriesBeforeResettingThePattern) {
    start("Organ Series=3\r\nEOF\r\n");
    EXPECT_EQ(w->OrganSeries, Series::E);
    EXPECT_EQ(visibleSeriesItem(), w->mnuE);
    EXPECT_EQ(boldCaptions(), QStringList{"A&ll Files"});
    // The computer list keeps the series' all-files filter until the next filter click;
    // no thumbdrive has been looked for yet.
    EXPECT_EQ(w->flbDocs->Pattern(), "*.epg;*.emr;*.mid;*.mp3");
    EXPECT_EQ(w->flbUSB->Pattern(), "*.nothing");
    EXPECT_EQ(w->FilePattern, "*.*");
}

// Starting from the stored A, four clicks go through E, All and SU and back to A.
// OrganSeriesSetting stays A throughout, and QZN.ini keeps its exact bytes, colour section
// included.
TEST_F(SeriesMenus, AWholeCycleReturnsToTheStoredSeriesAndLeavesTheSettingsFileAsItWas) {
    const QByteArray settings =
        "Organ Series=2\r\n[LIST COLORS]\r\nUSB Files BC=&H123456\r\nEOF\r\n";
    start(settings);
    ASSERT_EQ(w->OrganSeries, Series::A);
    const QString ini = documents() + "/QZN.ini";
    ASSERT_EQ(readFile(ini), settings);

    const int seen[] = {Series::E, Series::All, Series::SU, Series::A};
    for (int series : seen) {
        clickMenuBar(visibleSeriesItem());
        EXPECT_EQ(w->OrganSeries, series);
        EXPECT_EQ(cm->OrganSeriesSetting, Series::A);
    }
    EXPECT_EQ(visibleSeriesItem(), w->mnuA);
    EXPECT_EQ(readFile(ini), settings);
}

}  // namespace
}  // namespace qzn::test
