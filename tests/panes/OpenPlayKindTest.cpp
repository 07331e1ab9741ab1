#include <gtest/gtest.h>

#include "panes/core/OpenKind.h"

namespace qzn {
namespace {

struct KindCase {
    const char* entry;
    OpenKind computer;
    OpenKind thumbdrive;
};

TEST(OpenKind, TheLastThreeLettersDecideOnEachList) {
    const OpenKind media = OpenKind::Media, organ = OpenKind::OrganFile, doc = OpenKind::Document,
                   other = OpenKind::Other;
    const KindCase cases[] = {
        {"song.mp3", media, media},
        {"Waltz.MID", media, media},
        {"trackmp3", media, media},  // no point needed for media
        {"track.midi", other, other},
        {"clip.wav", other, other},
        {"SUPSET001.LPG", organ, organ},
        {"EPSET001.epg", organ, organ},
        {"ASONG001.LMR", organ, organ},
        {"Elgar.EMR", organ, organ},
        {"Bach.APG", organ, other},
        {"Chopin.SPG", organ, other},
        {"Chopin.SMR", organ, other},
        {"Bach.AMR", organ, other},  // the A series' recordings open as SU's and E's do
        {"manual.pdf", doc, doc},
        {"Manual.PDF", doc, doc},
        {"manualpdf", other, other},  // a name the desktop would type by what it holds
        {"", other, other},
        {"x", other, other},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(openKindOf(QString::fromLatin1(c.entry), FileListSide::Computer), c.computer);
        EXPECT_EQ(openKindOf(QString::fromLatin1(c.entry), FileListSide::Thumbdrive), c.thumbdrive);
    }
}

}  // namespace
}  // namespace qzn
