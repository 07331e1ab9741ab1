#include <gtest/gtest.h>

#include <limits>

#include "fileops/core/SortJournal.h"

namespace qzn::test {
namespace {

// One file, bearing its temporary name while the sort places it.
SortJournal journalOfOneFile(quint64 device, quint64 inode) {
    SortJournal journal;
    journal.stick = {"E", "1A2B3C4D", "ORGAN1", "/media/u/ORGAN1/QUORIN"};
    journal.stage = SortJournal::Stage::Placing;
    journal.rows.push_back(
        {"SUPSET02.LPG",
         "Bass",
         "Bass.SPG",
         "SUPSET01.LPG",
         "~QS00001.TMP",
         {static_cast<dev_t>(device), static_cast<ino_t>(inode), 4096, 1700000000123}});
    return journal;
}

// The journal's text with the row's device field (the sixth after "row") replaced by `text`
// and sealed again, as a journal whose checksum matches.
QByteArray withDeviceField(const QByteArray& text) {
    QList<QByteArray> lines = journalOfOneFile(64769, 7).toText().split('\n');
    for (QByteArray& line : lines) {
        if (!line.startsWith("row\t")) continue;
        QList<QByteArray> fields = line.split('\t');
        fields[6] = text;
        line = fields.join('\t');
    }
    // The checksum line and the empty piece after the last line break go; sealed adds one.
    lines.removeLast();
    lines.removeLast();
    return SortJournal::sealed(lines.join('\n') + '\n');
}

// A sort cut short twice keeps its journal through two writes and two reads: every number a
// file system can give a device or an entry comes back as it was.
TEST(SortJournalNumbers, DeviceAndEntryNumbersComeBackOverTheWholeRange) {
    constexpr quint64 kMax = std::numeric_limits<quint64>::max();
    for (const quint64 value : {quint64(0), quint64(1), quint64(1) << 31, quint64(1) << 32,
                                quint64(1) << 63, kMax - 1, kMax}) {
        SCOPED_TRACE(value);
        const SortJournal journal = journalOfOneFile(value, kMax - value);
        const auto once = SortJournal::fromText(journal.toText());
        ASSERT_TRUE(once.has_value());
        EXPECT_EQ(once->rows[0].file, journal.rows[0].file);
        const auto twice = SortJournal::fromText(once->toText());
        ASSERT_TRUE(twice.has_value());
        EXPECT_EQ(twice->toText(), journal.toText());
    }
}

TEST(SortJournalNumbers, RefusesNumbersTheWriterDoesNotWrite) {
    ASSERT_TRUE(SortJournal::fromText(withDeviceField("64769")).has_value());
    ASSERT_TRUE(SortJournal::fromText(withDeviceField("18446744073709551615")).has_value());
    for (const char* refused : {"-1", "+1", "007", "0x10", " 1", "1 ", "", "18446744073709551616",
                                "99999999999999999999"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(SortJournal::fromText(withDeviceField(refused)).has_value());
    }
}

}  // namespace
}  // namespace qzn::test
