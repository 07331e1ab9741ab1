/*
 * Works out how a rename treats one entry and what a typed answer leads to, without touching
 * dialogs or disk. A caller first builds a RenamePlan with computerPlan, computerFileNamePlan or
 * thumbdrivePlan, which pick the rule from the upper-cased extension and the name's prefix.
 * promptOf and defaultTextOf then give the dialog its text. Each answer goes to judgeNumber for
 * the number rule, or to judgeName for the others, and comes back as a Verdict: its notices in
 * order, an outcome and, when accepted, the new file name. For an accepted stored-name answer,
 * storedNameField turns the typed name into the field's bytes.
 */
#include "fileops/core/RenameRules.h"

#include "platform/text/core/Cp1252.h"
#include "thumbdrive/core/OrganFile.h"

namespace qzn::renaming {

namespace {

const QString kQuote = QStringLiteral("\"");

// The six numbered organ kinds; the organ lists slots 1 to 40 of S files, 1 to 250 of the
// others.
const NumberKind kSPreset{QStringLiteral("SUPSET"), QStringLiteral(".LPG"), 2, 40};
const NumberKind kAPreset{QStringLiteral("APSET"), QStringLiteral(".LPG"), 3, 250};
const NumberKind kEPreset{QStringLiteral("EPSET"), QStringLiteral(".EPG"), 3, 250};
const NumberKind kSRecording{QStringLiteral("SUSONG"), QStringLiteral(".LMR"), 2, 40};
const NumberKind kARecording{QStringLiteral("ASONG"), QStringLiteral(".LMR"), 3, 250};
const NumberKind kERecording{QStringLiteral("ESONG"), QStringLiteral(".EMR"), 3, 250};

// The largest number a typed answer may hold at all (a 16-bit integer).
constexpr int kLargestNumber = 32767;

RenamePlan basePlan(const QString& entryName, const QString& shownName) {
    RenamePlan plan;
    plan.name = entryName;
    plan.shownName = shownName;
    plan.extension = extensionOf(entryName);
    // The base is what precedes the first point: "Tune.mid" gives extension ".MID" and base
    // "Tune". A name without a point is all base.
    plan.base = entryName.left(entryName.size() - plan.extension.size());
    return plan;
}

// S names carry two digits from position 7, A and E names three from position 6.
RenamePlan numbered(RenamePlan plan, const NumberKind& kind, const QString& nameForDigits) {
    plan.rule = Rule::Number;
    plan.kind = kind;
    // For "SUPSET05.LPG", width 2 reads "05" from index 6; for "APSET012.LPG", width 3 reads "012"
    // from index 5.
    plan.oldNumberText = kind.width == 2 ? nameForDigits.mid(6, 2) : nameForDigits.mid(5, 3);
    return plan;
}

RenamePlan named(RenamePlan plan, Rule rule, int longest) {
    plan.rule = rule;
    plan.longest = longest;
    return plan;
}

// A notice with only an OK button, no icon and the application's title.
Notice okNotice(const QString& text) { return Notice{text, 0, QString()}; }

bool isPlainNumber(const QString& text) {
    // Only ASCII digits count. A sign, an inner space or another script's digits make the answer
    // non-plain, and judgeNumber then rejects it.
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// The typed digits as the number format writes them: leading zeros to the kind's width, a
// longer number kept whole.
QString formatted(const QString& digits, int width) {
    QString significant = digits;
    while (significant.size() > 1 && significant.startsWith(u'0')) significant.remove(0, 1);
    return significant.rightJustified(width, u'0');
}

// The value of plain digits, or -1 when they exceed what an answer may hold.
int valueOf(const QString& digits) {
    const QString significant = formatted(digits, 1);
    // The digit count is checked before toInt so long inputs never overflow: "000040" gives 40,
    // while "99999" and "123456" give -1.
    if (significant.size() > 5) return -1;
    const int value = significant.toInt();
    return value > kLargestNumber ? -1 : value;
}

bool isRefusedControlOrSeparator(QChar c) {
    static const QString kWindowsForbidden = QStringLiteral("\\/:*?\"<>|");
    // Codes below 0x20, anything else in the control category such as DEL, and the characters
    // Windows forbids in file names are all refused.
    return c.unicode() < 0x20 || c.category() == QChar::Other_Control ||
           kWindowsForbidden.contains(c);
}

// Takes the typed extension off a free name, with the notice that tells the user so. An
// ending other than the file's own stays part of the name: the file keeps its extension
// either way.
QString withoutTypedExtension(QString typed, const QString& extension, QVector<Notice>& notices) {
    // Without an extension, or without a point in the answer, nothing is taken off and no notice
    // is added.
    if (extension.isEmpty() || !typed.contains(u'.')) return typed;
    const QString upper = typed.toUpper();
    const QString lastEnding = upper.mid(upper.lastIndexOf(u'.'));
    const QString ownLastEnding = extension.mid(extension.lastIndexOf(u'.'));
    // The upper-cased answer is matched against the already upper-cased extension, so "Song.mid"
    // for ".MID" becomes "Song". For a multi-point extension such as ".TAR.GZ", typing only the
    // last ending, as in "x.gz", loses it too.
    if (upper.endsWith(extension)) {
        typed.chop(extension.size());
    } else if (lastEnding == ownLastEnding) {
        typed.chop(lastEnding.size());
    } else {
        // Any other ending stays in the name: "Song.mp3" on a ".MID" file leads to "Song.mp3.MID".
        notices << extensionNotChangeable();
        return typed;
    }
    notices << extensionNotNeeded();
    // Trimming again removes a space left before the ending that was taken off, as in "Song .mid".
    return typed.trimmed();
}

}  // namespace

QString extensionOf(const QString& name) {
    // Upper-casing lets the rules compare against ".LPG" and the like regardless of case; "a.b.c"
    // gives ".B.C".
    const qsizetype point = name.indexOf(u'.');
    return point < 0 ? QString() : name.mid(point).toUpper();
}

RenamePlan computerPlan(const QString& entryName) {
    const QString upper = entryName.toUpper();
    // On the computer side the prompt quotes the upper-cased name.
    RenamePlan plan = basePlan(entryName, upper);
    const QString& ext = plan.extension;
    const QString prefix = upper.left(5);
    const QChar letter = upper.isEmpty() ? QChar() : upper.front();
    // These four extensions always take the stored-name rule, whatever the prefix.
    if (ext == u".SPG" || ext == u".APG" || ext == u".SMR" || ext == u".AMR")
        return named(plan, Rule::StoredName, organfile::kStoredNameWriteLength);
    if (ext == u".EPG")
        return prefix == u"EPSET"
                   ? numbered(plan, kEPreset, upper)
                   : named(plan, Rule::StoredName, organfile::kStoredNameWriteLength);
    if (ext == u".EMR")
        return prefix == u"ESONG"
                   ? numbered(plan, kERecording, upper)
                   : named(plan, Rule::StoredName, organfile::kStoredNameWriteLength);
    // LPG and LMR files are numbered by their first letter alone; any other first letter falls
    // through to the plain file-name rule.
    if (ext == u".LPG" && letter == u'S') return numbered(plan, kSPreset, upper);
    if (ext == u".LPG" && letter == u'A') return numbered(plan, kAPreset, upper);
    if (ext == u".LMR" && letter == u'S') return numbered(plan, kSRecording, upper);
    if (ext == u".LMR" && letter == u'A') return numbered(plan, kARecording, upper);
    return computerFileNamePlan(entryName);
}

RenamePlan computerFileNamePlan(const QString& entryName) {
    return named(basePlan(entryName, entryName.toUpper()), Rule::FileName, 18);
}

RenamePlan thumbdrivePlan(const QString& entryName) {
    RenamePlan plan = basePlan(entryName, entryName);
    // Five characters are compared upper-cased, so "SUPSE" stands for "SUPSET" and "SUSON" for
    // "SUSONG", whatever the case on the stick.
    const QString prefix = entryName.left(5).toUpper();
    const QChar letter = entryName.isEmpty() ? QChar() : entryName.front().toUpper();
    const NumberKind* kind = nullptr;
    if (prefix == u"SUPSE" || prefix == u"APSET" || prefix == u"EPSET")
        kind = letter == u'S' ? &kSPreset : letter == u'A' ? &kAPreset : &kEPreset;
    else if (prefix == u"SUSON" || prefix == u"ASONG" || prefix == u"ESONG")
        kind = letter == u'S' ? &kSRecording : letter == u'A' ? &kARecording : &kERecording;
    // A numbered name with another ending is no organ file of that kind: renumbering it would
    // change its extension.
    if (kind && kind->extension == plan.extension) {
        NumberKind onStick = *kind;
        // On the stick only the S preset kind reports an out-of-range number; the other kinds ask
        // again silently. Working on a copy leaves the shared constants unchanged.
        onStick.noticeOutOfRange = kind == &kSPreset;
        return numbered(plan, onStick, entryName);
    }
    const bool media = plan.extension == u".MID" || plan.extension == u".MP3";
    // MIDI and MP3 files get 18 characters, any other file 254.
    return named(plan, Rule::FreeName, media ? 18 : 254);
}

bool hasStoredNameField(const QByteArray& fileStart) {
    // The length check comes first, then the marker is compared at one before kMagicPosition.
    return fileStart.size() >= kStoredNameProbeLength &&
           fileStart.mid(organfile::kMagicPosition - 1, organfile::kMagicLength) ==
               organfile::kMagic;
}

QString promptOf(const RenamePlan& plan) {
    QString lead;
    switch (plan.rule) {
        case Rule::StoredName:
            lead = QStringLiteral("Enter a new NAME for ");
            break;
        case Rule::Number:
            // Only a maximum of 40 gets the 01 to 40 prompt; every other kind is offered 01 to
            // 250.
            lead = plan.kind.maximum == 40 ? QStringLiteral("Enter a new NUMBER (01 to 40) for ")
                                           : QStringLiteral("Enter a new NUMBER (01 to 250) for ");
            break;
        case Rule::FileName:
            lead = QStringLiteral("Enter a new FILE NAME (18 Characters MAX) for ");
            break;
        case Rule::FreeName:
            lead = QStringLiteral("Enter a new name for ");
            break;
    }
    return lead + kQuote + plan.shownName + kQuote + u'.';
}

QString defaultTextOf(const RenamePlan& plan) {
    // The number rule starts from the old digits and the free-name rule from the name without its
    // extension. Both computer name rules start with an empty box.
    switch (plan.rule) {
        case Rule::Number:
            return plan.oldNumberText;
        case Rule::FreeName:
            return plan.base;
        case Rule::StoredName:
        case Rule::FileName:
            break;
    }
    return QString();
}

QString nameTooLong(int longest) {
    return QStringLiteral("Name too long. %1 characters only").arg(longest);
}

QString numberTooLarge(int maximum) {
    return QStringLiteral("Number too Large. 1 to %1").arg(maximum);
}

Notice extensionNotChangeable() {
    return {QStringLiteral("Changing the file extension is not permitted"), 16,
            QStringLiteral("CAN NOT CHANGE FILE EXTENSION")};
}

Notice extensionNotNeeded() {
    return {QStringLiteral("There is no need to enter the File Extension."), 64,
            QLatin1String(kDialogTitle)};
}

QString nameRefusedCharacter(const QString& character) {
    return QStringLiteral("Name not allowed. The organ can not show the character ") + kQuote +
           character + kQuote;
}

QString refusalOf(const QString& name) {
    // Refusals are checked in order: a name of only points, then any forbidden character, then the
    // first character the code page lacks.
    if (name == u"." || name == u"..") return kNameRefusedPoints;
    for (QChar c : name)
        if (isRefusedControlOrSeparator(c)) return kNameRefusedCharacters;
    for (qsizetype i = 0; i < name.size(); ++i) {
        // A negative result from cp1252::encodeChar marks a character with no byte in the code
        // page.
        if (cp1252::encodeChar(name[i]) >= 0) continue;
        // A character outside the basic plane is quoted whole, both halves of its surrogate pair,
        // so the notice shows it rather than half of it.
        const bool pair = name[i].isHighSurrogate() && i + 1 < name.size();
        return nameRefusedCharacter(name.mid(i, pair ? 2 : 1));
    }
    return QString();
}

Verdict judgeNumber(const QString& typed, const RenamePlan& plan) {
    Verdict v;
    const QString answer = typed.trimmed();
    // An empty answer leaves the outcome at its Aborted default.
    if (answer.isEmpty()) {
        v.notices << okNotice(kRenameAborted);
        return v;
    }
    const bool plain = isPlainNumber(answer);
    // Plain digits are padded to the kind's width before comparing, so "5" matches an old "05".
    const QString text = plain ? formatted(answer, plan.kind.width) : answer;
    // The not-changed notice is queued before the range check. With an in-range old number, the
    // answer then reaches the second comparison and asks again.
    if (text == plan.oldNumberText) v.notices << okNotice(kNumberNotChanged);
    const int value = plain ? valueOf(answer) : -1;
    // Non-plain answers carry -1 and fail here as well. With maximum 40, "41" shows "Number too
    // Large. 1 to 40" when the kind reports it, and "0" fails the lower bound.
    if (value < 1 || value > plan.kind.maximum) {
        if (plan.kind.noticeOutOfRange) v.notices << okNotice(numberTooLarge(plan.kind.maximum));
        v.outcome = Outcome::AskAgain;
        return v;
    }
    if (text == plan.oldNumberText) {
        v.outcome = Outcome::AskAgain;
        return v;
    }
    v.outcome = Outcome::Accepted;
    // Typing "7" for an S preset gives "SUPSET07.LPG".
    v.newName = plan.kind.prefix + text + plan.kind.extension;
    return v;
}

Verdict judgeName(const QString& typed, const RenamePlan& plan) {
    Verdict v;
    QString name = typed.trimmed();
    if (name.isEmpty()) {
        v.notices << okNotice(kRenameAborted);
        return v;
    }
    if (const QString refusal = refusalOf(name); !refusal.isEmpty()) {
        v.notices << okNotice(refusal);
        v.outcome = Outcome::AskAgain;
        return v;
    }
    // Every character is now one byte of the organ's code page.
    if (name.size() > plan.longest) {
        // A name that is too long restarts the pass instead of repeating the dialog. For the
        // free-name rule, a typed extension still counts toward the length here.
        v.notices << okNotice(nameTooLong(plan.longest));
        v.outcome = Outcome::StartOver;
        return v;
    }
    switch (plan.rule) {
        case Rule::StoredName:
            // Compared case-sensitively with the upper-cased shown name, so retyping it in lower
            // case counts as a change.
            if (name == plan.shownName) {
                v.notices << okNotice(kNameNotChanged);
                v.outcome = Outcome::AskAgain;
                return v;
            }
            // The stored-name rule keeps the typed name for storedNameField and also uses it as
            // the file name.
            v.typedName = name;
            break;
        case Rule::FileName:
            // An unchanged plain file name asks again without a notice.
            if (name == plan.shownName) {
                v.outcome = Outcome::AskAgain;
                return v;
            }
            break;
        case Rule::FreeName:
            name = withoutTypedExtension(name, plan.extension, v.notices);
            // Taking off the ending can leave nothing, as with ".mid", or a name refused again,
            // such as "."; both ask again.
            if (name.isEmpty() || !refusalOf(name).isEmpty()) {
                v.outcome = Outcome::AskAgain;
                return v;
            }
            break;
        case Rule::Number:
            // The number rule belongs to judgeNumber; here it returns the default Aborted verdict.
            return v;
    }
    v.outcome = Outcome::Accepted;
    // The extension is appended as the plan holds it, upper-cased.
    v.newName = name + plan.extension;
    return v;
}

QByteArray storedNameField(const QString& name) {
    // The third argument to leftJustified truncates, so an encoded name longer than the field is
    // cut to fit, and a shorter one is padded with spaces.
    return cp1252::encode(name).leftJustified(organfile::kStoredNameWriteLength, ' ', true);
}

}  // namespace qzn::renaming
