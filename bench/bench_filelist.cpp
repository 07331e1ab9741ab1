// Filling the computer file list with a folder of 10,000 files against a plain readdir of the
// same folder. The list's work (pattern, order, items) must stay within 3 times the plain
// listing; the program ends with status 1 when it does not. --smoke: a few files, one run
// each, and no limit.
#include <benchmark/benchmark.h>
#include <dirent.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "BenchSmoke.h"
#include "widgets/FileListBox.h"

namespace {

int files() { return qzn::smoke::sized(10000, 12); }
constexpr double kLimit = 3.0;
// The SU series' all-files filter: several entries, so that every name meets the matcher.
const QString kPattern = QStringLiteral("*.spg;SUPSET*.LPG;SUSONG*.lmr;*.mid;*.mp3");

QString* folder = nullptr;

// Organ and music files of every kind the filter takes, with mixed letter case, and a few
// it leaves out, in an order the folder does not keep.
void makeFolder(const QString& path) {
    const char* kinds[] = {"Song %1.spg",  "SUPSET%1.LPG", "susong%1.LMR",
                           "Track %1.mp3", "tune %1.MID",  "notes %1.txt"};
    for (int i = 0; i < files(); ++i) {
        const int n = (i * 7919) % files();
        QFile f(path + u'/' + QString::fromLatin1(kinds[i % 6]).arg(n, 5, 10, QLatin1Char('0')));
        if (!f.open(QIODevice::WriteOnly)) std::abort();
    }
}

void BM_PlainReaddir(benchmark::State& state) {
    const QByteArray native = QFile::encodeName(*folder);
    for (auto _ : state) {
        std::vector<std::string> names;
        DIR* dir = ::opendir(native.constData());
        while (const dirent* e = ::readdir(dir)) names.emplace_back(e->d_name);
        ::closedir(dir);
        benchmark::DoNotOptimize(names.data());
    }
}

void BM_FileListFill(benchmark::State& state) {
    qzn::FileListBox list;
    list.setPattern(kPattern);
    list.setPath(*folder);
    for (auto _ : state) {
        list.Refresh();
        benchmark::DoNotOptimize(list.ListCount());
    }
    state.counters["listed"] = list.ListCount();
}

BENCHMARK(BM_PlainReaddir)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileListFill)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.iterations > 0)
                seconds_[run.run_name.function_name] =
                    run.real_accumulated_time / static_cast<double>(run.iterations);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const double plain = seconds_["BM_PlainReaddir"];
        const double list = seconds_["BM_FileListFill"];
        ratio_ = plain > 0 ? list / plain : 0.0;
        std::printf("\nFile list fill / plain readdir: x%.2f (at most x%.1f)\n", ratio_, kLimit);
    }
    bool withinLimit() const { return ratio_ <= kLimit; }

private:
    std::map<std::string, double> seconds_;
    double ratio_ = 0.0;
};

}  // namespace

int main(int argc, char** argv) {
    qzn::smoke::takeFlag(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir dir;
    QString path = dir.path();
    makeFolder(path);
    folder = &path;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.withinLimit() || qzn::smoke::on() ? qzn::smoke::exitStatus() : 1;
}
