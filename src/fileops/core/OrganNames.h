#pragma once

#include <QString>
#include <optional>

// The two names of an organ preset or recording: the numbered name the organ lists on the
// stick, and the computer name made from the name stored inside the file.
namespace qzn::organnames {

enum class OrganKind { Preset, Recording };

// One of the six numbered forms, e.g. "SUPSET" + "00" + ".LPG".
struct OrganForm {
    char series;  // 'S', 'A' or 'E'
    OrganKind kind;
    const char* prefix;
    int width;                      // digits the number is padded to
    const char* organExtension;     // without the point
    const char* computerExtension;  // without the point
    int highestNumber;              // the organ shows numbers 1 up to this one
};

// The form of a series letter 'S', 'A' or 'E' and a kind; none for another letter.
const OrganForm* organForm(QChar series, OrganKind kind);

// The form a computer extension ("SPG", "amr", ...) stands for: its first letter is the
// series, "PG" or "MR" the kind. None for any other extension, "LPG" and "LMR" among them.
const OrganForm* organFormOfComputerExtension(const QString& extension);

// "SUPSET01.LPG"; a number wider than the form's field is written in full.
QString organFileName(const OrganForm& form, int number);

// Organ numbers are read up to this size, so that counting on from one never overflows.
inline constexpr int kLargestOrganNumber = 999'999'999;

struct OrganName {
    const OrganForm* form;
    int number;
};

// Recognises a numbered name by its whole form: the prefix, at least the field's width of
// digits and the form's own extension, all as the organ writes them (letter case counts).
// "UPSET STRINGS.SPG", "ASONG OF JOY.AMR" and "supset01.lpg" are no organ names.
std::optional<OrganName> parseOrganFileName(const QString& name);

// The number lies outside what the organ lists (it shows 1 to 40 or 1 to 250).
bool beyondOrganRange(const OrganForm& form, int number);

// A stored name made usable as the start of a computer file name, the one mapping every name
// made from a stored name goes through: the characters Windows forbids become their
// look-alike letters, control characters (NUL and DEL among them) become "_", and a leading
// point becomes a middle dot ("·"), since a name that starts with a point is hidden on Linux
// and the lists would never show the file. A blank name (empty, or spaces only: a file too
// short to hold the field reads as empty) becomes `kBlankStoredName`; any other is never
// shortened.
QString safeStoredName(const QString& storedName);

// What stands for a blank stored name in every name made from one.
inline const QString kBlankStoredName = QStringLiteral("_");

// The computer name of an organ file: its stored name made file-safe, a point and the
// form's computer extension ("Strings.SPG"; "_.SPG" for a blank stored name).
QString computerFileName(const QString& storedName, const OrganForm& form);

// The older computer form some backups still carry: "Preset Name_#123.EPG", the number
// padded to `width` digits (1 writes it plainly).
QString retiredComputerName(const QString& storedName, int number, int width,
                            const QString& extension);

}  // namespace qzn::organnames
