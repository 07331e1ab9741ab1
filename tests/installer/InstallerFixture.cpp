/*
 * Test fixture that builds a temporary home tree with a chosen amount of user content, points the
 * home, data, config and runtime environment variables into it, and lays out an installer package
 * while recording a SHA-256 manifest of it. Test doubles answer message boxes, record pauses and
 * refuse registry writes on demand; services() hands them to an installer window, which start(),
 * install() and remove() then drive. userState() removes everything the installer manages from a
 * tree snapshot, so tests can check that the user's own files survive. execArguments() and
 * desktopValue() parse the launcher files the installer writes.
 */
#include "installer/InstallerFixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "installer/core/InstallerNames.h"
#include "support/TestPlatform.h"

namespace qzn::installer::test {

namespace {

const QString kPackage = QStringLiteral("Downloads/Quorin File Manager");

// Blank gives no entries and Empty gives only a Downloads entry. Any other kind gives a lived-in
// home: settings, presets, a backup, a recycle bin whose name begins with a no-break space, trash,
// the user's notes inside the package folder, an unrelated download and program, and a Desktop
// entry with no bytes.
QList<qzn::test::TestTree::Entry> homeEntries(Home kind) {
    if (kind == Home::Blank) return {};
    if (kind == Home::Empty) return {{QStringLiteral("Downloads/"), {}}};
    return {
        {QStringLiteral("Documents/Quorin File Manager/QZN.ini"), "[Settings]\r\n"},
        {QStringLiteral("Documents/Quorin File Manager/Piano.SPG"), "organ preset"},
        {QStringLiteral("Documents/Quorin File Manager/Backup 2026-12-01/Piano.SPG"),
         "organ preset"},
        {QStringLiteral("Documents/Quorin File Manager/\u00A0Recycle Bin/Old.SPG"), "binned"},
        {QStringLiteral(".local/share/Trash/files/old.mp3"), "trashed"},
        {QStringLiteral("Downloads/Quorin File Manager/Notes.txt"), "the user's notes"},
        {QStringLiteral("Downloads/other.txt"), "another download"},
        {QStringLiteral(".local/opt/Other App/tool"), "another program"},
        {QStringLiteral("Desktop/"), {}},
    };
}
// The installer and the uninstaller get these same bytes, and neither goes into the manifest.
const QByteArray kInstallerBytes = "the installer's own bytes";

QByteArray sha(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// Puts the version into an HTML title and then on a line of its own, with CRLF endings. "1.2"
// gives "<html><head><title>1.2</title></head></html>\r\n1.2\r\n". toLatin1 turns characters
// outside Latin-1 into '?'.
QByteArray versionFile(const QString& version) {
    return "<html><head><title>" + version.toLatin1() + "</title></head></html>\r\n" +
           version.toLatin1() + "\r\n";
}

// What the package holds besides the program, the version and the installer.
const QList<std::pair<QString, QByteArray>>& otherEntries() {
    static const QList<std::pair<QString, QByteArray>> entries = {
        {QStringLiteral("README.txt"), "read me"},
        {QStringLiteral("User's Manual.pdf"), "%PDF manual"},
        {QStringLiteral("quorin_base_logo.ico"), "icon"},
        {QStringLiteral("QZN_Downloader.ex_"), "downloader"},
        {QStringLiteral("qzn_mp3_player.so"), "MP3 module"},
        {QStringLiteral("qzn_version_page.so"), "version page module"},
    };
    return entries;
}

// Four fixed names plus the six from otherEntries make ten names. They say which files
// movePackageTo carries and which entries userState counts as the package's.
QStringList packageNames() {
    QStringList names = {QStringLiteral("QZN.qzn"), QStringLiteral("QZN.ver"),
                         QStringLiteral("QZN_Installer"), QStringLiteral("QZN_Uninstaller.ex_")};
    for (const auto& [name, bytes] : otherEntries()) names << name;
    return names;
}

}  // namespace

int AnsweringMessageBox::errorBoxes() const {
    int n = 0;
    // The bool adds 0 or 1, so this counts only the boxes whose titles end in RUNTIME ERROR.
    for (const ShownBox& b : shown) n += b.title.endsWith(QLatin1String("RUNTIME ERROR"));
    return n;
}

QStringList AnsweringMessageBox::titles() const {
    QStringList list;
    for (const ShownBox& b : shown) list << b.title;
    return list;
}

// Every box is recorded before an answer is chosen. Each Retry answer raises retries, and the
// count is never reset: with retries starting at 0, the first three error boxes get Retry and the
// fourth and all later ones get Abort. The running-copy prompt and FOLDER NOT FOUND get
// closeAnswer, and anything else gets Ok.
int AnsweringMessageBox::present(const QString& text, int style, const QString& title) {
    shown.push_back({title, text, style});
    if (title.endsWith(QLatin1String("RUNTIME ERROR"))) {
        // A fault that stays would be retried for ever: after a few tries the answer is Abort.
        if (errorAnswer == MsgAnswerCode::Retry && ++retries > 3) return MsgAnswerCode::Abort;
        return errorAnswer;
    }
    if (text.startsWith(QLatin1String("Quorin File Manager is running")) ||
        title == QLatin1String("FOLDER NOT FOUND"))
        return closeAnswer;
    return MsgAnswerCode::Ok;
}

int RecordingPacer::total() const {
    int sum = 0;
    for (const Pause& p : pauses) sum += p.ms;
    return sum;
}

// Stores the delay together with the second label's text and the progress value at that moment,
// which are empty and 0 while no window is attached. onPause runs after the record is stored, so a
// hook sees its own pause in the list.
void RecordingPacer::pause(int milliseconds) {
    pauses.push_back({milliseconds, window ? window->lblLabel[1]->text() : QString(),
                      window ? window->pbrInstaller->value() : 0});
    if (onPause) onPause();
}

// When refuseNow() says so, this and the three methods below return AccessDenied without calling
// real_, so the store stays unchanged for that call.
long RefusingRegistry::createKey(RegRoot root, const QString& path) {
    if (refuseNow()) return RegResult::AccessDenied;
    return real_.createKey(root, path);
}

long RefusingRegistry::setValue(RegRoot root, const QString& path, const QString& name,
                                const RegValue& value) {
    if (refuseNow()) return RegResult::AccessDenied;
    return real_.setValue(root, path, name, value);
}

long RefusingRegistry::deleteValue(RegRoot root, const QString& path, const QString& name) {
    if (refuseNow()) return RegResult::AccessDenied;
    return real_.deleteValue(root, path, name);
}

long RefusingRegistry::deleteKey(RegRoot root, const QString& path) {
    if (refuseNow()) return RegResult::AccessDenied;
    return real_.deleteKey(root, path);
}

// Leaves tmp untouched and returns false unless /dev/shm is a writable directory.
bool useMemoryTemp(qzn::test::ScopedEnv& tmp) {
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    if (!shm.isDir() || !shm.isWritable()) return false;
    tmp.set("/dev/shm");
    return true;
}

InstallerFixture::InstallerFixture(const QByteArray& programBytes, const QString& version,
                                   Home kind)
    : tree(homeEntries(kind)),
      store(tree.root() + QStringLiteral("/.config/Kestovan Services/registry")) {
    runtime.setAutoRemove(true);
    // Owner-only read, write and execute on the runtime directory.
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    homeVar.set(QFile::encodeName(home()));
    dataVar.set(QFile::encodeName(home() + QStringLiteral("/.local/share")));
    configVar.set(QFile::encodeName(home() + QStringLiteral("/.config")));
    runtimeVar.set(QFile::encodeName(runtime.path()));
    // These two variables are removed rather than pointed into the tree.
    desktopVar.unset();
    documentsVar.unset();
    // Fixes the default locale to C, so locale-dependent formatting gives the same text on every
    // machine.
    QLocale::setDefault(QLocale::c());
    // Blank stops here with no package and no registry content. Empty gets the package but no
    // other vendor's keys.
    if (kind == Home::Blank) return;
    if (kind == Home::Empty) {
        layPackage(programBytes, version);
        return;
    }
    // The user's other settings: the hives exist before any installation.
    store.createKey(RegRoot::CurrentUser, QStringLiteral("SOFTWARE\\Other Vendor"));
    store.setValue(RegRoot::CurrentUser, QStringLiteral("SOFTWARE\\Other Vendor"),
                   QStringLiteral("Setting"), RegValue::text(QStringLiteral("kept")));
    store.createKey(RegRoot::LocalMachine, QStringLiteral("SOFTWARE\\Other Vendor"));
    layPackage(programBytes, version);
}

QString InstallerFixture::packageFolder() const {
    // An empty packageRelative means the package files lie directly in home().
    return packageRelative.isEmpty() ? home() : tree.path(packageRelative);
}

void InstallerFixture::movePackageTo(const QString& folder) {
    // The old folder must be read before packageRelative changes, because packageFolder() derives
    // from it. Only the ten package names are renamed, so other files such as Notes.txt stay
    // behind.
    const QString from = packageFolder();
    packageRelative = folder;
    QDir().mkpath(packageFolder());
    for (const QString& name : packageNames())
        QFile::rename(from + u'/' + name, packageFolder() + u'/' + name);
}
QString InstallerFixture::installFolder() const {
    return home() + QStringLiteral("/.local/opt/Quorin File Manager");
}
QString InstallerFixture::localData() const {
    return home() + QStringLiteral("/.local/share/Kestovan Services/Quorin File Manager");
}
QString InstallerFixture::menuFolder() const {
    return home() + QStringLiteral("/.local/share/applications/Quorin_File_Manager");
}
QString InstallerFixture::recordPath() const { return localData() + u'/' + kRecordName; }

void InstallerFixture::layPackage(const QByteArray& programBytes, const QString& version) {
    auto put = [&](const QString& name, const QByteArray& bytes) {
        qzn::test::writeFile(packageFolder() + u'/' + name, bytes);
    };
    // The manifest is rebuilt from scratch on every call and covers only the program, the version
    // file and the six other entries. All files go to the current packageFolder().
    manifest.clear();
    put(QStringLiteral("QZN.qzn"), programBytes);
    manifest.insert(QStringLiteral("QZN.qzn"), sha(programBytes));
    put(QStringLiteral("QZN.ver"), versionFile(version));
    manifest.insert(QStringLiteral("QZN.ver"), sha(versionFile(version)));
    for (const auto& [name, bytes] : otherEntries()) {
        put(name, bytes);
        manifest.insert(name, sha(bytes));
    }
    put(QStringLiteral("QZN_Installer"), kInstallerBytes);
    put(QStringLiteral("QZN_Uninstaller.ex_"), kInstallerBytes);
}

// The doubles are passed as pointers to fixture members, so the fixture must outlive any window
// built from them. Plain settings such as fsInUse, runningCopy and atEachStep are read here, so
// set them before start(). closeWaitMs of 0 removes the wait for a running copy to close.
InstallerServices InstallerFixture::services() {
    InstallerServices s;
    s.registry = &registry;
    s.environment = &environment;
    s.messageBox = &boxes;
    s.picker = &picker;
    s.pacer = &pacer;
    s.fs = fsInUse;
    s.clock = &clock;
    s.runningCopy = runningCopy;
    s.manifest = manifest;
    s.installerFile = packageFolder() + QStringLiteral("/QZN_Installer");
    s.registryFolder = store.folder();
    s.closeWaitMs = 0;
    s.atEachStep = atEachStep;
    return s;
}

std::unique_ptr<frmInstaller> InstallerFixture::start() {
    auto window = std::make_unique<frmInstaller>(services());
    // The window is attached before Form_Load, so pauses taken while loading already record its
    // label and progress.
    pacer.window = window.get();
    window->Form_Load();
    return window;
}

std::unique_ptr<frmInstaller> InstallerFixture::install(bool desktop) {
    auto window = start();
    window->chkDesktop->setChecked(desktop);
    window->btnInstall->click();
    return window;
}

std::unique_ptr<frmInstaller> InstallerFixture::remove() {
    auto window = start();
    window->btnRemoveFiles->click();
    return window;
}

QString InstallerFixture::registryDump() const {
    QString dump;
    // The CurrentUser hive comes first, then LocalMachine.
    for (RegRoot root : {RegRoot::CurrentUser, RegRoot::LocalMachine})
        dump += QString::fromUtf8(qzn::test::readFile(store.hiveFile(root)));
    return dump;
}

qzn::test::TestTree::State InstallerFixture::state() const { return tree.state(); }

qzn::test::TestTree::State InstallerFixture::userState() const { return userState(tree.state()); }

// The match is by prefix, so everything under .local/share/applications is dropped, whoever owns
// it. With packageRelative "Downloads/Quorin File Manager", "Downloads/Quorin File
// Manager/QZN.qzn" is dropped, while ".../Notes.txt" and "Downloads/other.txt" are kept. With the
// package in home, only keys equal to one of the ten package names are dropped.
qzn::test::TestTree::State InstallerFixture::userState(
    const qzn::test::TestTree::State& all) const {
    qzn::test::TestTree::State user;
    const QStringList managed =
        QStringList{
            QStringLiteral(".local/opt/Quorin File Manager"),
            QStringLiteral(".local/share/Kestovan Services"),
            QStringLiteral(".local/share/applications"),
            QStringLiteral("Desktop/Quorin_File_Manager.desktop"),
            QStringLiteral(".config/Kestovan Services/registry"),
        } +
        alsoManaged;
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        bool ours = false;
        for (const QString& m : managed) ours = ours || it.key().startsWith(m);
        // The package's own entries move; the user's notes beside them stay.
        if (packageRelative.isEmpty())
            ours = ours || packageNames().contains(it.key());
        else if (it.key().startsWith(packageRelative + u'/') &&
                 !it.key().endsWith(QLatin1String("Notes.txt")))
            ours = true;
        if (!ours) user.insert(it.key(), it.value());
    }
    return user;
}

// Splits on single spaces, and runs of spaces give no empty arguments. A quoted part joins the
// current argument, and inside quotes a backslash takes the next character literally. Afterwards
// %% becomes %. "/a b/QZN" %%f x gives ["/a b/QZN", "%f", "x"]. An empty pair of quotes still
// gives an empty argument, because inArg is set.
QStringList execArguments(const QString& execValue) {
    QStringList args;
    QString current;
    bool inArg = false;
    for (qsizetype i = 0; i < execValue.size(); ++i) {
        const QChar c = execValue[i];
        if (c == u'"') {
            inArg = true;
            for (++i; i < execValue.size() && execValue[i] != u'"'; ++i) {
                if (execValue[i] == u'\\' && i + 1 < execValue.size()) ++i;
                current += execValue[i];
            }
        } else if (c == u' ') {
            if (inArg) args << current;
            current.clear();
            inArg = false;
        } else {
            inArg = true;
            current += c;
        }
    }
    if (inArg) args << current;
    for (QString& a : args) a.replace(QStringLiteral("%%"), QStringLiteral("%"));
    return args;
}

QString desktopValue(const QString& text, const QString& key) {
    for (const QString& line : text.split(u'\n')) {
        if (!line.startsWith(key + u'=')) continue;
        const QString raw = line.mid(key.size() + 1);
        QString value;
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (raw[i] == u'\\' && i + 1 < raw.size()) {
                const QChar n = raw[++i];
                value += n == u's'   ? QChar(u' ')
                         : n == u'n' ? QChar(u'\n')
                         : n == u't' ? QChar(u'\t')
                         : n == u'r' ? QChar(u'\r')
                                     : n;
            } else {
                value += raw[i];
            }
        }
        return value;
    }
    return QString();
}

}  // namespace qzn::installer::test
