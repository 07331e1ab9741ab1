#pragma once

// What the file-command benchmarks share: a scratch folder (QZN_BENCH_DIR, else the system's
// temporary folder), organ files made as the organ writes them, the shell commands that time
// the reference (`cp` and `sync` of the same files in the same run), runs timed on the
// monotonic clock with the preparation left out, and the closing line that gives the ratio.
// Header-only: every bench_*.cpp is a program of its own.
// Every bench takes --smoke (BenchSmoke.h).

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "BenchSmoke.h"
#include "thumbdrive/core/OrganFile.h"

namespace qzn::bench {

// The folder every file of the run is made in, removed with everything in it at the end.
class ScratchFolder {
public:
    ScratchFolder() {
        const QByteArray base = qgetenv("QZN_BENCH_DIR");
        dir_ = std::make_unique<QTemporaryDir>(
            (base.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(base)) +
            QStringLiteral("/qzn-bench-XXXXXX"));
    }
    QString path(const QString& relative) const { return dir_->path() + u'/' + relative; }

private:
    std::unique_ptr<QTemporaryDir> dir_;
};

inline bool smokeRun() { return smoke::on(); }
inline void takeSmokeFlag(int argc, char** argv) { smoke::takeFlag(argc, argv); }
using smoke::exitStatus;
using smoke::fail;
using smoke::sized;

inline QString quoted(const QString& path) { return u'\'' + path + u'\''; }

// Runs a shell command; a failure is told but does not end the run.
inline void run(const QString& command) {
    const std::string text = command.toStdString();
    if (std::system(text.c_str()) != 0) fail("failed: %s", text.c_str());
}

// The reference: every file of `from` copied into `to` with `cp -p`, then `sync`.
inline QString cpAndSync(const QString& from, const QString& to) {
    return QStringLiteral("cp -p ") + quoted(from) + QStringLiteral("/* ") + quoted(to) +
           QStringLiteral("/ && sync");
}

// Writes an organ file of `series` ("S", "A" or "E") holding `storedName`, filled up to
// `bytes` with data from `random`.
inline void writeOrganFile(const QString& path, const QString& series, const QString& storedName,
                           qint64 bytes, std::mt19937& random) {
    QByteArray data = organfile::headerBytes(*organfile::seriesOf(series));
    data += storedName.toLatin1().leftJustified(organfile::kStoredNameLength, ' ');
    data += '\r';
    while (data.size() < bytes) data += char(random() & 0xff);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        fail("could not write %s", qPrintable(path));
}

// Times `work` once per iteration of `state` on the monotonic clock, after `prepare` (not
// timed); gives the mean seconds of a run.
inline double timeRuns(benchmark::State& state, const std::function<void()>& prepare,
                       const std::function<void()>& work) {
    double total = 0;
    for (auto _ : state) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        total += took.count();
    }
    return total / double(state.iterations());
}

// Registers a benchmark timed by `timeRuns`, in milliseconds, `iterations` times (once in a
// smoke run).
inline void registerTimed(const std::string& name, std::function<void(benchmark::State&)> body,
                          int iterations) {
    benchmark::RegisterBenchmark(name.c_str(), std::move(body))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(sized(iterations, 1));
}

// Runs the registered benchmarks with the command line's options.
inline void runRegistered(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}

// The closing line: the command's mean time beside the reference's and their ratio.
inline void printRatio(const char* what, const char* command, double seconds, const char* reference,
                       double referenceSeconds, double aim) {
    std::printf("%s  %s %8.3f s  %s %8.3f s  ratio %.2f (aim %.1f)\n", what, command, seconds,
                reference, referenceSeconds,
                referenceSeconds > 0 ? seconds / referenceSeconds : 0.0, aim);
}

}  // namespace qzn::bench
