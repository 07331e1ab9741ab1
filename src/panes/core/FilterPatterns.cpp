#include "panes/core/FilterPatterns.h"

#include "platform/text/core/RuntimeError.h"

namespace qzn {

namespace {

// Rows are buttons, columns the series ALL, SU, A, E. Under ALL the filters go by
// extension alone, so "*.?pg" also takes in pictures such as ".jpg"; the SU all-files row
// leaves out the computer side's ".smr" recordings, which show under "Music" only.
const char* const kPatterns[Filter::Count][Series::Count] = {
    {"*.*", "*.spg;SUPSET*.LPG;SUSONG*.lmr;*.mid;*.mp3",
     "*.apg;APSET*.lpg;ASONG*.lmr;*.amr;*.mid;*.mp3", "*.epg;*.emr;*.mid;*.mp3"},
    {"*.?pg", "SU*.lpg;*.spg", "A*.lpg;*.apg", "*.epg"},
    {"*.?mr", "SU*.lmr;*.smr", "A*.lmr;*.amr", "*.emr"},
    {"*.mp3", "*.mp3", "*.mp3", "*.mp3"},
    {"*.mid", "*.mid", "*.mid", "*.mid"},
};

}  // namespace

QString filterPattern(int button, int series) {
    if (button < 0 || button >= Filter::Count || series < 0 || series >= Series::Count)
        throw RuntimeError(Err::SubscriptOutOfRange);
    return QString::fromLatin1(kPatterns[button][series]);
}

}  // namespace qzn
