#pragma once

#include <QByteArray>
#include <QString>

namespace qzn {

// A name whose bytes are no text in the system's encoding (a byte 0xFF where names are
// UTF-8) reads with replacement characters, and by that text no file can be opened again.
// Such a name is carried as text with each byte that reads as no text kept as a lone
// surrogate (U+DC80 to U+DCFF), which no text read from a name ever holds, so that the text
// gives its bytes back. A desktop shows such a surrogate as it shows a replacement character.

// The text of a native name: as the system reads it when it reads as text, else with each
// byte it cannot read kept as above.
QString textOfNativeName(const QByteArray& native);

// The native bytes of a path or name: those of its text, with each kept byte given back.
// For a text that keeps no byte this is the system's own encoding of it.
QByteArray nativePath(const QString& path);

}  // namespace qzn
