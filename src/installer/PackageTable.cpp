#include "installer/PackageTable.h"

#include "platform/desktop/VersionPageFetcherModule.h"
#include "platform/media/Mp3Module.h"

namespace qzn::installer {

namespace {

PackageEntry entry(const QString& shipped, Destination destination = Destination::InstallFolder) {
    PackageEntry e;
    e.shipped = shipped;
    e.installed = installedName(e.shipped);
    e.destination = destination;
    return e;
}

std::vector<PackageEntry> makeTable() {
    std::vector<PackageEntry> table;
    // The controls, the run-time library and the registration batch belong to the Windows
    // package alone: a Linux package lacks them, and their steps pass as for any missing
    // entry, so the bar and the texts run as they always did.
    for (const char* windowsOnly :
         {"\\ComDlg32.oc_", "\\MCI32.oc_", "\\MSComCtl.oc_", "\\MSVBVM60.dl_", "\\SysInfo.oc_"}) {
        table.push_back(entry(windowsOnly));
    }
    table.push_back(entry("\\User's Manual.pdf"));
    table.push_back(entry("\\README.txt"));
    table.push_back(entry("\\quorin_base_logo.ico"));
    table.push_back(entry("\\Register Files.ba_"));
    table.push_back(entry("\\QZN_Downloader.ex_"));
    table.back().executable = true;
    table.push_back(entry("\\QZN_Uninstaller.ex_", Destination::LocalDataFolder));
    table.back().testedFirst = false;
    table.back().executable = true;
    table.push_back(entry("\\QZN.qzn"));
    table.back().executable = true;
    // Without its modules the installed program would neither play MP3 files nor check for
    // a new version. They ride on the main program's step: no pause and no count of their
    // own, so the installation keeps its pace and its bar.
    for (const QString& module : programModules()) {
        table.push_back(entry(u'\\' + module));
        table.back().paced = false;
        table.back().counted = false;
    }
    table.push_back(entry("\\QZN.ver", Destination::LocalDataFolder));
    table.back().testedFirst = false;
    table.back().counted = false;
    return table;
}

}  // namespace

const std::vector<PackageEntry>& packageTable() {
    static const std::vector<PackageEntry> table = makeTable();
    return table;
}

QString fileName(const QString& shipped) {
    return shipped.startsWith(u'\\') ? shipped.mid(1) : shipped;
}

QString installedName(const QString& shipped) {
    const QString name = fileName(shipped);
    const QString tail = name.right(3);
    const QString upToPoint = name.left(name.indexOf(u'.') + 1);
    if (tail == QLatin1String("oc_")) return upToPoint + QStringLiteral("ocx");
    if (tail == QLatin1String("dl_")) return upToPoint + QStringLiteral("dll");
    if (tail == QLatin1String("ba_")) return upToPoint + QStringLiteral("bat");
    // Linux programs carry no extension; the main program starts its neighbours so.
    if (tail == QLatin1String("ex_")) return name.left(name.indexOf(u'.'));
    if (tail == QLatin1String("qzn")) return QStringLiteral("Quorin_File_Manager");
    return name;
}

QStringList programModules() {
    return {QLatin1String(kMp3ModuleFileName), QLatin1String(kPageDownloadModuleFileName)};
}

QStringList mandatoryEntries() {
    return {QStringLiteral("QZN.qzn"), QStringLiteral("QZN_Uninstaller.ex_"),
            QStringLiteral("QZN.ver")};
}

}  // namespace qzn::installer
