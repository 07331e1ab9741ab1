/*
 * Looks up where a preset's name sits for a series, file type and slot, inside a named routine;
 * the answer stays 0 unless the step sets it.
 */
#include "shell/CodeModule.h"
#include "shell/Routine.h"
#include "thumbdrive/core/OrganFile.h"

namespace qzn {

std::int32_t CodeModule::CalcAddress(const QString& series, const QString& fileType,
                                     const QString& slot) {
    std::int32_t position = 0;
    runRoutine(*this, QStringLiteral("CodeModule.CalcAddress"), [&](Routine& r) {
        r.step(QString(),
               [&] { position = organfile::presetNamePosition(series, fileType, slot); });
    });
    return position;
}

}  // namespace qzn
