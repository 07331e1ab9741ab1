#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "installer/CrossVolumeFileSystem.h"
#include "installer/InstallerFixture.h"
#include "installer/core/InstallerNames.h"
#include "support/TestPlatform.h"

// Every way a run can fail part way: each call of each kind on the file-system seam, each
// registry change refused, each answer of the error box, and the process ended before each
// step; also with the package on another file system than the installation. Afterwards the old
// installation or the new one is whole, never a mix, and the user's own files are as they were.
namespace qzn::installer::test {
namespace {

using Op = FaultyFileSystem::Op;
using Snapshot = QMap<QString, QByteArray>;

// CrossVolumeInstall: a fresh installation from a package on another file system.
// BareHomeInstall: a first installation in a home without ~/.local/opt; BrowseInstall: one
// into a folder chosen with Browse whose parents do not exist.
enum class Scenario {
    FreshInstall,
    ReplacingInstall,
    Remove,
    CrossVolumeInstall,
    BareHomeInstall,
    BrowseInstall
};

const char* scenarioName(Scenario s) {
    switch (s) {
        case Scenario::FreshInstall:
            return "FreshInstall";
        case Scenario::ReplacingInstall:
            return "ReplacingInstall";
        case Scenario::CrossVolumeInstall:
            return "CrossVolumeInstall";
        case Scenario::BareHomeInstall:
            return "BareHomeInstall";
        case Scenario::BrowseInstall:
            return "BrowseInstall";
        default:
            return "Remove";
    }
}

QString otherVolume(const InstallerFixture& f) { return f.home() + QStringLiteral("/Downloads"); }

// The seam a scenario's runs go through, the restart's too.
std::unique_ptr<FaultyFileSystem> seamFor(const InstallerFixture& f, Scenario s) {
    if (s == Scenario::CrossVolumeInstall)
        return std::make_unique<CrossVolumeFileSystem>(otherVolume(f));
    return std::make_unique<FaultyFileSystem>();
}

// Home and registry with the sandbox's own path taken out, so two sandboxes compare.
Snapshot snapshot(const InstallerFixture& f, const qzn::test::TestTree::State& state) {
    Snapshot s;
    for (auto it = state.cbegin(); it != state.cend(); ++it) {
        if (it.key().startsWith(QLatin1String(".config/Kestovan Services/registry/"))) continue;
        // The record names the sandbox's paths; what it holds shows in what it left in place.
        QByteArray bytes = it.value();
        bytes.replace(QFile::encodeName(f.home()), "~");
        s.insert(it.key(), it.key().endsWith(kRecordName) ? QByteArray("record") : bytes);
    }
    QString dump = f.registryDump();
    dump.replace(f.home(), QStringLiteral("~"));
    s.insert(QStringLiteral("#registry"), dump.toUtf8());
    return s;
}

QString difference(const Snapshot& a, const Snapshot& b) {
    QStringList lines;
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        if (!b.contains(it.key()))
            lines << QStringLiteral("only before: ") + it.key();
        else if (b.value(it.key()) != it.value())
            lines << QStringLiteral("changed: ") + it.key();
    }
    for (auto it = b.cbegin(); it != b.cend(); ++it)
        if (!a.contains(it.key())) lines << QStringLiteral("only after: ") + it.key();
    return lines.join(u'\n');
}

void installFirst(InstallerFixture& f, Scenario s) {
    f.install(true);
    if (s == Scenario::ReplacingInstall)
        f.layPackage("program v2", QStringLiteral("2021.0922.1102"));
}

Snapshot snapshot(const InstallerFixture& f) { return snapshot(f, f.state()); }

// A sandbox in the state the scenario starts from: for the runs over an installation, the
// home of one run that made it, with that home's paths turned into this one's.
// Where a BrowseInstall's folder is chosen: two levels that do not exist yet.
QString browsedFolder(const InstallerFixture& f) {
    return f.home() + QStringLiteral("/Apps/Programs");
}

std::unique_ptr<InstallerFixture> prepared(Scenario s) {
    if (s == Scenario::FreshInstall || s == Scenario::CrossVolumeInstall)
        return std::make_unique<InstallerFixture>();
    if (s == Scenario::BareHomeInstall || s == Scenario::BrowseInstall) {
        auto f = std::make_unique<InstallerFixture>();
        if (s == Scenario::BareHomeInstall) {
            EXPECT_TRUE(QDir(f->home() + QStringLiteral("/.local/opt")).removeRecursively());
            f->alsoManaged << QStringLiteral(".local/opt/");
        } else {
            f->alsoManaged << QStringLiteral("Apps/");
        }
        return f;
    }
    static std::map<Scenario, std::pair<QString, qzn::test::TestTree::State>> made;
    if (!made.count(s)) {
        InstallerFixture first;
        installFirst(first, s);
        made[s] = {first.home(), first.state()};
    }
    const auto& [oldHome, state] = made[s];
    auto laid = std::make_unique<InstallerFixture>(Home::Blank);
    InstallerFixture& f = *laid;
    const QByteArray from = QFile::encodeName(oldHome);
    const QByteArray to = QFile::encodeName(f.home());
    for (auto it = state.cbegin(); it != state.cend(); ++it) {
        const QString path = f.home() + u'/' + it.key();
        if (it.key().endsWith(u'/')) {
            QDir().mkpath(path);
            continue;
        }
        QByteArray bytes = it.value();
        bytes.replace(from, to).replace(QUrl::toPercentEncoding(oldHome),
                                        QUrl::toPercentEncoding(f.home()));
        qzn::test::writeFile(path, bytes);
    }
    if (s == Scenario::ReplacingInstall)
        f.layPackage("program v2", QStringLiteral("2021.0922.1102"));
    return laid;
}

std::unique_ptr<frmInstaller> act(InstallerFixture& f, Scenario s) {
    if (s == Scenario::Remove) return f.remove();
    if (s != Scenario::BrowseInstall) return f.install(true);
    auto w = f.start();
    f.picker.next = browsedFolder(f);
    w->btnBrowse->click();
    w->chkDesktop->setChecked(true);
    w->btnInstall->click();
    return w;
}

// What a run without faults leaves, and how many calls and steps it takes.
struct Reference {
    Snapshot before;
    Snapshot after;
    std::vector<int> calls;
    int registryChanges = 0;
    int steps = 0;
};

const Reference& reference(Scenario s) {
    static std::map<Scenario, Reference> cache;
    auto found = cache.find(s);
    if (found != cache.end()) return found->second;
    const std::unique_ptr<InstallerFixture> sandbox = prepared(s);
    InstallerFixture& f = *sandbox;
    Reference r;
    r.before = snapshot(f);
    const std::unique_ptr<FaultyFileSystem> counting = seamFor(f, s);
    f.fsInUse = counting.get();
    f.registry.changes = 0;
    int steps = 0;
    f.atEachStep = [&] { ++steps; };
    auto w = act(f, s);
    EXPECT_EQ(w->exitCode(), 0) << scenarioName(s);
    r.after = snapshot(f);
    for (Op op : FaultyFileSystem::allOps()) r.calls.push_back(counting->calls(op));
    r.registryChanges = f.registry.changes;
    r.steps = steps;
    return cache.emplace(s, std::move(r)).first->second;
}

void answer(InstallerFixture& f, int code) { f.boxes.errorAnswer = code; }

// The installation the run leaves is the old one or the new one, whole; the user's files
// are untouched. An ignored item may be missing from the new one.
void expectWhole(InstallerFixture& f, Scenario s, const Reference& ref, const Snapshot& userBefore,
                 bool ignored, const std::string& what) {
    // The next start finishes or undoes what the run left.
    const std::unique_ptr<FaultyFileSystem> restart = seamFor(f, s);
    f.fsInUse = restart.get();
    f.atEachStep = nullptr;
    f.registry.failAt = 0;
    f.start();
    const qzn::test::TestTree::State state = f.state();
    const Snapshot now = snapshot(f, state);
    EXPECT_EQ(f.userState(state), userBefore) << what;
    if (now == ref.before || now == ref.after) return;
    if (!ignored) {
        ADD_FAILURE() << what << "\nagainst before:\n"
                      << difference(ref.before, now).toStdString() << "\nagainst after:\n"
                      << difference(ref.after, now).toStdString();
        return;
    }
    // With an item left out, the new installation still has all it cannot run without; an
    // entry the run left alone is as it was before.
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        if (it.key() == QLatin1String("#registry")) continue;
        const bool asAfter =
            ref.after.contains(it.key()) && ref.after.value(it.key()) == it.value();
        const bool asBefore =
            ref.before.contains(it.key()) && ref.before.value(it.key()) == it.value();
        if (!asAfter && !asBefore) {
            ADD_FAILURE() << what << ": " << it.key().toStdString() << " is neither "
                          << "the new installation's nor the old one's\n"
                          << difference(ref.after, now).toStdString();
            return;
        }
    }
    RegValue v;
    const bool installed = f.store.queryValue(RegRoot::LocalMachine, kUninstallKey32,
                                              QStringLiteral("DisplayVersion"), v) == 0;
    if (installed) {
        EXPECT_TRUE(QFileInfo::exists(f.installFolder() + u'/' + kProgramName)) << what;
        EXPECT_TRUE(QFileInfo::exists(f.localData() + u'/' + kUninstallerName)) << what;
    }
}

struct FaultCase {
    Scenario scenario;
    Op op;
    int answer;
    int share;  // the calls n with n % kShares == share
};

// The calls of one kind are failed in a few shares, each a test of its own.
constexpr int kShares = 4;

const char* answerName(int code) {
    return code == MsgAnswerCode::Retry    ? "Retry"
           : code == MsgAnswerCode::Ignore ? "Ignore"
                                           : "Abort";
}

class SeamFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(SeamFaultTest, EachFailedCallLeavesOneWholeInstallation) {
    const auto [scenario, op, code, share] = GetParam();
    const Reference& ref = reference(scenario);
    const int calls = ref.calls[static_cast<size_t>(op)];
    for (int n = 1; n <= calls; ++n) {
        if (n % kShares != share) continue;
        {
            const std::unique_ptr<InstallerFixture> sandbox = prepared(scenario);
            InstallerFixture& f = *sandbox;
            const Snapshot user = f.userState();
            const std::unique_ptr<FaultyFileSystem> faulty = seamFor(f, scenario);
            faulty->failNth(op, n, EIO);
            f.fsInUse = faulty.get();
            answer(f, code);
            act(f, scenario);
            expectWhole(f, scenario, ref, user, code == MsgAnswerCode::Ignore,
                        std::string(scenarioName(scenario)) + " " +
                            FaultyFileSystem::name(op).toStdString() + " #" + std::to_string(n) +
                            " answered " + std::to_string(code));
        }
    }
}

std::vector<FaultCase> allFaultCases() {
    std::vector<FaultCase> cases;
    for (Scenario s : {Scenario::FreshInstall, Scenario::ReplacingInstall, Scenario::Remove,
                       Scenario::CrossVolumeInstall})
        for (Op op : FaultyFileSystem::allOps())
            for (int code : {MsgAnswerCode::Retry, MsgAnswerCode::Ignore, MsgAnswerCode::Abort})
                for (int share = 0; share < kShares; ++share) cases.push_back({s, op, code, share});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryCall, SeamFaultTest, ::testing::ValuesIn(allFaultCases()),
                         [](const ::testing::TestParamInfo<FaultCase>& info) {
                             return std::string(scenarioName(info.param.scenario)) + "_" +
                                    FaultyFileSystem::name(info.param.op).toStdString() + "_" +
                                    answerName(info.param.answer) + "_" +
                                    std::to_string(info.param.share);
                         });

class RunFaultTest : public ::testing::TestWithParam<Scenario> {};

TEST_P(RunFaultTest, EachRefusedRegistryChangeLeavesOneWholeInstallation) {
    const Scenario scenario = GetParam();
    const Reference& ref = reference(scenario);
    for (int n = 1; n <= ref.registryChanges; ++n) {
        for (int code : {MsgAnswerCode::Retry, MsgAnswerCode::Ignore, MsgAnswerCode::Abort}) {
            const std::unique_ptr<InstallerFixture> sandbox = prepared(scenario);
            InstallerFixture& f = *sandbox;
            const Snapshot user = f.userState();
            const std::unique_ptr<FaultyFileSystem> seam = seamFor(f, scenario);
            f.fsInUse = seam.get();
            f.registry.changes = 0;
            f.registry.failAt = n;
            answer(f, code);
            act(f, scenario);
            expectWhole(f, scenario, ref, user, code == MsgAnswerCode::Ignore,
                        std::string(scenarioName(scenario)) + " registry change #" +
                            std::to_string(n) + " answered " + std::to_string(code));
        }
    }
}

TEST_P(RunFaultTest, TheProcessEndedBeforeEachStepIsUndoneOrFinishedAtTheNextStart) {
    const Scenario scenario = GetParam();
    const Reference& ref = reference(scenario);
    for (int k = 1; k <= ref.steps; ++k) {
        const std::unique_ptr<InstallerFixture> sandbox = prepared(scenario);
        InstallerFixture& f = *sandbox;
        const Snapshot user = f.userState();
        const std::unique_ptr<FaultyFileSystem> seam = seamFor(f, scenario);
        f.fsInUse = seam.get();
        int steps = 0;
        f.atEachStep = [&] {
            if (++steps == k) throw ProcessEndsHere{};
        };
        act(f, scenario);
        expectWhole(
            f, scenario, ref, user, false,
            std::string(scenarioName(scenario)) + " ended before step " + std::to_string(k));
    }
}

TEST(CrossVolumeInstallTest, EndsAsAnInstallationFromTheSameFileSystemDoes) {
    const Reference& across = reference(Scenario::CrossVolumeInstall);
    const Reference& same = reference(Scenario::FreshInstall);
    EXPECT_EQ(across.before, same.before);
    EXPECT_EQ(across.after, same.after) << difference(same.after, across.after).toStdString();
    // The files went by copy, not by a rename.
    auto copied = [](const Reference& r) {
        return r.calls[static_cast<size_t>(Op::Write)] +
               r.calls[static_cast<size_t>(Op::CopyRange)];
    };
    EXPECT_GT(copied(across), copied(same));
}

TEST(CrossVolumeInstallTest,
     TheProcessEndedBetweenACopyAndItsSourcesRemovalIsUndoneAtTheNextStart) {
    const Reference& ref = reference(Scenario::CrossVolumeInstall);
    int moves = 0;
    {
        InstallerFixture f;
        CrossVolumeFileSystem counting(otherVolume(f));
        counting.beforeUnlink = [&](const QString& path) { moves += counting.onOtherVolume(path); };
        f.fsInUse = &counting;
        ASSERT_EQ(f.install(true)->exitCode(), 0);
    }
    ASSERT_GT(moves, 0);
    for (int k = 1; k <= moves; ++k) {
        InstallerFixture f;
        const Snapshot user = f.userState();
        CrossVolumeFileSystem seam(otherVolume(f));
        int removals = 0;
        seam.beforeUnlink = [&](const QString& path) {
            if (seam.onOtherVolume(path) && ++removals == k) throw ProcessEndsHere{};
        };
        f.fsInUse = &seam;
        f.install(true);
        expectWhole(f, Scenario::CrossVolumeInstall, ref, user, false,
                    "ended before the source of move " + std::to_string(k) + " went");
    }
}

// The process killed as a write of the install record is about to take the record's place
// (or, at the end of a removal, to delete it): from then on nothing reaches the disk, as
// after a kill or a power cut, and the written temporary stays where it is.
class RecordKillingFileSystem : public FaultyFileSystem {
public:
    int killAt = 0;  // the record write the process ends at; 0: none
    int recordWrites = 0;

    int rename(int fromFolder, const char* from, int toFolder, const char* to) override {
        if (isRecord(to)) endAtTheChosenWrite();
        return FaultyFileSystem::rename(fromFolder, from, toFolder, to);
    }
    int unlinkAt(int folder, const char* path, int flags) override {
        if (isRecord(path)) endAtTheChosenWrite();
        return FaultyFileSystem::unlinkAt(folder, path, flags);
    }

private:
    static bool isRecord(const char* path) {
        return nameOf(QFile::decodeName(path)) == kRecordName;
    }
    void endAtTheChosenWrite() {
        if (++recordWrites != killAt) return;
        for (Op op : allOps()) failAlways(op, EIO);
        throw ProcessEndsHere{};
    }
};

class RecordKillTest : public ::testing::TestWithParam<Scenario> {};

TEST_P(RecordKillTest, AKillAtEachRecordWriteLeavesOneWholeInstallationThatTheNextStartTakes) {
    const Scenario scenario = GetParam();
    const Reference& ref = reference(scenario);
    int writes = 0;
    {
        const std::unique_ptr<InstallerFixture> sandbox = prepared(scenario);
        RecordKillingFileSystem counting;
        sandbox->fsInUse = &counting;
        ASSERT_EQ(act(*sandbox, scenario)->exitCode(), 0);
        writes = counting.recordWrites;
    }
    ASSERT_GT(writes, 2);
    for (int k = 1; k <= writes; ++k) {
        const std::unique_ptr<InstallerFixture> sandbox = prepared(scenario);
        InstallerFixture& f = *sandbox;
        const Snapshot user = f.userState();
        RecordKillingFileSystem killing;
        killing.killAt = k;
        f.fsInUse = &killing;
        EXPECT_EQ(act(f, scenario)->exitCode(), 2) << k;
        const std::string what =
            std::string(scenarioName(scenario)) + " killed at record write " + std::to_string(k);
        const size_t boxesBefore = f.boxes.shown.size();
        expectWhole(f, scenario, ref, user, false, what);
        // A record the installer left is never refused, nor anything left undone.
        for (size_t b = boxesBefore; b < f.boxes.shown.size(); ++b)
            if (f.boxes.shown[b].title.endsWith(QLatin1String("RUNTIME ERROR")))
                ADD_FAILURE() << what << ": " << f.boxes.shown[b].text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryRecordWrite, RecordKillTest,
                         ::testing::Values(Scenario::BareHomeInstall, Scenario::BrowseInstall,
                                           Scenario::ReplacingInstall, Scenario::Remove),
                         [](const ::testing::TestParamInfo<Scenario>& info) {
                             return std::string(scenarioName(info.param));
                         });

INSTANTIATE_TEST_SUITE_P(EveryScenario, RunFaultTest,
                         ::testing::Values(Scenario::FreshInstall, Scenario::ReplacingInstall,
                                           Scenario::Remove, Scenario::CrossVolumeInstall),
                         [](const ::testing::TestParamInfo<Scenario>& info) {
                             return std::string(scenarioName(info.param));
                         });

}  // namespace
}  // namespace qzn::installer::test
