#pragma once

#include <QString>
#include <optional>

// The computer-side names of an older version of the program: the made-safe stored name,
// "_#", the organ number and the extension ("Preset Name_#123.EPG"), and their current form.
namespace qzn::organnames {

struct RetiredName {
    QString base;    // everything before the last "_#"
    QString ending;  // the point and the three characters after it, as they were
};

// The parts of a name of the retired form `<base>_#<digits>.<three characters>`; nothing for
// any other name, which the conversion leaves alone. The cut is at the last "_#", so a stored
// name that holds "_#" itself keeps it. A name with nothing before its mark ("_#7.txt") is
// left alone too: its new name would be the ending alone, which the lists do not show.
std::optional<RetiredName> splitRetiredName(const QString& name);

// The current form: the base and the ending, with " (k)" between them for the k-th try after
// the plain name was taken (k from 1; 0 gives the plain name).
QString convertedName(const RetiredName& name, int k);

}  // namespace qzn::organnames
