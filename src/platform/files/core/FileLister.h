#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace qzn {

// One wildcard pattern, case-folded once for the many names it is matched against.
struct WildcardPattern {
    explicit WildcardPattern(const QString& pattern);
    bool matches(QStringView name) const;

    QString folded;
    bool everyName = false;
    // A pattern with a single "*" is kept as the parts around it, which a name matches by
    // its two ends alone.
    bool oneStar = false;
    QString head;
    QString tail;
};

// The pattern language of the file lists: entries joined by ";", each matched as
// wildcardMatches matches it. "*.*" and "*" take every name, also one without a point.
class ListPattern {
public:
    explicit ListPattern(const QString& text = QStringLiteral("*.*"));
    // The entries as they stand, neither split at ";" nor trimmed: a plain file name that
    // holds a ";" or begins with a blank still names that file.
    static ListPattern anyOf(const QStringList& patterns);

    const QString& text() const { return text_; }
    bool matches(const QString& name) const;
    bool matchesEveryName() const { return everyName_; }

private:
    QString text_;
    std::vector<WildcardPattern> entries_;
    bool everyName_ = false;
};

// The one wildcard rule of the program, for the file lists and for every listing of a path
// pattern alike: "*" any run of characters, "?" exactly one, letter case ignored; "*.*"
// takes every name, also one without a point.
bool wildcardMatches(const QString& pattern, const QString& name);

// Whether a name is hidden by its leading point, as on Linux. The six names that a preset or
// recording with an empty stored name gets on the computer (".SPG", ".amr", ...) are not:
// they are ordinary files where the organ's files come from, and must not vanish from the
// lists.
bool hiddenByName(const QString& name);

enum class ListKind {
    PlainFiles,       // files only
    FilesAndFolders,  // files and folders
    Folders,          // folders only
};

// Lists a folder as the file list and the folder tree show it, the one listing of the
// program: hidden entries (a leading point, or the FAT hidden or system attribute) and "."
// and ".." are left out; a link counts as what it points at, and one that points nowhere
// not at all; the names come in the lists' one order. A folder that cannot be read throws
// the run-time error of its cause (76 Path not found for a missing one, 68 Device
// unavailable for a medium that is gone).
namespace FileLister {

// The entries of `folder` of the kind asked for that `pattern` takes.
QStringList entries(const QString& folder, const ListPattern& pattern, ListKind kind);

// The plain files of `folder` that `pattern` takes.
QStringList files(const QString& folder, const ListPattern& pattern);
// The same, less the files whose names are no text in the system's encoding (a byte 0xFF
// where names are UTF-8): such a name reads with a replacement character in it, and the
// file cannot be opened by what it reads as. Their native names go to `unnamable`.
QStringList files(const QString& folder, const ListPattern& pattern, QList<QByteArray>& unnamable);

// Whether a native entry name reads as text that names the same entry again.
bool readsAsText(const QByteArray& nativeName);
// The sub-folders of `folder`.
QStringList folders(const QString& folder);

// The lists' order: without regard to letter case first, then with it, so that the
// order never depends on the order the folder hands its entries out.
bool listOrderLess(const QString& a, const QString& b);
void sortInListOrder(QStringList& names);

}  // namespace FileLister

}  // namespace qzn
