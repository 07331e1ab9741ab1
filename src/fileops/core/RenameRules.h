#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// File > Rename's rules, apart from the dialogs and the disk: which kind of name an entry
// may receive, what its dialog shows, and what a typed answer leads to. Both lists share
// the dialogs and the checks; they differ in how a name chooses its rule.
namespace qzn::renaming {

inline constexpr char kDialogTitle[] = "RENAME FILE";

enum class Rule {
    StoredName,  // computer side: the typed name goes into the file and into its file name
    Number,      // an organ-numbered file is only renumbered within its series and kind
    FileName,    // computer side: any other file, 18 characters
    FreeName,    // thumbdrive side: any other file keeps its extension, 18 or 254 characters
};

// A numbered organ name's series and kind.
struct NumberKind {
    QString prefix;     // "SUPSET", "APSET", ...
    QString extension;  // ".LPG", ".EMR", ...
    int width = 3;      // the number's digits at least ("0#" 2, "00#" 3)
    int maximum = 250;  // the organ's highest slot (40 or 250)
    bool noticeOutOfRange = true;
};

// What a rename of one entry works with, formed once per pass.
struct RenamePlan {
    Rule rule = Rule::FileName;
    QString name;       // the entry's name as the list shows it
    QString shownName;  // the name as the prompt quotes it (upper-cased on the computer side)
    // From the name's first point to its end, upper-cased, point included; "" without one.
    QString extension;
    NumberKind kind;        // the number rule's
    QString oldNumberText;  // the number rule's digits of the old name
    int longest = 18;       // the name rules' longest typed name
    QString base;           // the thumbdrive's free name: the name without its extension
};

// The extension as the rules take it: from the first point, upper-cased.
QString extensionOf(const QString& name);

RenamePlan computerPlan(const QString& entryName);
// The computer side's rule for a file that has a stored-name extension but no stored-name
// field to write into.
RenamePlan computerFileNamePlan(const QString& entryName);
RenamePlan thumbdrivePlan(const QString& entryName);

// True when the start of a file (its first 48 bytes or more) carries the organ file's marker
// at its place and reaches past the whole stored name, so the stored-name field may be
// written.
bool hasStoredNameField(const QByteArray& fileStart);
inline constexpr int kStoredNameProbeLength = 48;

// The dialog of a plan: its prompt and the text its box starts with.
QString promptOf(const RenamePlan& plan);
QString defaultTextOf(const RenamePlan& plan);

// A box the rename shows with only an OK button; an empty title is the application's.
struct Notice {
    QString text;
    int style = 0;
    QString title;
    bool operator==(const Notice&) const = default;
};

inline const QString kRenameAborted = QStringLiteral("Rename Aborted");
inline const QString kNameNotChanged = QStringLiteral("Name not changed");
inline const QString kNumberNotChanged = QStringLiteral("Number not changed");
QString nameTooLong(int longest);     // "Name too long. 15 characters only"
QString numberTooLarge(int maximum);  // "Number too Large. 1 to 40"
Notice extensionNotChangeable();
Notice extensionNotNeeded();
inline const QString kNameRefusedCharacters =
    QStringLiteral("Name not allowed. \\ / : * ? \" < > | and control characters can not be used");
inline const QString kNameRefusedPoints =
    QStringLiteral("Name not allowed. A name can not be only . or ..");
// For a character the organ's code page lacks.
QString nameRefusedCharacter(const QString& character);

// What an answer leads to.
enum class Outcome {
    Aborted,    // the command ends
    StartOver,  // the pass begins again from the list's current entry
    AskAgain,   // the same dialog comes again
    Accepted,   // `newName` is the name to give the file
};

struct Verdict {
    Outcome outcome = Outcome::Aborted;
    QVector<Notice> notices;  // shown in this order before the outcome
    QString newName;
    QString typedName;  // the stored-name rule's name for the file's field
};

// A typed number under the number rule; `oldNumberText` is what the dialog showed.
Verdict judgeNumber(const QString& typed, const RenamePlan& plan);
// A typed name under the stored-name, file-name or free-name rule.
Verdict judgeName(const QString& typed, const RenamePlan& plan);

// The reason a typed name (already trimmed) can not be used, or "" when it can.
QString refusalOf(const QString& name);

// The 15 bytes written into the stored-name field: the name in Windows-1252, padded with
// spaces. The name must have passed `judgeName`.
QByteArray storedNameField(const QString& name);

}  // namespace qzn::renaming
