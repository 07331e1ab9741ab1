/*
 * Tests the filter bar of the real main window, started on test doubles by FilterBarWindow. A
 * click on a button sets FilePattern from filterPattern for the series in force and gives it to
 * both file lists. It also makes that button alone bold and writes the computer list's count to
 * status panel 1. Without a thumbdrive, the thumbdrive list gets "*.nothing" instead, and an error
 * inside the click is reported under the button's routine and can be ignored.
 */
#include "panes/FilterBarFixture.h"
#include "panes/core/FilterPatterns.h"

namespace qzn::test {
namespace {

// Captions in button order, indexed by Filter values; the ampersand marks each access key.
const char* const kCaptions[] = {"A&ll Files", "&Presets", "&Music", "MP&3", "Mi&di"};

struct FilterCase {
    int series;
    int button;
    QStringList listed;
};

// What each filter lists of the fixture folder, in list order. Under ALL the extension
// alone decides, so "photo.jpg" is a preset; the SU all-files filter leaves out the
// computer's ".SMR" recordings.
const QStringList kEverything = kFixtureNames;
const QStringList kMp3 = {"tune.MP3"};
const QStringList kMidi = {"march.mid"};
// Cases run series by series, so bringSeries clicks the series menu item only when the series
// changes.
const FilterCase kFilterCases[] = {
    {Series::All, Filter::AllFiles, kEverything},
    {Series::All,
     Filter::Presets,
     {"APSET001.LPG", "Bach.APG", "Chopin.SPG", "Elgar.epg", "EPSET001.EPG", "photo.jpg",
      "SUPSET001.LPG"}},
    {Series::All,
     Filter::Music,
     {"ASONG001.LMR", "Bach.AMR", "Chopin.SMR", "Elgar.EMR", "ESONG001.EMR", "SUSONG001.LMR"}},
    {Series::All, Filter::Mp3, kMp3},
    {Series::All, Filter::Midi, kMidi},
    {Series::SU,
     Filter::AllFiles,
     {"Chopin.SPG", "march.mid", "SUPSET001.LPG", "SUSONG001.LMR", "tune.MP3"}},
    {Series::SU, Filter::Presets, {"Chopin.SPG", "SUPSET001.LPG"}},
    {Series::SU, Filter::Music, {"Chopin.SMR", "SUSONG001.LMR"}},
    {Series::SU, Filter::Mp3, kMp3},
    {Series::SU, Filter::Midi, kMidi},
    {Series::A,
     Filter::AllFiles,
     {"APSET001.LPG", "ASONG001.LMR", "Bach.AMR", "Bach.APG", "march.mid", "tune.MP3"}},
    {Series::A, Filter::Presets, {"APSET001.LPG", "Bach.APG"}},
    {Series::A, Filter::Music, {"ASONG001.LMR", "Bach.AMR"}},
    {Series::A, Filter::Mp3, kMp3},
    {Series::A, Filter::Midi, kMidi},
    {Series::E,
     Filter::AllFiles,
     {"Elgar.EMR", "Elgar.epg", "EPSET001.EPG", "ESONG001.EMR", "march.mid", "tune.MP3"}},
    {Series::E, Filter::Presets, {"Elgar.epg", "EPSET001.EPG"}},
    {Series::E, Filter::Music, {"Elgar.EMR", "ESONG001.EMR"}},
    {Series::E, Filter::Mp3, kMp3},
    {Series::E, Filter::Midi, kMidi},
};

class FilterBar : public FilterBarWindow {};

TEST_F(FilterBar, EachButtonInEachSeriesFiltersBothListsAndAloneIsBold) {
    start();
    const QString folder = makeFixtureFolder(tp.home() + "/fixture");
    // The same folder goes to both lists, so each filter must show the same names in both.
    openInComputerList(folder);
    showOnThumbdriveList(folder, true);
    for (const FilterCase& c : kFilterCases) {
        SCOPED_TRACE(testing::Message() << "series " << c.series << ", " << kCaptions[c.button]);
        bringSeries(c.series);
        clickFilter(c.button);
        EXPECT_EQ(w->FilePattern, filterPattern(c.button, c.series));
        EXPECT_EQ(w->flbDocs->Pattern(), w->FilePattern);
        EXPECT_EQ(w->flbUSB->Pattern(), w->FilePattern);
        EXPECT_EQ(entries(w->flbDocs), c.listed);
        EXPECT_EQ(entries(w->flbUSB), c.listed);
        // No singular: one entry is "1 items".
        EXPECT_EQ(panel1(), QString::number(c.listed.size()) + " items");
        EXPECT_EQ(boldCaptions(), QStringList{kCaptions[c.button]});
    }
}

// With UsbPresent false every button still runs its routine, seen by its ENTER line in the trace
// written after the click began. The thumbdrive list gets "*.nothing" and stays empty, while the
// computer list gets the series All pattern, the series in force after a plain start.
TEST_F(FilterBar, WithoutAThumbdriveTheThumbdriveListShowsNothing) {
    start();
    const QString folder = makeFixtureFolder(tp.home() + "/fixture");
    openInComputerList(folder);
    showOnThumbdriveList(folder, false);
    for (int button = 0; button < Filter::Count; ++button) {
        SCOPED_TRACE(kCaptions[button]);
        const qsizetype logBefore = traceLog().size();
        clickFilter(button);
        EXPECT_TRUE(traceLog().mid(logBefore).contains("- |frmMain.btnButtonBar_Click #" +
                                                       QString::number(button) + " - ENTER\r\n"));
        EXPECT_EQ(w->flbUSB->Pattern(), "*.nothing");
        EXPECT_EQ(w->flbUSB->ListCount(), 0);
        EXPECT_EQ(w->flbDocs->Pattern(), filterPattern(button, Series::All));
        EXPECT_GT(w->flbDocs->ListCount(), 0);
    }

    // Once a thumbdrive is accepted, the next click gives it the filter in force.
    cm->UsbPresent = true;
    clickFilter(Filter::Presets);
    EXPECT_EQ(w->flbUSB->Pattern(), "*.?pg");
    // Both lists show the fixture folder, so under "*.?pg" they hold the same names.
    EXPECT_EQ(entries(w->flbUSB), entries(w->flbDocs));
}

// The thumbdrive list holds all 19 fixture names while the computer folder is empty, yet the panel
// reads "0 items": the count comes from the computer list alone.
TEST_F(FilterBar, ItemCountIsTheComputerListsWhateverTheThumbdriveListHolds) {
    start();
    const QString empty = tp.home() + "/empty";
    QDir().mkpath(empty);
    openInComputerList(empty);
    showOnThumbdriveList(makeFixtureFolder(tp.home() + "/stick"), true);
    // Setting text first proves the click rewrites the panel.
    w->sbarPanels[1]->setText("before");

    clickFilter(Filter::AllFiles);

    EXPECT_EQ(w->flbUSB->ListCount(), kFixtureNames.size());
    EXPECT_EQ(panel1(), "0 items");
}

// Seven fixture names match "*.?pg" under ALL; after Late.spg is added, a second click on the same
// bold button lists again and finds eight.
TEST_F(FilterBar, ClickingTheBoldButtonAgainListsAfreshAndLeavesTheSelectionAlone) {
    start();
    const QString folder = makeFixtureFolder(tp.home() + "/fixture");
    openInComputerList(folder);
    showOnThumbdriveList(folder, true);
    clickFilter(Filter::Presets);
    ASSERT_EQ(panel1(), "7 items");

    // A selection made earlier and the menus it enabled outlive the filter.
    w->SelectedFiles[1] = folder + "/Bach.APG";
    w->SelectedFileCount = 1;
    w->mnuFileOpen->setEnabled(true);
    // Written after the first listing, so only a fresh listing can show it.
    writeFile(folder + "/Late.spg", "x");

    clickFilter(Filter::Presets);

    EXPECT_TRUE(entries(w->flbDocs).contains("Late.spg"));
    EXPECT_TRUE(entries(w->flbUSB).contains("Late.spg"));
    EXPECT_EQ(panel1(), "8 items");
    EXPECT_EQ(boldCaptions(), QStringList{"&Presets"});
    EXPECT_EQ(w->SelectedFileCount, 1);
    EXPECT_EQ(w->SelectedFiles[1], folder + "/Bach.APG");
    EXPECT_TRUE(w->mnuFileOpen->isEnabled());
}

TEST_F(FilterBar, EveryStartBeginsWithAllFilesBoldWhateverWasClickedBefore) {
    start();
    clickFilter(Filter::Midi);
    ASSERT_EQ(boldCaptions(), QStringList{"Mi&di"});
    w.reset();
    start();
    EXPECT_EQ(boldCaptions(), QStringList{"A&ll Files"});
    EXPECT_EQ(w->FilePattern, "*.*");
}

TEST_F(FilterBar, AFailingStepIsReportedUnderTheButtonsRoutineAndIgnoringItGoesOn) {
    start();
    const QString folder = makeFixtureFolder(tp.home() + "/fixture");
    openInComputerList(folder);
    // A series no menu item stands for: the table has no pattern for it.
    w->OrganSeries = 9;
    // Two answers are queued: Retry repeats the failing step, which fails again, then Ignore moves
    // past it, so two boxes show with the same text and style.
    tp.messageBox.answer(MsgAnswerCode::Retry);
    tp.messageBox.answer(MsgAnswerCode::Ignore);

    clickFilter(Filter::Presets);

    ASSERT_EQ(tp.messageBox.shown().size(), 2u);
    for (const ShownBox& box : tp.messageBox.shown()) {
        EXPECT_EQ(box.style, 274);
        EXPECT_TRUE(box.text.contains("Encountered Err#9\r"));
        EXPECT_TRUE(box.text.contains("Routine: |frmMain.btnButtonBar_Click #1\r    Task: \r\r"))
            << box.text.toStdString();
    }
    // The pattern in force stays; the rest of the click still happens.
    EXPECT_EQ(w->FilePattern, "*.*");
    EXPECT_EQ(boldCaptions(), QStringList{"&Presets"});
    // The lists keep "*.*", so the computer list shows all 19 names and the panel counts them.
    EXPECT_EQ(entries(w->flbDocs), kFixtureNames);
    EXPECT_EQ(panel1(), QString::number(kFixtureNames.size()) + " items");
    // Depth back at zero shows the routine's entry and exit stayed paired through both boxes.
    EXPECT_EQ(cm->RoutineDepth, 0);
}

}  // namespace
}  // namespace qzn::test
