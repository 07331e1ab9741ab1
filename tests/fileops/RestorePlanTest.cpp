/*
 * Tests the restore planning functions directly, without a window. planRestore turns a backup's
 * preset and recording names into organ names, numbered per series and kind, and sorts mp3, MIDI
 * and other files apart by ending. renumbered picks a free name for a clashing file from a test of
 * whether a name is taken. fitsOnStick weighs cluster-rounded sizes against free space, and
 * progressText builds the status line. The table-driven tests run each case under SCOPED_TRACE, so
 * a failure names its case.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "fileops/core/RestorePlan.h"

namespace qzn::test {
namespace {

using namespace restoreplan;

// Renders each Write as "source -> target", so a whole list of the plan compares against one
// QStringList and a mismatch shows both names of the write.
QStringList targetsOf(const QList<Write>& writes) {
    QStringList t;
    for (const Write& w : writes) t << w.source + " -> " + w.target;
    return t;
}

// The ending's kind letter picks the series: S presets get two digits (SUPSET01), while A and E
// get three (APSET001, EPSET001). Each series and kind counts from 1 on its own, so Alpha and Jazz
// Trio become SUPSET01 and SUPSET02 while Beta is APSET001.
TEST(RestoreNumbering, EachSeriesAndKindFromOneInNameOrder) {
    const struct {
        const char* title;
        QStringList presets;     // as the name list sorts them
        QStringList recordings;  // likewise
        QStringList organ;
    } cases[] = {
        {"the worked example: S, A and E counted apart",
         {"Alpha.SPG", "Beta.APG", "Jazz Trio.SPG", "Zeta.EPG"},
         {},
         {"Alpha.SPG -> SUPSET01.LPG", "Beta.APG -> APSET001.LPG", "Jazz Trio.SPG -> SUPSET02.LPG",
          "Zeta.EPG -> EPSET001.EPG"}},
        {"recordings start at 1 again after the presets",
         {"Pad.SPG", "Strings.SPG"},
         {"Night.EMR", "Song.SMR", "Tune.AMR"},
         {"Pad.SPG -> SUPSET01.LPG", "Strings.SPG -> SUPSET02.LPG", "Night.EMR -> ESONG001.EMR",
          "Song.SMR -> SUSONG01.LMR", "Tune.AMR -> ASONG001.LMR"}},
        {"retired names restore like any other, in the order of their whole names",
         {"Jazz Trio_#05.SPG", "Jazz Trio_#12.SPG", "Strings_#123.APG"},
         {},
         {"Jazz Trio_#05.SPG -> SUPSET01.LPG", "Jazz Trio_#12.SPG -> SUPSET02.LPG",
          "Strings_#123.APG -> APSET001.LPG"}},
        {"endings in any letter case",
         {"low.spg", "mid.ApG"},
         {"rec.emr"},
         {"low.spg -> SUPSET01.LPG", "mid.ApG -> APSET001.LPG", "rec.emr -> ESONG001.EMR"}},
        {"an entry of another ending is passed over",
         {"odd.XYZ", "Pad.SPG"},
         {},
         {"Pad.SPG -> SUPSET01.LPG"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // The listing is made of the presets and recordings alone, so totalFiles must equal its
        // size. In the last case odd.XYZ gets no organ write but is still counted, giving 2 files
        // for 1 write.
        QStringList listing = c.presets + c.recordings;
        const Plan plan = planRestore(c.presets, c.recordings, listing);
        EXPECT_EQ(targetsOf(plan.organ), c.organ);
        EXPECT_EQ(plan.totalFiles, listing.size());
    }
}

TEST(RestoreNumbering, NoUpperBound) {
    QStringList presets;
    // The width 4 with '0' padding gives P0001 to P1000, so name order is number order. Index 40
    // is the 41st preset, SUPSET41. At 100 the number outgrows the two-digit width and is written
    // in full, with no wrap or cap.
    for (int i = 1; i <= 1000; ++i) presets << QString("P%1.SPG").arg(i, 4, 10, QChar('0'));
    const Plan plan = planRestore(presets, {}, presets);
    ASSERT_EQ(plan.organ.size(), 1000);
    EXPECT_EQ(plan.presetCount, 1000);
    EXPECT_EQ(plan.organ[40].target, "SUPSET41.LPG");
    EXPECT_EQ(plan.organ[99].target, "SUPSET100.LPG");
    EXPECT_EQ(plan.organ[999].target, "SUPSET1000.LPG");
    // organName alone, past the three-digit width of the A series.
    EXPECT_EQ(organName("x.APG", 1000), "APSET1000.LPG");
}

TEST(RestoreNumbering, Mp3MidiAndOtherFilesKeepTheirNamesInListingOrder) {
    // mp3 matches in any letter case (A.MP3), and so does ".mid" (a.MID). song.midi, x.mp3.bak and
    // the ready-made organ name SUPSET02.LPG all land in others. The mp3 list keeps listing order,
    // b before A.
    const QStringList listing = {"b.mp3",     "Pad.SPG",      "notes.txt", "a.MID",   "A.MP3",
                                 "song.midi", "SUPSET02.LPG", "x.mp3.bak", "Song.SMR"};
    const Plan plan = planRestore({"Pad.SPG"}, {"Song.SMR"}, listing);
    EXPECT_EQ(targetsOf(plan.mp3), (QStringList{"b.mp3 -> b.mp3", "A.MP3 -> A.MP3"}));
    EXPECT_EQ(targetsOf(plan.midi), QStringList{"a.MID -> a.MID"});
    // Every other file of the listing is written once, ".midi" too.
    EXPECT_EQ(plan.others, (QStringList{"notes.txt", "song.midi", "SUPSET02.LPG", "x.mp3.bak"}));
    EXPECT_EQ(plan.totalFiles, 9);
    EXPECT_EQ(plan.presetCount, 1);
    EXPECT_EQ(plan.recordingCount, 1);
    // Writes sum as 1 preset + 1 recording + 2 mp3 + 1 MIDI + 4 others = 9.
    EXPECT_EQ(plan.writes(), 9);
}

// renumbered gets the name and a predicate for "already taken". A name in a numbered series with
// an upper-case ending moves to the first free number above its own; any other name gets " (n)"
// before its last point, or at its end if it has no point.
TEST(RestoreRenumbering, FirstFreeNumberAboveItsOwnOrAClashSuffix) {
    const struct {
        const char* title;
        const char* name;
        QStringList onStick;
        const char* result;
    } cases[] = {
        {"an S preset after two restored",
         "SUPSET02.LPG",
         {"SUPSET01.LPG", "SUPSET02.LPG"},
         "SUPSET03.LPG"},
        {"a gap above its own number is taken",
         "SUPSET02.LPG",
         {"SUPSET02.LPG", "SUPSET03.LPG", "SUPSET05.LPG"},
         "SUPSET04.LPG"},
        {"an A recording", "ASONG001.LMR", {"ASONG001.LMR"}, "ASONG002.LMR"},
        {"an A recording with a higher own number",
         "ASONG012.LMR",
         {"ASONG012.LMR", "ASONG013.LMR"},
         "ASONG014.LMR"},
        {"the stick's names in any letter case",
         "SUPSET01.LPG",
         {"supset01.lpg", "Supset02.Lpg"},
         "SUPSET03.LPG"},
        {"beyond the width", "SUPSET99.LPG", {"SUPSET99.LPG"}, "SUPSET100.LPG"},
        {"an E name has no width: a clash suffix",
         "ESONG001.EMR",
         {"ESONG001.EMR"},
         "ESONG001 (1).EMR"},
        {"a lower-case ending is tested as written",
         "SUPSET01.lpg",
         {"SUPSET01.lpg"},
         "SUPSET01 (1).lpg"},
        {"a file of its own name", "notes.txt", {"notes.txt", "notes (1).txt"}, "notes (2).txt"},
        {"no number before the point", "Sxy.LPG", {"Sxy.LPG"}, "Sxy (1).LPG"},
        {"a name without a point", "README", {"README"}, "README (1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        QSet<QString> taken;
        // Names are stored case-folded and the predicate folds its argument too, so the taken test
        // ignores letter case. The lower-case ending case shows that the pattern itself still
        // needs the ending as written.
        for (const QString& n : c.onStick) taken.insert(n.toCaseFolded());
        EXPECT_EQ(
            renumbered(c.name, [&](const QString& n) { return taken.contains(n.toCaseFolded()); }),
            c.result);
    }
}

// Each new size is rounded up to whole clusters, and the stick's old files free their clusters
// first. Examples from the cases: 4097 bytes needs 8192 > 4096; three 1-byte files need 12288 >
// 8192; 8192 new plus one old file of 10 bytes freeing 4096 gives 8192 free, which fits. With
// cluster 0, plain bytes count: 20 ≤ 20.
TEST(RestoreCheckBeforeWriting, SpaceCountsWholeClustersAndTheFilesThatLeave) {
    const struct {
        const char* title;
        QList<qint64> newSizes;
        QList<qint64> oldSizes;
        qint64 freeBytes;
        qint64 cluster;
        bool fits;
    } cases[] = {
        {"exactly enough", {4096, 4096}, {}, 8192, 4096, true},
        {"a byte over a cluster takes a second one", {4097}, {}, 4096, 4096, false},
        {"small files take a whole cluster each", {1, 1, 1}, {}, 8192, 4096, false},
        {"the stick's own files leave first", {8192}, {10}, 4096, 4096, true},
        {"nothing to write", {}, {}, 0, 4096, true},
        {"no cluster size known: bytes", {10, 10}, {}, 20, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(fitsOnStick(c.newSizes, c.oldSizes, c.freeBytes, c.cluster), c.fits);
    }
}

// 1 of 8 is 12.5%, rounded half away from zero to 13. A total of 0 gives 0% rather than a division
// by zero.
TEST(RestoreTexts, ProgressRoundsHalfAwayFromZero) {
    EXPECT_EQ(progressText("SUPSET01.LPG", 1, 8), "Restoring SUPSET01.LPG - 13%");
    EXPECT_EQ(progressText("a.mp3", 3, 3), "Restoring a.mp3 - 100%");
    EXPECT_EQ(progressText("a.mp3", 1, 0), "Restoring a.mp3 - 0%");
}

}  // namespace
}  // namespace qzn::test
