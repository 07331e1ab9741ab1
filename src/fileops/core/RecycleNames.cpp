/*
 * Decides what a delete acts on and where its files go, names files put into the program's own
 * recycle bin, and builds the texts around deleting, emptying the bin and making a folder.
 * planDelete reads a DeleteRequest once, picks either a folder or a set of names, and then asks
 * destinationFor whether they go to the system trash or the own bin. binNameParts, binName and
 * firstFreeBinName form a chain: the first splits a name, the second numbers it, and the third
 * tries numbers until the caller's taken check finds a free one. The text builders share the quote
 * and double carriage-return constants and keep no state.
 */
#include "fileops/core/RecycleNames.h"

#include "platform/files/core/PathCase.h"
#include "platform/text/core/ListedNames.h"

namespace qzn::recycle {

namespace {

// Message-box styles: Yes and No with No the default, under a critical or an exclamation
// icon; Yes and No under a question mark with Yes the default.
constexpr int kYesNoCriticalNoDefault = 4 + 16 + 256;
constexpr int kYesNoExclamationNoDefault = 4 + 48 + 256;
constexpr int kYesNoQuestion = 4 + 32;

// The three lists a delete can start from: the folder tree and the computer and thumbdrive file
// lists. planDelete and destinationFor compare the active list against these exactly.
const QString kFolderTree = QStringLiteral("dirDocs");
const QString kComputerList = QStringLiteral("flbDocs");
const QString kThumbdriveList = QStringLiteral("flbUSB");
// Two carriage returns separate the paragraphs of every message built here.
const QString kCRCR = QStringLiteral("\r\r");
const QChar kQuote = u'"';

// With no slash, lastIndexOf gives -1 and the whole path comes back; "/a/b.txt" gives "b.txt".
QString lastComponent(const QString& path) { return path.mid(path.lastIndexOf(u'/') + 1); }

QString parentOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    // A slash at index 0, or no slash at all, gives the root: "/a" and "a" both give "/", while
    // "/a/b" gives "/a".
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

// Why `k` stayed, said of the one file ("it") or of all the files of a notice ("them").
QString reasonText(const KeptFile& k, bool ofAll = false) {
    const QString it = ofAll ? QStringLiteral("them") : QStringLiteral("it");
    const QString its = ofAll ? QStringLiteral("their") : QStringLiteral("its");
    switch (k.reason) {
        case KeptReason::TrashRefused:
            return QStringLiteral("the Recycle Bin on your Computer did not take ") + it +
                   (k.detail.isEmpty() ? QString() : QStringLiteral(" (") + k.detail + u')');
        case KeptReason::CopyFailed:
            return its + QStringLiteral(" copy into the Quorin File Manager's Recycle Bin failed");
        case KeptReason::RemovalFailed:
            return (ofAll ? QStringLiteral("they were") : QStringLiteral("it was")) +
                   QStringLiteral(
                       " copied into the Quorin File Manager's Recycle Bin but could not be "
                       "removed from the thumbdrive");
        case KeptReason::FolderGone:
            return its + QStringLiteral(" folder can no longer be reached");
    }
    // Reached only for a reason value outside the four listed, and it gives an empty reason.
    return QString();
}

// Whether every file stayed for the same reason, in the same words.
bool oneReason(const std::vector<KeptFile>& kept) {
    for (const KeptFile& k : kept)
        if (k.reason != kept.front().reason || k.detail != kept.front().detail) return false;
    // One kept file never counts as shared, so its reason is written on its own line. Only two or
    // more files with equal reason and detail share a single sentence.
    return kept.size() > 1;
}

}  // namespace

BinNameParts binNameParts(const QString& fileName) {
    // Names under four characters cannot hold a point and a three-character extension, so "abc"
    // stays whole.
    if (fileName.size() < 4) return {fileName, QString()};
    const QString base = fileName.left(fileName.size() - 4);
    // Exactly four characters, such as ".mid", would leave an empty base, so the name stays whole;
    // "a.mid" gives base "a" and extension "mid".
    if (base.isEmpty()) return {fileName, QString()};
    return {base, fileName.right(3)};
}

QString binName(const BinNameParts& parts, int n) {
    // Number 0 is the plain name; number 2 on base "song" with extension "mid" gives
    // "song(2).mid".
    const QString numbered = n == 0 ? parts.base : parts.base + u'(' + QString::number(n) + u')';
    return parts.extension.isEmpty() ? numbered : numbered + u'.' + parts.extension;
}

QString firstFreeBinName(const QString& fileName, const std::function<bool(const QString&)>& taken,
                         int firstNumber) {
    const BinNameParts parts = binNameParts(fileName);
    // Counts upward from firstNumber with no upper bound and returns the first candidate the
    // caller's check does not report as taken.
    for (int n = firstNumber;; ++n) {
        const QString candidate = binName(parts, n);
        if (!taken(candidate)) return candidate;
    }
}

Destination destinationFor(const QString& activeList, const QString& folder,
                           const QStringList& stickRoots) {
    // Files deleted from the thumbdrive list always go to the own bin. From the other lists they
    // also go there when the folder lies at or below a stick root; empty roots are ignored.
    if (activeList == kThumbdriveList) return Destination::OwnBin;
    for (const QString& root : stickRoots)
        if (!root.isEmpty() && isAtOrBelow(folder, root)) return Destination::OwnBin;
    return Destination::SystemTrash;
}

DeletePlan planDelete(const DeleteRequest& request) {
    DeletePlan plan;
    if (request.activeList == kFolderTree) {
        // An empty highlight or the root itself leaves the plan at Nothing, so the tree can never
        // delete the root.
        if (request.highlightedFolder.isEmpty() || request.highlightedFolder == u'/') return plan;
        plan.kind = DeleteKind::Folder;
        plan.folder = request.highlightedFolder;
    } else if (request.activeList == kComputerList || request.activeList == kThumbdriveList) {
        plan.folder =
            request.activeList == kComputerList ? request.computerFolder : request.thumbdriveFolder;
        // A record filled from the other list names files of a different folder, so it yields
        // nothing rather than deleting same-named files here.
        if (plan.folder.isEmpty() || request.recordedList != request.activeList) return plan;
        for (const QString& name : request.recordedNames) {
            // A blank entry names no file: joined to the folder it would name the folder.
            if (name.trimmed().isEmpty() || name.contains(u'/') || name == u'.' ||
                name == QLatin1String(".."))
                continue;
            // Entries holding a slash, or equal to "." or "..", were skipped above because joined
            // to the folder they would name another path. Repeats are dropped, compared
            // case-sensitively, so each file is planned once.
            if (!plan.names.contains(name)) plan.names << name;
        }
        // If every entry was skipped, the plan stays Nothing.
        if (plan.names.isEmpty()) return plan;
        plan.kind = DeleteKind::Files;
    } else {
        return plan;
    }
    // The destination is decided only for a plan that acts on something.
    plan.destination = destinationFor(request.activeList, plan.folder, request.stickRoots);
    return plan;
}

QString treeFolderAfterFolderDelete(const QString& shown, const QString& highlighted) {
    // Deleting "/a/b" while the tree shows "/a/b/c" moves the tree to "/a"; a tree showing "/x"
    // stays where it is.
    return isAtOrBelow(shown, highlighted) ? parentOf(highlighted) : shown;
}

Confirmation folderConfirmation(const QString& folderName, bool holdsFiles) {
    if (holdsFiles)
        return {QStringLiteral("DELETE FOLDER"), kYesNoCriticalNoDefault,
                QStringLiteral("The folder ") + kQuote + folderName + kQuote +
                    QStringLiteral(" is NOT empty.") + kCRCR +
                    QStringLiteral("Delete this folder anyway?")};
    return {QStringLiteral("DELETE FOLDER"), kYesNoCriticalNoDefault,
            QStringLiteral("Please confirm you want to delete the folder") + kCRCR + kQuote +
                folderName + kQuote};
}

Confirmation filesConfirmation(const QStringList& names) {
    // A single name is quoted in full; two or more are only counted, as in "delete 3 files?".
    if (names.size() == 1)
        return {QStringLiteral("DELETE FILE"), kYesNoExclamationNoDefault,
                QStringLiteral("Please confirm you want to delete the file...") + kCRCR +
                    names.front()};
    return {QStringLiteral("DELETE FILE"), kYesNoExclamationNoDefault,
            QStringLiteral("Please confirm you want to delete ") + QString::number(names.size()) +
                QStringLiteral(" files?")};
}

Confirmation emptyBinConfirmation() {
    return {QStringLiteral("EMPTY RECYCLE BIN"), kYesNoQuestion,
            QStringLiteral("This will NOT empty the Recycle Bin on your Computer.") + kCRCR +
                QStringLiteral("This will empty the Quorin File Manager's Recycle Bin.") + kCRCR +
                QStringLiteral("Do you want to clear out this Recycle Bin?")};
}

QString keptNotice(const std::vector<KeptFile>& kept) {
    if (kept.empty()) return QString();
    // A line per file, none wrapping: the name and a short reason, or the name alone under
    // a reason said once for all.
    const bool shared = oneReason(kept);
    QStringList lines;
    for (const KeptFile& k : kept)
        lines << kQuote + lastComponent(k.path) + kQuote +
                     (shared ? QString() : QStringLiteral(": ") + reasonText(k));
    // Example: two files kept because their copy failed give the heading "2 files were NOT deleted
    // ...: their copy ... failed." followed by the two quoted names. With differing reasons, the
    // heading ends in a colon and each name line carries ": " and its own reason.
    return QString::number(kept.size()) +
           QStringLiteral(" files were NOT deleted and are still where they were") +
           (shared ? QStringLiteral(": ") + reasonText(kept.front(), true) + u'.'
                   : QStringLiteral(":")) +
           kCRCR + listedNames(lines, QStringLiteral("\r"));
}

FolderNameCheck checkNewFolderName(const QString& name) {
    // An empty name is its own result, kept apart from Refused.
    if (name.isEmpty()) return FolderNameCheck::Empty;
    if (name == u'.' || name == QLatin1String("..")) return FolderNameCheck::Refused;
    // Letters of any script pass; only the two separators and characters of the control category
    // are refused.
    for (const QChar c : name)
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            return FolderNameCheck::Refused;
    return FolderNameCheck::Usable;
}

QString refusedFolderNameNotice(const QString& name) {
    return QStringLiteral("The name ") + kQuote + name + kQuote +
           QStringLiteral(" cannot be used for a folder.") + kCRCR +
           QStringLiteral(
               "A folder name may not hold \"/\", \"\\\" or control characters, and may not be "
               "\".\" or \"..\".");
}

QString existingFolderNotice(const QString& name, const QString& parent) {
    return QStringLiteral("The folder ") + kQuote + name + kQuote +
           QStringLiteral(" already exists in") + kCRCR + parent;
}

}  // namespace qzn::recycle
