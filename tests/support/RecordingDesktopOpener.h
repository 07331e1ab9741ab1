#pragma once

#include <QStringList>

#include "platform/DesktopOpener.h"

namespace qzn::test {

// Records the paths handed to the desktop and opens nothing.
class RecordingDesktopOpener : public DesktopOpener {
public:
    QStringList opened;
    void open(const QString& path) override { opened << path; }
};

}  // namespace qzn::test
