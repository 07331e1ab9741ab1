/*
 * Maps between the six numbered organ forms and their computer names. kForms is the one table that
 * every lookup scans in order. organForm and organFormOfComputerExtension pick a row,
 * organFileName writes a number into a row and parseOrganFileName reads one back. safeStoredName
 * is the filter that every computer name built from a stored name passes through.
 */
#include "fileops/core/OrganNames.h"

#include <algorithm>
#include <array>

#include "thumbdrive/core/OrganFile.h"

namespace qzn::organnames {

namespace {

// S and A share the organ extensions "LPG" and "LMR", so only the prefix tells those rows apart;
// each row's computer extension is distinct, and every lookup returns the first matching row.
constexpr std::array<OrganForm, 6> kForms = {{
    {'S', OrganKind::Preset, "SUPSET", 2, "LPG", "SPG", 40},
    {'A', OrganKind::Preset, "APSET", 3, "LPG", "APG", 250},
    {'E', OrganKind::Preset, "EPSET", 3, "EPG", "EPG", 250},
    {'S', OrganKind::Recording, "SUSONG", 2, "LMR", "SMR", 40},
    {'A', OrganKind::Recording, "ASONG", 3, "LMR", "AMR", 250},
    {'E', OrganKind::Recording, "ESONG", 3, "EMR", "EMR", 250},
}};

bool allDigits(QStringView text) {
    for (QChar c : text)
        if (c < u'0' || c > u'9') return false;
    // An empty view is rejected, so a prefix followed directly by the extension never counts as
    // digits.
    return !text.isEmpty();
}

}  // namespace

const OrganForm* organForm(QChar series, OrganKind kind) {
    for (const OrganForm& form : kForms)
        if (form.kind == kind && series == QLatin1Char(form.series)) return &form;
    return nullptr;
}

const OrganForm* organFormOfComputerExtension(const QString& extension) {
    // Upper-casing lets "amr" match; "LPG" and "LMR" match no computerExtension and give null.
    const QString upper = extension.toUpper();
    for (const OrganForm& form : kForms)
        if (upper == QLatin1String(form.computerExtension)) return &form;
    return nullptr;
}

QString organFileName(const OrganForm& form, int number) {
    // The field width is a minimum, so the S preset form writes 7 as "SUPSET07.LPG" and 123 as
    // "SUPSET123.LPG".
    return QLatin1String(form.prefix) +
           QStringLiteral("%1").arg(number, form.width, 10, QLatin1Char('0')) + u'.' +
           QLatin1String(form.organExtension);
}

std::optional<OrganName> parseOrganFileName(const QString& name) {
    for (const OrganForm& form : kForms) {
        const QLatin1String prefix(form.prefix);
        const QString suffix = u'.' + QLatin1String(form.organExtension);
        // These checks are case-sensitive; callers that accept any case upper-case the name first.
        if (!name.startsWith(prefix) || !name.endsWith(suffix)) continue;
        const QStringView digits =
            QStringView(name).mid(prefix.size(), name.size() - prefix.size() - suffix.size());
        // More digits than the width are accepted, so "ASONG0001.LMR" reads as 1, while
        // "SUPSET1.LPG" fails the width check.
        if (digits.size() < form.width || !allDigits(digits)) continue;
        bool ok = false;
        const qlonglong number = digits.toLongLong(&ok);
        // Digits too many for toLongLong leave ok false; numbers above kLargestOrganNumber are
        // skipped, so the int cast fits and adding one cannot overflow.
        if (!ok || number > kLargestOrganNumber) continue;
        return OrganName{&form, static_cast<int>(number)};
    }
    return std::nullopt;
}

// Only the upper bound is checked; 0 is not beyond the range.
bool beyondOrganRange(const OrganForm& form, int number) { return number > form.highestNumber; }

QString safeStoredName(const QString& storedName) {
    // A blank name would leave the extension alone, a hidden file to the desktop, and
    // "_#01" with the mark at its very start to Update.
    if (std::all_of(storedName.begin(), storedName.end(), [](QChar c) { return c == u' '; }))
        return kBlankStoredName;
    QString name = organfile::fileSafeName(storedName);
    for (QChar& c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = u'_';
    // Only the first character changes: "..x" becomes "·.x".
    if (name.startsWith(u'.')) name[0] = QChar(0x00B7);
    return name;
}

QString computerFileName(const QString& storedName, const OrganForm& form) {
    return safeStoredName(storedName) + u'.' + QLatin1String(form.computerExtension);
}

QString retiredComputerName(const QString& storedName, int number, int width,
                            const QString& extension) {
    // Stored name "Name", number 7, width 3 and "EPG" give "Name_#007.EPG".
    return safeStoredName(storedName) + QStringLiteral("_#") +
           QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0')) + u'.' + extension;
}

}  // namespace qzn::organnames
