#include "platform/desktop/ProgramLauncher.h"

#include <QProcess>

namespace qzn {

bool DetachedProgramLauncher::startDetached(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // Reports a program that cannot be executed as well as one that is missing.
    return process.startDetached();
}

}  // namespace qzn
