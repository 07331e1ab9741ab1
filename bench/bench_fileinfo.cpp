// Reading what the file-information display shows, for organ files and MP3 files of
// three sizes. The readers should stop after the first line or the first frame header,
// so the time per file must not grow with the file's size. For comparison, the same
// files are read whole, as a reader that loads each clicked file would.
// --smoke: two files of each kind and size, one run each.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchHarness.h"
#include "shell/CodeModule.h"
#include "shell/frmMain.h"
#include "support/TestPlatform.h"
#include "thumbdrive/cMP3Info.h"
#include "thumbdrive/core/OrganFile.h"

namespace {

using namespace qzn;

int filesPerKind() { return bench::sized(50, 2); }

struct SizeClass {
    const char* label;
    qint64 bytes;
    bool sparse;  // only the head is written; the rest is a hole
};
const SizeClass kSizes[] = {
    {"5KB", 5 * 1000, false},
    {"5MB", 5 * 1000 * 1000, false},
    {"200MB", 200LL * 1000 * 1000, true},
};

QByteArray noise(qint64 size, std::mt19937& rng) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& b : bytes) b = static_cast<char>(rng());
    return bytes;
}

QByteArray organHead(int i) {
    static const char letters[] = {'S', 'A', 'E'};
    const organfile::Series s = *organfile::seriesOf(QString(QLatin1Char(letters[i % 3])));
    return organfile::headerBytes(s) +
           QByteArray("Bench Preset ").append(QByteArray::number(i)).leftJustified(16, ' ') +
           "\r\n";
}

// An ID3v2 tag of 1000 bytes, then an MPEG-1 Layer III header (128 kbit/s, 44100 Hz).
QByteArray mp3Head() {
    QByteArray tag("ID3\x03\x00\x00\x00\x00\x07\x68", 10);  // synch-safe 1000
    tag.append(QByteArray(1000, '\0'));
    return tag + QByteArray("\xFF\xFB\x90\x64", 4);
}

void writeTestFile(const QString& path, const QByteArray& head, const SizeClass& size,
                   std::mt19937& rng) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    f.write(head);
    if (size.sparse) {
        f.resize(size.bytes);
    } else {
        const QByteArray chunk = noise(1 << 20, rng);
        for (qint64 left = size.bytes - head.size(); left > 0; left -= chunk.size())
            f.write(chunk.constData(), std::min<qint64>(left, chunk.size()));
    }
}

struct Corpus {
    QTemporaryDir dir;
    std::map<int, std::vector<QString>> files;  // by size index: organ files, then MP3 files

    Corpus() {
        std::mt19937 rng(20261214);
        const char* organExt[] = {".SPG", ".AMR", ".EPG"};
        for (int s = 0; s < 3; ++s) {
            for (int i = 0; i < filesPerKind(); ++i) {
                const QString base =
                    dir.path() + QStringLiteral("/%1_%2").arg(kSizes[s].label).arg(i);
                const QString organ = base + QLatin1String(organExt[i % 3]);
                const QString mp3 = base + QStringLiteral(".mp3");
                writeTestFile(organ, organHead(i), kSizes[s], rng);
                writeTestFile(mp3, mp3Head(), kSizes[s], rng);
                files[s].push_back(organ);
                files[s].push_back(mp3);
            }
        }
    }
};

// The program on a whole platform: the real file system, the tests' doubles for the rest. No
// box can be answered here: with trapping off, a failure ends the run with its report.
struct Program {
    Program() { cm.ErrorTrapping = false; }
    test::TestPlatform tp;
    CodeModule cm{tp.platform};
    frmMain form{cm};
};

Corpus* corpus = nullptr;
Program* program = nullptr;

void BM_FileInfoReaders(benchmark::State& state) {
    const auto& files = corpus->files[static_cast<int>(state.range(0))];
    for (auto _ : state) {
        for (const QString& path : files) {
            if (path.endsWith(QLatin1String("3"))) {
                cMP3Info mp3(program->cm);
                mp3.setFileName(path);
                benchmark::DoNotOptimize(mp3.FormattedTime());
                benchmark::DoNotOptimize(mp3.BitRate());
                benchmark::DoNotOptimize(mp3.ChannelMode());
            } else {
                benchmark::DoNotOptimize(program->form.GetFileVersion(path));
                benchmark::DoNotOptimize(program->form.GetPresetName(path));
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(files.size()));
    state.SetLabel(kSizes[state.range(0)].label);
}

void BM_DisplayFileInfo(benchmark::State& state) {
    const auto& files = corpus->files[static_cast<int>(state.range(0))];
    for (auto _ : state)
        for (const QString& path : files) program->form.DisplayFileInfo(path);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(files.size()));
    state.SetLabel(kSizes[state.range(0)].label);
}

// Reference: a sample of the same files, each read whole.
void BM_ReadWholeFile(benchmark::State& state) {
    const auto& files = corpus->files[static_cast<int>(state.range(0))];
    constexpr size_t kSampleStep = 25;
    for (auto _ : state) {
        for (size_t i = 0; i < files.size(); i += kSampleStep) {
            QFile f(files[i]);
            f.open(QIODevice::ReadOnly);
            benchmark::DoNotOptimize(f.readAll().size());
        }
    }
    const auto sampled = static_cast<int64_t>((files.size() + kSampleStep - 1) / kSampleStep);
    state.SetItemsProcessed(state.iterations() * sampled);
    state.SetLabel(kSizes[state.range(0)].label);
}

BENCHMARK(BM_FileInfoReaders)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DisplayFileInfo)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadWholeFile)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond)->Iterations(1);

// Prints the console report and, at the end, the time per file of each size against the
// smallest size and against the whole-file read.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto items = run.counters.find("items_per_second");
            if (items != run.counters.end() && items->second.value > 0)
                perFile_[run.run_name.function_name][run.report_label] = 1e6 / items->second.value;
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nMicroseconds per file (ratio to 5KB; ratio to reading the file whole):\n");
        for (const char* name : {"BM_FileInfoReaders", "BM_DisplayFileInfo"}) {
            for (const SizeClass& size : kSizes) {
                const double t = perFile_[name][size.label];
                const double small = perFile_[name]["5KB"];
                const double whole = perFile_["BM_ReadWholeFile"][size.label];
                std::printf("  %-20s %-6s %10.1f us  x%-6.2f  x%.4f\n", name, size.label, t,
                            small > 0 ? t / small : 0.0, whole > 0 ? t / whole : 0.0);
            }
        }
    }

private:
    std::map<std::string, std::map<std::string, double>> perFile_;
};

}  // namespace

int main(int argc, char** argv) {
    bench::takeSmokeFlag(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Corpus files;
    Program prog;
    corpus = &files;
    program = &prog;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return bench::exitStatus();
}
