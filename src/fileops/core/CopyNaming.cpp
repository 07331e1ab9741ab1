/*
 * Decides what a copied file is called in its target folder, for each of four copy directions.
 * decideCopyName classifies the source name, seeds the run state's running number, and hands off
 * to one direction's rule. That rule either passes the file over or searches the target's entries
 * for a free name, by organ number or by clash suffix. Each search writes its stopping number back
 * into the shared CopyRunState, so the next file of the run continues from it. Clash searches, and
 * the organ search beside the source, also add the names found taken to the state's duplicate
 * count.
 */
#include "fileops/core/CopyNaming.h"

namespace qzn::organnames {

namespace {

bool isOneOf(const QString& extension, std::initializer_list<const char*> choices) {
    for (const char* choice : choices)
        if (extension == QLatin1String(choice)) return true;
    return false;
}

// These two extensions name no series on their own. A file bearing one without a parsed organ name
// is passed over as series unknown.
bool sharedOrganExtension(const QString& extension) { return isOneOf(extension, {"LPG", "LMR"}); }

NamingDecision passedOver(PassOverReason reason) { return {std::nullopt, reason, false}; }

// A named decision carries SeriesUnknown as its reason and false for beyondOrganRange until the
// caller sets it.
NamingDecision named(const QString& name) { return {name, PassOverReason::SeriesUnknown, false}; }

NamingDecision byClashSearch(const QString& plainName, const NameParts& parts, SuffixStep step,
                             const EntryNames& entries, CopyRunState& state) {
    // Starts at the state's running number and stores back where the search stopped; every taken
    // candidate counts as a duplicate.
    const FreeName free = firstFreeClashName(plainName, parts, state.RunningNumber, step, entries);
    state.RunningNumber = free.runningNumber;
    state.DuplicateCount += free.takenCount;
    return named(free.name);
}

// A stored name with its series extension; a clash numbers the stored name.
NamingDecision storedNameTarget(const OrganForm& form, const StoredNameReader& storedName,
                                const EntryNames& entries, CopyRunState& state) {
    const QString name = computerFileName(storedName(), form);
    return byClashSearch(name, splitAtLastPoint(name), SuffixStep::UseThenRaise, entries, state);
}

NamingDecision keptNameTarget(const ClassifiedFile& file, const EntryNames& entries,
                              CopyRunState& state) {
    NameParts parts = file.parts;
    parts.extension = file.extension;
    return byClashSearch(joinName(parts), parts, SuffixStep::UseThenRaise, entries, state);
}

NamingDecision organNumberTarget(const OrganForm& form, int startNumber, bool countTaken,
                                 const EntryNames& entries, CopyRunState& state) {
    // The range check is made on the number where the search stopped, not on startNumber.
    const FreeName free = firstFreeOrganName(form, startNumber, entries);
    state.RunningNumber = free.runningNumber;
    if (countTaken) state.DuplicateCount += free.takenCount;
    NamingDecision decision = named(free.name);
    decision.beyondOrganRange = beyondOrganRange(form, free.runningNumber);
    return decision;
}

// The organ form a file takes on the stick, from its own organ name or its computer
// extension; none when the series cannot be told.
const OrganForm* formOnTheStick(const ClassifiedFile& file) {
    if (file.form) return file.form;
    if (file.kind == FileKind::Name) return organFormOfComputerExtension(file.extension);
    return nullptr;
}

NamingDecision towardsTheStick(const ClassifiedFile& file, const EntryNames& entries,
                               CopyRunState& state) {
    // Toward the stick, the organ number search continues from the running number, and the numbers
    // it finds taken are not counted as duplicates.
    if (const OrganForm* form = formOnTheStick(file))
        return organNumberTarget(*form, state.RunningNumber, false, entries, state);
    if (sharedOrganExtension(file.extension)) return passedOver(PassOverReason::SeriesUnknown);
    return keptNameTarget(file, entries, state);
}

NamingDecision towardsTheComputer(const ClassifiedFile& file, const StoredNameReader& storedName,
                                  const EntryNames& entries, CopyRunState& state) {
    // A file with a parsed organ name is named from its stored name with its series extension.
    if (file.form) return storedNameTarget(*file.form, storedName, entries, state);
    if (sharedOrganExtension(file.extension)) return passedOver(PassOverReason::SeriesUnknown);
    // An E file's extension is the same on both sides, so its stored name can be used
    // whatever the file is called on the stick.
    if (isOneOf(file.extension, {"EPG", "EMR"}))
        return storedNameTarget(*organFormOfComputerExtension(file.extension), storedName, entries,
                                state);
    return keptNameTarget(file, entries, state);
}

NamingDecision betweenComputerFolders(const ClassifiedFile& file,
                                      const StoredNameReader& storedName, const EntryNames& entries,
                                      CopyRunState& state) {
    if (file.form) return storedNameTarget(*file.form, storedName, entries, state);
    return keptNameTarget(file, entries, state);
}

NamingDecision besideTheSource(const ClassifiedFile& file, const QString& sourceName,
                               const EntryNames& entries, CopyRunState& state) {
    // Resets the seed decideCopyName set, so every same-folder copy searches from 0. Organ files
    // search organ numbers and count the taken ones. Name-kind files start from the source name as
    // written, with RaiseThenUse; other files start from the rebuilt name with its upper-cased
    // extension.
    state.RunningNumber = 0;
    if (file.form) return organNumberTarget(*file.form, 0, true, entries, state);
    NameParts parts = file.parts;
    parts.extension = file.extension;
    if (file.kind == FileKind::Name)
        return byClashSearch(sourceName, parts, SuffixStep::RaiseThenUse, entries, state);
    return byClashSearch(joinName(parts), parts, SuffixStep::UseThenRaise, entries, state);
}

}  // namespace

ClassifiedFile classifyForCopy(const QString& fileName) {
    // Starts as Other with no form and number 0; the extension is always upper-cased.
    ClassifiedFile file{FileKind::Other, nullptr, 0, splitAtLastPoint(fileName), QString()};
    file.extension = file.parts.extension.toUpper();
    if (const auto organName = parseOrganFileName(fileName)) {
        file.form = organName->form;
        file.ownNumber = organName->number;
        file.kind = file.form->kind == OrganKind::Preset ? FileKind::Pset : FileKind::Song;
    } else if (isOneOf(file.extension, {"SPG", "SMR", "APG", "AMR", "EPG", "EMR"})) {
        file.kind = FileKind::Name;
    }
    return file;
}

NamingDecision decideCopyName(CopyDirection direction, const QString& sourceName,
                              const StoredNameReader& storedName, const EntryNames& targetEntries,
                              int NumberSeq, CopyRunState& state) {
    const ClassifiedFile file = classifyForCopy(sourceName);
    // A parsed organ name seeds the running number with its own number; otherwise the previous
    // file's number stays. NumberSeq 1 then starts one above it (own 4 gives 5), and any other
    // value starts at 1.
    if (file.form) state.RunningNumber = file.ownNumber;
    state.RunningNumber = NumberSeq == 1 ? state.RunningNumber + 1 : 1;

    switch (direction) {
        case CopyDirection::Right:
            return towardsTheStick(file, targetEntries, state);
        case CopyDirection::Left:
            return towardsTheComputer(file, storedName, targetEntries, state);
        case CopyDirection::Diff:
            return betweenComputerFolders(file, storedName, targetEntries, state);
        case CopyDirection::SameFolder:
            return besideTheSource(file, sourceName, targetEntries, state);
    }
    // Reached only for a direction value outside the four cases.
    return passedOver(PassOverReason::SeriesUnknown);
}

}  // namespace qzn::organnames
