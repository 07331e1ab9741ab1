#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <vector>

#include "platform/desktop/ProgramLauncher.h"
#include "platform/desktop/VersionPageFetcher.h"

namespace qzn::test {

// Records every navigation and fetches nothing; a test ends a fetch with complete().
class ScriptedVersionPage : public VersionPageFetcher {
public:
    QString address = QStringLiteral("https://updates.test.example");
    std::vector<QUrl> navigations;

    QString updateAddress() const override { return address; }
    void navigate(const QUrl& url) override { navigations.push_back(url); }
    void complete(const QUrl& location, const QString& title) {
        emit downloadComplete(location, title);
    }
};

struct StartedProgram {
    QString program;
    QStringList arguments;
};

// Records every program it is asked to start, and answers as told.
class RecordingLauncher : public ProgramLauncher {
public:
    bool starts = true;
    std::vector<StartedProgram> started;
    // Runs at each start, to look at what the program has done before it.
    std::function<void()> onStart;

    bool startDetached(const QString& program, const QStringList& arguments) override {
        started.push_back({program, arguments});
        if (onStart) onStart();
        return starts;
    }
};

}  // namespace qzn::test
