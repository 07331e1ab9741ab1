// The file viewer over a 10 MiB file, on the offscreen platform, timed the way the user meets
// it: the viewer opening to its first page painted, each View item reloading the file in its
// view to its first page painted, a jump by the scroll bar to the middle and by Ctrl+End to
// the end, and a re-wrap after the window is resized, each until the page is painted.
//
// The aims: 0.3 s for a first page, 16 ms for a jump or a re-wrap (by the mean of the runs).
// A summary is printed at the end; the program ends with status 1 when an aim is missed.
// Not run by the test suite.

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QScrollBar>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/desktop/MessageBox.h"
#include "support/TestPlatform.h"
#include "tools/frmFileViewer.h"
#include "widgets/ByteTextView.h"

namespace {

using namespace qzn;
using Clock = std::chrono::steady_clock;

constexpr qint64 kFileBytes = 10 * 1024 * 1024;
constexpr double kFirstPageAim = 0.3;
constexpr double kJumpAim = 0.016;

struct Bench {
    test::TestPlatform tp;
    std::unique_ptr<CodeModule> cm;
    ViewerSession session;
    QString path;
};
Bench* bench = nullptr;

struct Figure {
    double total = 0;
    double longest = 0;
    int runs = 0;
    double aim = 0;
};
std::map<std::string, Figure> figures;

// An organ file's worth of every byte value in no order, so each view has work on every
// byte and the text breaks into lines wherever a line feed falls.
void makeFile(const QString& path) {
    QByteArray bytes(kFileBytes, '\0');
    std::mt19937 random(19);
    for (char& b : bytes) b = static_cast<char>(random() & 0xFF);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) std::abort();
}

bool loaded(const frmFileViewer& v) {
    return !v.ViewerBusy() && v.panelText(1).startsWith(QLatin1String("File size"));
}

void waitFor(const std::function<bool()>& done) {
    const auto until = Clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (Clock::now() > until) {
            std::fprintf(stderr, "the viewer did not get there within a minute\n");
            std::abort();
        }
        QCoreApplication::processEvents();
    }
}

// The page the user sees: painted now rather than at the next turn of the event loop.
void paintPage(frmFileViewer& v) { v.txtDisplay->viewport()->repaint(); }

// Times `act` alone with the clock the benchmark reports, and keeps the figure for the
// summary.
template <class Act>
void timeRun(benchmark::State& state, const std::string& key, double aim, Act act) {
    const auto start = Clock::now();
    act();
    const std::chrono::duration<double> took = Clock::now() - start;
    state.SetIterationTime(took.count());
    Figure& f = figures[key];
    f.total += took.count();
    f.longest = std::max(f.longest, took.count());
    ++f.runs;
    f.aim = aim;
}

// The services the program's File > Open hands the viewer: the platform's own file system.
ViewerServices services() {
    ViewerServices s;
    s.fileSystem = bench->tp.platform.files;
    return s;
}

// A viewer shown on the file and loaded in the view of `item`, for the runs that start there.
struct ShownViewer {
    frmFileViewer v;
    explicit ShownViewer(QAction* frmFileViewer::*item = nullptr)
        : v(*bench->cm, bench->session, bench->path, services(), nullptr) {
        bench->tp.messageBox.answer(MsgAnswerCode::Ok);
        v.Form_Load();
        v.show();
        waitFor([&] { return loaded(v); });
        if (item) {
            bench->tp.messageBox.answer(MsgAnswerCode::Ok);
            (v.*item)->trigger();
            waitFor([&] { return loaded(v); });
        }
        paintPage(v);
        bench->tp.messageBox.clear();
    }
    ~ShownViewer() { v.close(); }
};

void Open(benchmark::State& state) {
    for (auto _ : state) {
        std::unique_ptr<frmFileViewer> v;
        bench->tp.messageBox.answer(MsgAnswerCode::Ok);
        timeRun(state, "Open to the first page (Mod-Ascii)", kFirstPageAim, [&] {
            v = std::make_unique<frmFileViewer>(*bench->cm, bench->session, bench->path, services(),
                                                nullptr);
            v->Form_Load();
            v->show();
            waitFor([&] { return loaded(*v); });
            paintPage(*v);
        });
        v->close();
        bench->tp.messageBox.clear();
    }
}

struct View {
    const char* name;
    QAction* frmFileViewer::*item;
};
const View kViews[] = {
    {"ASCII", &frmFileViewer::mnuViewAscii},
    {"ASCII - Presets", &frmFileViewer::mnuViewAsciiPresets},
    {"Mod-Ascii", &frmFileViewer::mnuViewMod},
    {"HEX", &frmFileViewer::mnuViewHex},
};

void ViewItem(benchmark::State& state, const View* view) {
    ShownViewer shown;
    for (auto _ : state) {
        bench->tp.messageBox.answer(MsgAnswerCode::Ok);
        timeRun(state, std::string("View ") + view->name + " to the first page", kFirstPageAim,
                [&] {
                    (shown.v.*view->item)->trigger();
                    waitFor([&] { return loaded(shown.v); });
                    paintPage(shown.v);
                });
        bench->tp.messageBox.clear();
    }
}

void key(frmFileViewer& v, int k, Qt::KeyboardModifiers mods) {
    QKeyEvent press(QEvent::KeyPress, k, mods);
    QCoreApplication::sendEvent(v.txtDisplay, &press);
    QKeyEvent release(QEvent::KeyRelease, k, mods);
    QCoreApplication::sendEvent(v.txtDisplay, &release);
}

void JumpToMiddle(benchmark::State& state, const View* view) {
    ShownViewer shown(view->item);
    QScrollBar* bar = shown.v.txtDisplay->verticalScrollBar();
    for (auto _ : state) {
        bar->setSliderPosition(0);
        paintPage(shown.v);
        // The thumb dragged half-way down.
        timeRun(state, std::string(view->name) + ": scroll bar to the middle", kJumpAim, [&] {
            bar->setSliderPosition(bar->maximum() / 2);
            paintPage(shown.v);
        });
    }
}

void JumpToEnd(benchmark::State& state, const View* view) {
    ShownViewer shown(view->item);
    for (auto _ : state) {
        key(shown.v, Qt::Key_Home, Qt::ControlModifier);
        paintPage(shown.v);
        timeRun(state, std::string(view->name) + ": Ctrl+End", kJumpAim, [&] {
            key(shown.v, Qt::Key_End, Qt::ControlModifier);
            paintPage(shown.v);
        });
        if (shown.v.txtDisplay->caretPosition() != shown.v.txtDisplay->length()) std::abort();
    }
}

void Rewrap(benchmark::State& state, const View* view) {
    ShownViewer shown(view->item);
    const QSize wide = shown.v.size();
    const QSize narrow(wide.width() - 97, wide.height());
    bool toNarrow = true;
    for (auto _ : state) {
        const QSize next = toNarrow ? narrow : wide;
        toNarrow = !toNarrow;
        const int columnsBefore = shown.v.txtDisplay->columns();
        // The window's edge dragged: the rows re-wrap at the new width.
        timeRun(state, std::string(view->name) + ": re-wrap after a resize", kJumpAim, [&] {
            shown.v.resize(next);
            waitFor([&] { return shown.v.txtDisplay->columns() != columnsBefore; });
            paintPage(shown.v);
        });
    }
}

bool summary() {
    bool allMet = true;
    std::printf("\n%-48s %10s %10s %8s\n", "", "mean ms", "max ms", "aim ms");
    for (const auto& [name, f] : figures) {
        const double mean = f.total / f.runs;
        const bool met = mean < f.aim;
        allMet = allMet && met;
        std::printf("%-48s %10.2f %10.2f %8.0f %s\n", name.c_str(), mean * 1000, f.longest * 1000,
                    f.aim * 1000, met ? "" : "MISSED");
    }
    return allMet;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Bench b;
    b.cm = b.tp.makeCodeModule();
    b.path = b.tp.home() + "/big.SPG";
    makeFile(b.path);
    bench = &b;
    {
        // The program has shown its main window before the user opens a file: the fonts
        // and the window system are set up once per run, not by each viewer.
        ShownViewer warmUp;
    }

    benchmark::RegisterBenchmark("Open", Open)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    for (const View& view : kViews) {
        const std::string name = view.name;
        benchmark::RegisterBenchmark(("ViewItem/" + name).c_str(), ViewItem, &view)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
        benchmark::RegisterBenchmark(("JumpToMiddle/" + name).c_str(), JumpToMiddle, &view)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(20);
        benchmark::RegisterBenchmark(("JumpToEnd/" + name).c_str(), JumpToEnd, &view)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(20);
        benchmark::RegisterBenchmark(("Rewrap/" + name).c_str(), Rewrap, &view)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(20);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const bool met = summary();
    bench = nullptr;
    return met ? 0 : 1;
}
