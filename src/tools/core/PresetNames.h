#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

#include "thumbdrive/core/OrganFile.h"

// The preset-name editor's view of a preset file: which series a file is read as, which
// fields it holds and how a box's text becomes the field's bytes, apart from the window.
namespace qzn::presetnames {

// The series code of the list's current entry: on the thumbdrive ("flbUSB") the name's
// first letter; on the computer ("flbDocs") the last three letters ("SPG", "APG", "EPG"),
// or the first letter where those are "LPG" or "LMR"; upper-cased. Empty for another list.
QString seriesCode(const QString& listName, const QString& fileName);

// The series a code stands for: "S"/"SPG", "A"/"APG", "E"/"EPG"; none for any other code.
std::optional<organfile::Series> seriesOfCode(const QString& code);

// True for a file whose names the editor may change: on the thumbdrive an ".LPG" name
// starting with S or A or an ".EPG" name starting with E, on the computer an ".SPG",
// ".APG" or ".EPG" name or an ".LPG" name starting with S or A; and the organ's magic word
// in the file's first line. Any other file is shown but never written.
bool isEditablePresetFile(const QString& listName, const QString& fileName,
                          const QByteArray& content);

// The stored name takes 15 characters in every series; its 16th byte is never written.
inline constexpr int kStoredNameBox = 0;
inline constexpr int kStoredNameWidth = organfile::kStoredNameWriteLength;

// One field of the file: the box that shows it (100 x bank + number, 0 the stored name),
// its 0-based offset and its width in bytes.
struct Field {
    int box;
    qint64 offset;
    int width;
};

Field storedNameField();
// The preset-name fields of a series in the order they are read and written: bank A to E,
// within each bank the series' numbers upward.
std::vector<Field> presetFields(const organfile::Series& series);

// A field's text as its box shows it: its bytes as Windows-1252 characters, cut at the
// first NUL, without spaces at either end. Nothing when the field runs past the end of
// `content`: the file has no such name.
std::optional<QString> fieldText(const QByteArray& content, const Field& field);
// The stored name as read at load: 16 characters, cut at the first NUL, untrimmed.
QString storedNameRead(const QByteArray& content);

// The bytes written for a box's text: one byte per character, spaces after it up to the
// width. Nothing when a character has no byte in Windows-1252 or the text is too long.
std::optional<QByteArray> fieldBytes(const QString& text, int width);

// Whether Windows-1252 holds every character of `text`.
bool encodable(const QString& text);

}  // namespace qzn::presetnames
