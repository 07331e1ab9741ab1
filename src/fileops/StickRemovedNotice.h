#pragma once

#include <QString>

namespace qzn {

class CodeModule;
class Routine;

// The one notice of a command that stopped because its stick was removed or changed under it;
// `whatStays` says what became of the files.
void noticeStickRemoved(CodeModule& cm, Routine& r, const QString& whatStays);

// What stays when the command stopped before it changed anything.
QString nothingWasChanged();

}  // namespace qzn
