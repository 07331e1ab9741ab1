/*
 * Splits and rebuilds file names, and searches a case-folded set of folder entries for the first
 * free candidate name. splitAtLastPoint and joinName undo each other for any name, and clashName
 * and organFileName build the candidates. The two searches step a running number until
 * EntryNames::taken reports a name free, then return where the number ended and how many taken
 * candidates were skipped.
 */
#include "fileops/core/FreeNames.h"

namespace qzn::organnames {

NameParts splitAtLastPoint(const QString& name) {
    const qsizetype point = name.lastIndexOf(u'.');
    // With no point the extension is empty and hasPoint is false, so joinName gives the name back
    // unchanged; ".profile" splits into an empty stem and "profile".
    if (point < 0) return {name, QString(), false};
    return {name.left(point), name.mid(point + 1), true};
}

QString joinName(const NameParts& parts) {
    return parts.hasPoint ? parts.stem + u'.' + parts.extension : parts.stem;
}

QString withUpperExtension(const QString& name) {
    NameParts parts = splitAtLastPoint(name);
    parts.extension = parts.extension.toUpper();
    return joinName(parts);
}

QString clashName(const NameParts& parts, int number) {
    NameParts numbered = parts;
    numbered.stem += QStringLiteral(" (%1)").arg(number);
    return joinName(numbered);
}

EntryNames::EntryNames(const QStringList& names) {
    for (const QString& name : names) add(name);
}

// Both taken and add fold letter case, so "Song.MP3" and "song.mp3" count as one entry.
bool EntryNames::taken(const QString& name) const { return folded_.contains(name.toCaseFolded()); }

void EntryNames::add(const QString& name) { folded_.insert(name.toCaseFolded()); }

// Starting at 5 with 5 and 6 taken, the search returns the name for 7, with runningNumber 7 and
// takenCount 2; the loop has no upper bound.
FreeName firstFreeOrganName(const OrganForm& form, int runningNumber, const EntryNames& entries) {
    FreeName result{organFileName(form, runningNumber), runningNumber, 0};
    while (entries.taken(result.name)) {
        ++result.runningNumber;
        ++result.takenCount;
        result.name = organFileName(form, result.runningNumber);
    }
    return result;
}

FreeName firstFreeClashName(const QString& plainName, const NameParts& parts, int runningNumber,
                            SuffixStep step, const EntryNames& entries) {
    FreeName result{plainName, runningNumber, 0};
    while (entries.taken(result.name)) {
        // With plainName "A.SPG" taken and running number 1, UseThenRaise tries "A (1).SPG" and
        // leaves the number at 2, while RaiseThenUse tries "A (2).SPG" and also leaves it at 2.
        if (step == SuffixStep::RaiseThenUse) ++result.runningNumber;
        result.name = clashName(parts, result.runningNumber);
        if (step == SuffixStep::UseThenRaise) ++result.runningNumber;
        ++result.takenCount;
    }
    return result;
}

}  // namespace qzn::organnames
