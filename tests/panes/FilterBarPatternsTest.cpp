/*
 * Tests filterPattern, which turns a filter button and an organ series into the pattern the file
 * lists use. One test walks all twenty cells, five buttons by four series, against the patterns
 * written out. The other checks that an index outside the table raises a subscript-out-of-range
 * error, read back by errorNumberOf.
 */
#include <gtest/gtest.h>

#include "panes/core/FilterPatterns.h"
#include "platform/text/core/RuntimeError.h"
#include "support/ErrorNumber.h"
#include "support/TestPlatform.h"

namespace qzn::test {
namespace {

struct PatternCase {
    int button;
    int series;
    const char* pattern;
};

// Every cell of the filter bar's table, written out as the organ's users know the names.
const PatternCase kPatternTable[] = {
    {Filter::AllFiles, Series::All, "*.*"},
    {Filter::AllFiles, Series::SU, "*.spg;SUPSET*.LPG;SUSONG*.lmr;*.mid;*.mp3"},
    {Filter::AllFiles, Series::A, "*.apg;APSET*.lpg;ASONG*.lmr;*.amr;*.mid;*.mp3"},
    {Filter::AllFiles, Series::E, "*.epg;*.emr;*.mid;*.mp3"},
    {Filter::Presets, Series::All, "*.?pg"},
    {Filter::Presets, Series::SU, "SU*.lpg;*.spg"},
    {Filter::Presets, Series::A, "A*.lpg;*.apg"},
    {Filter::Presets, Series::E, "*.epg"},
    {Filter::Music, Series::All, "*.?mr"},
    {Filter::Music, Series::SU, "SU*.lmr;*.smr"},
    {Filter::Music, Series::A, "A*.lmr;*.amr"},
    {Filter::Music, Series::E, "*.emr"},
    {Filter::Mp3, Series::All, "*.mp3"},
    {Filter::Mp3, Series::SU, "*.mp3"},
    {Filter::Mp3, Series::A, "*.mp3"},
    {Filter::Mp3, Series::E, "*.mp3"},
    {Filter::Midi, Series::All, "*.mid"},
    {Filter::Midi, Series::SU, "*.mid"},
    {Filter::Midi, Series::A, "*.mid"},
    {Filter::Midi, Series::E, "*.mid"},
};

TEST(FilterBarPatterns, EachButtonUnderEachSeries) {
    for (const PatternCase& c : kPatternTable) {
        SCOPED_TRACE(testing::Message() << "button " << c.button << ", series " << c.series);
        // Mp3 and Midi give one pattern in every series; only the first three buttons change with
        // it.
        EXPECT_EQ(filterPattern(c.button, c.series), QString::fromLatin1(c.pattern));
    }
}

TEST(FilterBarPatterns, ButtonOrSeriesOutsideTheTableIsASubscriptError) {
    // The cells step just past each edge (button -1 and 5, series -1 and 4), each with the other
    // index inside; the last pairs series 255 with the last button.
    const int outside[][2] = {{-1, 0}, {5, 0}, {0, -1}, {0, 4}, {4, 255}};
    for (const auto& cell : outside) {
        SCOPED_TRACE(testing::Message() << "button " << cell[0] << ", series " << cell[1]);
        EXPECT_EQ(errorNumberOf([&] { filterPattern(cell[0], cell[1]); }),
                  Err::SubscriptOutOfRange);
    }
}

}  // namespace
}  // namespace qzn::test
