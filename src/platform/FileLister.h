#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace qzn {

// The pattern language of the file lists: entries joined by ";", "*" for any run of
// characters, "?" for exactly one, letter case ignored. "*.*" and "*" take every name,
// also one without a point.
class ListPattern {
public:
    explicit ListPattern(const QString& text = QStringLiteral("*.*"));

    const QString& text() const { return text_; }
    bool matches(const QString& name) const;
    bool matchesEveryName() const { return everyName_; }

private:
    // One entry, case-folded; an entry with a single "*" is kept as the parts around it,
    // which a name matches by its two ends alone.
    struct Entry {
        QString folded;
        bool oneStar = false;
        QString head;
        QString tail;
    };

    QString text_;
    std::vector<Entry> entries_;
    bool everyName_ = false;
};

// One wildcard pattern ("*", "?", letter case ignored; "*.*" takes every name) against a
// name, as a Windows listing matches its last path component.
bool wildcardMatches(const QString& pattern, const QString& name);

// Whether a name is hidden by its leading point, as on Linux. The six names that a preset or
// recording with an empty stored name gets on the computer (".SPG", ".amr", ...) are not:
// they are ordinary files where the organ's files come from, and must not vanish from the
// lists.
bool hiddenByName(const QString& name);

// Lists a folder as the file list and the folder tree show it: hidden entries (a leading
// point, or the FAT hidden or system attribute) are left out, and the names come in the
// lists' one order. A folder that cannot be read throws the run-time error of its cause
// (76 Path not found for a missing one, 68 Device unavailable for a medium that is gone).
namespace FileLister {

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
