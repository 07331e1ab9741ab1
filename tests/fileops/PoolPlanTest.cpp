/*
 * Runs planPool over tables of organ folder listings. For each one it checks the target names of
 * the planned copies, the entries left alone and the duplicate count. The stored-name lookup is a
 * map read per entry, and the names already in the pool are wrapped in EntryNames before the call.
 */
#include <gtest/gtest.h>

#include <QMap>

#include "fileops/core/PoolPlan.h"

namespace qzn::test {
namespace {

using namespace poolplan;
using organnames::EntryNames;

// One planning run: listing is the organ folder's entries in order, stored maps an entry to its
// stored name, inPool lists names already in the pool, and targets are expected in the order
// copies are planned.
struct Case {
    const char* title;
    Pool pool;
    QStringList listing;
    QMap<QString, QString> stored;
    QStringList inPool;
    QStringList targets;
    QStringList leftAlone;
    int duplicates;
};

// Preset clashes take a "_#n" number that counts on over the whole run and skips numbers already
// taken in any letter case. With "pad.spg" and "PAD_#1.SPG" present, "Pad" becomes "Pad_#2.SPG".
// Recording clashes append " (n)" to the name already made, and that run of three "Song" entries
// reports 3 duplicates.
TEST(PoolNames, ClashFormsOfBothPools) {
    const Case cases[] = {
        {"presets into an empty pool",
         Pool::Presets,
         {"SUPSET01.LPG", "APSET002.LPG", "EPSET003.EPG"},
         {{"SUPSET01.LPG", "Jazz Trio"},
          {"APSET002.LPG", "Strings"},
          {"EPSET003.EPG", "Organ Solo"}},
         {},
         {"Jazz Trio.SPG", "Strings.APG", "Organ Solo.EPG"},
         {},
         0},
        {"presets a second time: one clash number over the whole run",
         Pool::Presets,
         {"SUPSET01.LPG", "APSET002.LPG", "EPSET003.EPG"},
         {{"SUPSET01.LPG", "Jazz Trio"},
          {"APSET002.LPG", "Strings"},
          {"EPSET003.EPG", "Organ Solo"}},
         {"Jazz Trio.SPG", "Strings.APG", "Organ Solo.EPG"},
         {"Jazz Trio_#1.SPG", "Strings_#2.APG", "Organ Solo_#3.EPG"},
         {},
         0},
        {"a preset clash number skips taken numbers",
         Pool::Presets,
         {"SUPSET01.LPG"},
         {{"SUPSET01.LPG", "Pad"}},
         {"pad.spg", "PAD_#1.SPG"},
         {"Pad_#2.SPG"},
         {},
         0},
        {"recordings append a suffix to the one before",
         Pool::Recordings,
         {"SUSONG01.LMR", "SUSONG02.LMR", "SUSONG03.LMR"},
         {{"SUSONG01.LMR", "Song"}, {"SUSONG02.LMR", "Song"}, {"SUSONG03.LMR", "Song"}},
         {},
         {"Song.SMR", "Song (1).SMR", "Song (1) (2).SMR"},
         {},
         3},
        {"a stored name never makes a hidden name",
         Pool::Presets,
         {"APSET001.LPG"},
         {{"APSET001.LPG", ".hidden"}},
         {},
         {"\u00B7hidden.APG"},
         {},
         0},
        {"E keeps its extension",
         Pool::Recordings,
         {"ESONG005.EMR", "ASONG001.LMR"},
         {{"ESONG005.EMR", "Finale"}, {"ASONG001.LMR", "Intro"}},
         {},
         {"Finale.EMR", "Intro.AMR"},
         {},
         0},
        {"only the organ's name forms, in any letter case, are pooled",
         Pool::Presets,
         {"photo.jpg", "SUPSET01.LPG", "supset02.lpg", "EPSET001.LPG", "film.mpg", "SUSONG01.LMR"},
         {{"SUPSET01.LPG", "One"}, {"supset02.lpg", "Two"}},
         {},
         {"One.SPG", "Two.SPG"},
         {"photo.jpg", "EPSET001.LPG", "film.mpg", "SUSONG01.LMR"},
         0},
        {"recordings leave presets and films",
         Pool::Recordings,
         {"clip.amr", "SUSONG01.LMR"},
         {{"SUSONG01.LMR", "Tune"}},
         {},
         {"Tune.SMR"},
         {"clip.amr"},
         0},
        {"an organ name in the pool is passed, never replaced",
         Pool::Presets,
         {"SUPSET01.LPG"},
         {{"SUPSET01.LPG", "Jazz"}},
         {"SUPSET01.LPG"},
         {"Jazz.SPG"},
         {},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // QMap::value gives an empty QString for an entry missing from stored, so the lambda needs
        // no check of its own.
        const Plan plan = planPool(
            c.pool, c.listing, [&](const QString& e) { return c.stored.value(e); },
            EntryNames(c.inPool));
        QStringList targets;
        // Only the target names of the copies are compared, in plan order, against the row's list.
        for (const PooledCopy& copy : plan.copies) targets << copy.targetName;
        EXPECT_EQ(targets, c.targets);
        EXPECT_EQ(plan.leftAlone, c.leftAlone);
        EXPECT_EQ(plan.duplicates, c.duplicates);
    }
}

}  // namespace
}  // namespace qzn::test
