/*
 * Times how long the Linux drive system takes to rebuild its drive table from a fake sysfs and
 * proc tree, against a floor that only reads the same input files. Both benchmarks fill their own
 * tree through populate, so they see the same volumes. The reporter keeps each run's time by
 * benchmark name, and main prints the rebuild-to-floor ratio once all runs are done.
 */
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <map>

#include "BenchSmoke.h"
#include "platform/drives/LinuxDriveSystem.h"

// The benchmarks link only the program's libraries, so the tests' tree builder comes in as
// source.
#include "../tests/support/FakeSysTree.cpp"

namespace {

using qzn::test::FakeSysTree;

// 30 mounted volumes: USB sticks, internal disks, discs and network shares.
void populate(FakeSysTree& tree) {
    for (int i = 0; i < 20; ++i) {
        // Device names run from sdb to sdu for i = 0 to 19.
        const QString dev = QStringLiteral("sd") + QChar(u'b' + i);
        // Hex, four digits wide: i = 3 gives "1003-0000".
        const QString uuid = QStringLiteral("%1-0000").arg(0x1000 + i, 4, 16);
        tree.addUsbStick(dev, "vfat", "FAT32", QStringLiteral("STICK %1").arg(i), uuid,
                         QStringLiteral("/media/owner/STICK %1").arg(i));
    }
    for (int i = 0; i < 5; ++i)
        tree.addFixedDisk(QStringLiteral("vd") + QChar(u'b' + i), "ext4", "data",
                          QStringLiteral("0f1e2d3c-aaaa-bbbb-cccc-00000000000%1").arg(i),
                          QStringLiteral("/data%1").arg(i));
    for (int i = 0; i < 3; ++i)
        tree.addCd(QStringLiteral("sr%1").arg(i), "DISC", "2021-09-22-11-01-00-00",
                   QStringLiteral("/media/cdrom%1").arg(i));
    tree.addMount("nas:/export/music", "/mnt/music", "nfs4");
    tree.addMount("//nas/presets", "/mnt/presets", "cifs");
}

void BM_RescanThirtyVolumes(benchmark::State& state) {
    FakeSysTree tree;
    populate(tree);
    // Built once outside the loop, so each iteration times only the rescan.
    qzn::LinuxDriveSystem drives(tree.root(), tree.devices());
    for (auto _ : state) {
        drives.rescan();
        benchmark::DoNotOptimize(drives.drives());
    }
    // The count left by the last rescan, shown beside the time.
    state.counters["drives"] = double(drives.drives().size());
}
BENCHMARK(BM_RescanThirtyVolumes)->Unit(benchmark::kMicrosecond);

// The floor: reading the mount table and each volume's sysfs folder once, and nothing else.
void BM_ReadMountTableAndDeviceNumbers(benchmark::State& state) {
    FakeSysTree tree;
    populate(tree);
    // The path list is built before the loop, so only the file reads are timed.
    QStringList files = {tree.root() + QStringLiteral("/proc/self/mountinfo")};
    const QDir block(tree.root() + QStringLiteral("/sys/class/block"));
    for (const QString& name : block.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        files << block.filePath(name) + QStringLiteral("/dev");
    for (auto _ : state) {
        qint64 bytes = 0;
        for (const QString& path : files) {
            QFile f(path);
            // A file that fails to open adds no bytes and is not reported.
            if (f.open(QIODevice::ReadOnly)) bytes += f.readAll().size();
        }
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_ReadMountTableAndDeviceNumbers)->Unit(benchmark::kMicrosecond);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // Adjusted time is in the benchmark's own unit, microseconds for both, so their ratio and
        // the "us" in main's message agree.
        for (const Run& r : runs) times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    qzn::smoke::takeFlag(argc, argv);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto table = reporter.times.find("BM_RescanThirtyVolumes");
    const auto floor = reporter.times.find("BM_ReadMountTableAndDeviceNumbers");
    // Prints nothing when either benchmark was filtered out, and never divides by a zero floor.
    if (table != reporter.times.end() && floor != reporter.times.end() && floor->second > 0)
        std::printf(
            "Table rebuild takes %.1f times the bare reading of its input files "
            "(%.0f us; the budget is 50000 us).\n",
            table->second / floor->second, table->second);
    benchmark::Shutdown();
    return qzn::smoke::exitStatus();
}
