/*
 * Runs File > Rename for one file list's selected entry as a series of passes. Each pass rereads
 * the folder and entry, picks a plan for the name, asks through the input box until an answer is
 * judged, checks the new name and renames. A pass returns Done, or StartOver from the judged
 * answer or the in-use box's Retry, and run() then begins a fresh pass. folder_ is the shared
 * state: pathOf builds paths from the folder the current pass read.
 */
#include "fileops/RenameCommand.h"

#include "fileops/RenameFiles.h"
#include "platform/Platform.h"
#include "platform/desktop/MessageBox.h"
#include "platform/files/core/SafeFileOps.h"
#include "shell/CodeModule.h"
#include "shell/Routine.h"
#include "widgets/FileListBox.h"

namespace qzn {

RenameCommand::RenameCommand(CodeModule& cm, Routine& r, FileListBox& list, Side side,
                             FileSystem& fs)
    : cm_(cm), r_(r), list_(list), side_(side), fs_(fs) {}

void RenameCommand::run() {
    // The loop has no body: each pass does all the work, and only StartOver repeats it.
    while (pass() == Pass::StartOver) {
    }
}

RenameCommand::Pass RenameCommand::pass() {
    // Every pass reads the entry again: a box may have stood open while the list changed.
    QString name;
    r_.step(QString(), [&] {
        folder_ = list_.Path();
        name = list_.List(list_.ListIndex());
    });
    // An empty entry name ends the command before any dialog.
    if (name.isEmpty()) return Pass::Done;
    const std::optional<renaming::RenamePlan> chosen = planFor(name);
    if (!chosen) return Pass::Done;
    const renaming::RenamePlan& plan = *chosen;
    renaming::Verdict accepted;
    // accepted is filled by the dialog loop; a StartOver there skips the name check and begins a
    // fresh pass.
    if (askUntilAccepted(plan, accepted) == Pass::StartOver) return Pass::StartOver;
    if (accepted.outcome != renaming::Outcome::Accepted) return Pass::Done;
    bool taken = false;
    r_.step(QStringLiteral("Check existing file: ") + pathOf(accepted.newName),
            [&] { taken = nameTaken(folder_, accepted.newName, *cm_.platform().files); });
    // A taken name leads to the in-use box, whose Retry starts a whole new pass rather than asking
    // again in this one.
    if (taken) return inUse(plan.rule);
    place(plan, accepted);
    return Pass::Done;
}

std::optional<renaming::RenamePlan> RenameCommand::planFor(const QString& entryName) {
    // Thumbdrive entries take their plan straight from the name; only computer entries may need
    // the file's contents.
    if (side_ == Side::Thumbdrive) return renaming::thumbdrivePlan(entryName);
    renaming::RenamePlan plan = renaming::computerPlan(entryName);
    if (plan.rule != renaming::Rule::StoredName) return plan;
    // The stored name goes only into a file that has the place for it. A file that could not
    // be looked at is not renamed at all: under the wrong rule its name and stored name would
    // part.
    bool field = false;
    // A false step, a failed read that was let pass, gives no plan, so the command ends without a
    // dialog.
    if (!r_.step(QStringLiteral("Read stored name: ") + pathOf(entryName),
                 [&] { field = renaming::carriesStoredNameField(pathOf(entryName), fs_); }))
        return std::nullopt;
    // A file without the field is renamed by its file name alone.
    return field ? plan : renaming::computerFileNamePlan(entryName);
}

RenameCommand::Pass RenameCommand::askUntilAccepted(const renaming::RenamePlan& plan,
                                                    renaming::Verdict& accepted) {
    for (;;) {
        const QString typed = cm_.platform().inputBox->ask(renaming::promptOf(plan),
                                                           QLatin1String(renaming::kDialogTitle),
                                                           renaming::defaultTextOf(plan));
        // Number plans judge the typed text as a number, every other rule as a name.
        accepted = plan.rule == renaming::Rule::Number ? renaming::judgeNumber(typed, plan)
                                                       : renaming::judgeName(typed, plan);
        showNotices(accepted.notices);
        if (accepted.outcome == renaming::Outcome::AskAgain) continue;
        return accepted.outcome == renaming::Outcome::StartOver ? Pass::StartOver : Pass::Done;
    }
}

RenameCommand::Pass RenameCommand::inUse(renaming::Rule rule) {
    const bool number = rule == renaming::Rule::Number;
    cm_.MsgTitle = number ? QStringLiteral("NUMBER IN USE") : QStringLiteral("FILENAME IN USE");
    cm_.MsgStyle = MsgStyleCode::RetryCancel | MsgStyleCode::Critical;
    cm_.MsgText = number ? QStringLiteral("That filenumber is already being used.") + cm_.CR +
                               QStringLiteral("Do you want to try another number?")
                         : QStringLiteral("That filename is already being used.") + cm_.CR +
                               QStringLiteral("Do you want to try another name?");
    const int answer = cm_.MsgBox(cm_.MsgText, cm_.MsgStyle, cm_.MsgTitle);
    return answer == MsgAnswerCode::Retry ? Pass::StartOver : Pass::Done;
}

void RenameCommand::place(const renaming::RenamePlan& plan, const renaming::Verdict& accepted) {
    const QString task = QStringLiteral("Rename file: ") + pathOf(plan.name) +
                         QStringLiteral(" to ") + pathOf(accepted.newName);
    // Stored-name plans rewrite the file's field along with the name; any other rule renames
    // without replacing an existing entry.
    r_.step(task, [&] {
        if (plan.rule == renaming::Rule::StoredName)
            renaming::renameWithStoredName(folder_, plan.name, accepted.newName,
                                           renaming::storedNameField(accepted.typedName), fs_);
        else
            renameNoReplace(folder_, plan.name, accepted.newName, fs_);
    });
    // The stick may be pulled as soon as the command ends.
    if (side_ == Side::Thumbdrive)
        r_.step(QStringLiteral("Write out the thumbdrive: ") + folder_,
                [&] { syncVolume(folder_, fs_); });
    r_.step(QString(), [&] { list_.Refresh(); });
}

void RenameCommand::showNotices(const QVector<renaming::Notice>& notices) {
    for (const renaming::Notice& n : notices) {
        if (n.title.isEmpty())
            cm_.MsgBox(n.text, n.style, QString());
        else
            cm_.Ask(n.title, n.style, n.text);
    }
}

// Uses the folder_ read by the current pass, so it must not be called before that pass's first
// step.
QString RenameCommand::pathOf(const QString& name) const { return folder_ + u'/' + name; }

}  // namespace qzn
