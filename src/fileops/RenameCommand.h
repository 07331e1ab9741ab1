#pragma once

#include <QString>
#include <optional>

#include "fileops/core/RenameRules.h"

namespace qzn {

class CodeModule;
class FileListBox;
class FileSystem;
class Routine;

// One run of File > Rename on the current entry of one file list: the dialogs of the rule
// the entry's name chooses, asked again or started over as the answers say, then the rename.
// The thumbdrive's file system is written out before the run ends.
class RenameCommand {
public:
    enum class Side { Computer, Thumbdrive };

    RenameCommand(CodeModule& cm, Routine& r, FileListBox& list, Side side, FileSystem& fs);
    void run();

private:
    enum class Pass { StartOver, Done };

    Pass pass();
    // The rule of the entry; none when the file could not be looked at and the step was
    // ignored.
    std::optional<renaming::RenamePlan> planFor(const QString& entryName);
    // The dialog of the plan until an answer is accepted; Done when the command ends.
    Pass askUntilAccepted(const renaming::RenamePlan& plan, renaming::Verdict& accepted);
    // The in-use box: Retry starts over, Cancel ends.
    Pass inUse(renaming::Rule rule);
    void place(const renaming::RenamePlan& plan, const renaming::Verdict& accepted);
    void showNotices(const QVector<renaming::Notice>& notices);
    QString pathOf(const QString& name) const;

    CodeModule& cm_;
    Routine& r_;
    FileListBox& list_;
    Side side_;
    FileSystem& fs_;
    QString folder_;
};

}  // namespace qzn
