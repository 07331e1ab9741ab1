// Edit > Find's count-only search over 1,000 S and A preset files on the stick beside
// `grep -c` of the same text over the same files, in the same run. The files are named and
// begin as the test-file generator makes them, and go on to the preset names an organ writes,
// a quarter of them holding the text. The search runs on the real main window and dialog,
// by a click of Search; its closing box is answered at once.
//
// The aim: the search within 2 times grep (by the mean of the runs). The ratio is printed at
// the end; the program ends with status 1 when it is missed. Not run by the test suite.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchSmoke.h"
#include "platform/desktop/MessageBox.h"
#include "shell/frmMain.h"
#include "support/FirstActivation.h"
#include "support/TestPlatform.h"
#include "tools/core/PresetSearch.h"
#include "tools/core/TestFiles.h"
#include "tools/frmSearch.h"
#include "widgets/FileListBox.h"

extern char** environ;

namespace {

using namespace qzn;
namespace ps = presetsearch;
namespace tf = testfiles;
using Clock = std::chrono::steady_clock;

constexpr double kAim = 2.0;
const QString kText = QStringLiteral("Flute");

struct Bench {
    test::TestPlatform tp;
    std::unique_ptr<CodeModule> cm;
    std::unique_ptr<frmMain> w;
    QString folder;
    QStringList names;
};
Bench* bench = nullptr;
std::map<std::string, double> secondsPerRun;

// The generator's 40 S and 960 A presets, each grown from the generator's first line to the
// end of its last preset name; every fourth holds the text in one name.
QStringList makeFiles(const QString& folder) {
    QDir().mkpath(folder);
    tf::Choices choices;
    choices.kinds = {true, true, false, false, false, false};
    choices.quantity = smoke::sized(960, 8);
    choices.fullList = true;
    QStringList names;
    int n = 0;
    for (const tf::PlannedFile& planned : tf::planFiles(choices, tf::seededDraw(19))) {
        const organfile::Series series =
            *ps::seriesFor(ps::Location::Thumbdrive, ps::FileKind::Presets, planned.name);
        QByteArray bytes = planned.bytes;
        bytes = bytes.leftJustified(ps::bytesNeeded(series, ps::FileKind::Presets), ' ');
        const std::vector<ps::Slot> places = ps::slotsOf(series, ps::FileKind::Presets);
        for (size_t i = 0; i < places.size(); ++i) {
            const bool holdsText = n % 4 == 0 && i == 7;
            const QByteArray name =
                (holdsText ? QByteArray("Soft Flute") : "Name " + QByteArray::number(int(i)))
                    .leftJustified(series.presetNameWidth, ' ');
            bytes.replace(places[i].position - 1, series.presetNameWidth, name);
        }
        tf::writeFile(folder, {planned.name, bytes}, realFileSystem());
        names << planned.name;
        ++n;
    }
    return names;
}

template <class Run>
void timeRuns(benchmark::State& state, const std::string& key, Run run) {
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        run();
        const std::chrono::duration<double> took = Clock::now() - start;
        state.SetIterationTime(took.count());
        total += took.count();
    }
    secondsPerRun[key] = total / double(state.iterations());
}

void GrepCount(benchmark::State& state) {
    std::vector<std::string> args = {"grep", "-c", "-i", "-F", "--", kText.toStdString()};
    for (const QString& name : bench->names)
        args.push_back((bench->folder + u'/' + name).toStdString());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    timeRuns(state, "grep", [&] {
        pid_t pid = 0;
        if (posix_spawnp(&pid, "grep", &actions, nullptr, argv.data(), environ) != 0) std::abort();
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
    });
    posix_spawn_file_actions_destroy(&actions);
}

void CountOnlySearch(benchmark::State& state) {
    frmSearch dialog(*bench->w);
    dialog.Form_Load();
    dialog.show();
    dialog.optLookIn[1]->setChecked(true);
    dialog.chkFileType[1]->setChecked(false);
    dialog.chkCountOnly->setChecked(true);
    dialog.txtSearch->setText(kText);
    test::ScriptedMessageBox& boxes = bench->tp.messageBox;
    timeRuns(state, "search", [&] {
        boxes.answer(MsgAnswerCode::Ok);
        dialog.btnSearch->click();
    });
    // Each run ends with the one closing box, which counts every fourth file's name.
    for (const test::ShownBox& box : boxes.shown())
        if (box.title != QLatin1String(ps::kFoundTitle) ||
            box.text != ps::foundBoxText(kText, bench->names.size() / 4)) {
            std::fprintf(stderr, "unexpected box: %s\n", qPrintable(box.text));
            std::abort();
        }
    boxes.clear();
    dialog.done(0);
}

}  // namespace

int main(int argc, char** argv) {
    smoke::takeFlag(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Bench b;
    b.tp.registerInstall(b.tp.home() + "/program");
    b.cm = b.tp.makeCodeModule();
    b.w = std::make_unique<frmMain>(*b.cm);
    b.w->Form_Load();
    test::passFirstActivation(*b.w);
    b.w->show();
    b.folder = b.tp.home() + "/stick/QUORIN";
    b.names = makeFiles(b.folder);
    b.cm->UsbPresent = true;
    b.w->flbUSB->setPath(b.folder);
    bench = &b;

    // Each in turn, so both meet the files in the page cache.
    benchmark::RegisterBenchmark("GrepCount", GrepCount)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(smoke::sized(20, 1));
    benchmark::RegisterBenchmark("CountOnlySearch", CountOnlySearch)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(smoke::sized(20, 1));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double grep = secondsPerRun["grep"];
    const double search = secondsPerRun["search"];
    const double ratio = grep > 0 ? search / grep : 0.0;
    std::printf("\n%d files: search %.2f ms, grep -c %.2f ms, ratio %.2f (aim at most %.1f)\n",
                int(b.names.size()), search * 1000, grep * 1000, ratio, kAim);
    bench = nullptr;
    return ratio <= kAim || smoke::on() ? smoke::exitStatus() : 1;
}
