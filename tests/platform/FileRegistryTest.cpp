/*
 * Checks FileRegistry, which keeps each root as its own text file, HKLM.reg or HKCU.reg, in one
 * folder. The file format reads like a registry export under a "QZN Registry 1" header. The tests
 * cover byte-exact round trips of every value type, names matched without case that keep their
 * first spelling, the WOW6432Node alias directly under SOFTWARE, and the result code of each call.
 * They also check that an unreadable file reads as empty and is never written over, and that two
 * instances on one folder see each other's writes. The last tests run the qzn-reg tool as a child
 * process with XDG_CONFIG_HOME pointed at a temporary folder, and check the default folder.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/registry/FileRegistry.h"
#include "support/TestPlatform.h"

namespace qzn::test {
namespace {

constexpr RegRoot HKLM = RegRoot::LocalMachine;
constexpr RegRoot HKCU = RegRoot::CurrentUser;
// Backslash-separated key path shared by most tests; it lies below SOFTWARE, where the WOW6432Node
// alias applies.
const QString kKey = QStringLiteral("SOFTWARE\\Vendor\\App");

class FileRegistryTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // A subfolder that does not exist at first, so the tests can see when the registry creates it.
    QString folder() const { return dir.path() + QStringLiteral("/registry"); }
    QString hklmFile() const { return folder() + QStringLiteral("/HKLM.reg"); }
    // Hidden entries are included, so a leftover temporary or lock file beside the hive files
    // would show up.
    QStringList folderEntries() const {
        return QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

// ---- Every kind of value comes back from the file byte for byte -------------------------

struct RoundTripCase {
    const char* label;
    QString name;
    RegValue value;
};

TEST_F(FileRegistryTest, EveryValueRoundTripsThroughTheFile) {
    // All 256 byte values, 0 to 255, for the binary round trip.
    QByteArray everyByte;
    for (int b = 0; b < 256; ++b) everyByte.append(static_cast<char>(b));
    // raw gives a type with bytes that need not fit it: text without a terminating NUL, text with
    // NULs and line breaks inside, or a dword of three bytes. All of these must still come back
    // unchanged.
    const std::vector<RoundTripCase> cases = {
        {"plain text", "InstallLocation",
         RegValue::text("/home/owner/.local/opt/Quorin File Manager")},
        {"quotes and backslashes", "Quoted", RegValue::text("a \"b\" \\c\\ \\\"")},
        {"Windows-1252 letters", "Letters",
         RegValue::text(QString::fromUtf8("Caf\u00e9 \u20ac \u0178"))},
        {"empty text", "Empty", RegValue::text("")},
        {"text without terminator", "NoNul", raw(RegType::Sz, "2021.0922.1101")},
        {"no bytes at all", "NoBytes", raw(RegType::Sz, "")},
        {"embedded NUL and line break", "Lines", raw(RegType::Sz, QByteArray("a\0b\r\nc\0", 7))},
        {"undefined code-page byte", "Odd", raw(RegType::Sz, QByteArray("x\x81y\0", 4))},
        {"dword zero", "Zero", RegValue::dword(0)},
        {"dword all ones", "Max", RegValue::dword(0xFFFFFFFFu)},
        {"dword of three bytes", "Short", raw(RegType::Dword, QByteArray("\x01\x02\x03", 3))},
        {"expand text", "Expand", raw(RegType::ExpandSz, QByteArray("%HOME%\\x\0", 9))},
        {"binary, every byte", "Blob", raw(RegType::Binary, everyByte)},
        {"binary, empty", "NoBlob", raw(RegType::Binary, "")},
        {"type none", "Untyped", raw(RegType::None, "\x7f")},
        {"default value", "", RegValue::text("default")},
        {"name with quotes, = and ]", "a\"=]\\b", RegValue::dword(10)},
    };
    {
        // The writer is destroyed at the end of this block, so the reader that follows can only
        // learn the values by loading the file.
        FileRegistry writer(folder());
        ASSERT_EQ(writer.createKey(HKLM, kKey), RegResult::Success);
        for (const auto& c : cases)
            ASSERT_EQ(writer.setValue(HKLM, kKey, c.name, c.value), RegResult::Success) << c.label;
    }
    FileRegistry reader(folder());
    for (const auto& c : cases) {
        RegValue got;
        ASSERT_EQ(reader.queryValue(HKLM, kKey, c.name, got), RegResult::Success) << c.label;
        EXPECT_EQ(got.type, c.value.type) << c.label;
        // Compared as hex, so a failure prints readable bytes.
        EXPECT_EQ(got.data.toHex(), c.value.data.toHex()) << c.label;
    }
    EXPECT_TRUE(reader.lastLoadError().isEmpty());
}

TEST_F(FileRegistryTest, FileReadsLikeARegistryExport) {
    FileRegistry reg(folder());
    reg.createKey(HKLM, kKey);
    reg.setValue(HKLM, kKey, "DisplayVersion", RegValue::text("2021.0922.1101"));
    reg.setValue(HKLM, kKey, "Count", RegValue::dword(10));
    reg.setValue(HKLM, kKey, "", RegValue::text("C:\\"));
    reg.setValue(HKLM, kKey, "Path", raw(RegType::ExpandSz, QByteArray("%A%\0", 4)));

    const QString text = QString::fromUtf8(readFile(hklmFile()));
    // The layout expected: the header, a blank line before each section, and a section of its own
    // for every parent key. The default value is written "@", backslashes are doubled inside
    // quotes, and a dword is written as eight lower-case hex digits. Expandable text is written as
    // a hex(2) byte list, and values keep the order they were set in.
    EXPECT_EQ(text,
              "QZN Registry 1\n"
              "\n[HKEY_LOCAL_MACHINE\\SOFTWARE]\n"
              "\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor]\n"
              "\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\App]\n"
              "\"DisplayVersion\"=\"2021.0922.1101\"\n"
              "\"Count\"=dword:0000000a\n"
              "@=\"C:\\\\\"\n"
              "\"Path\"=hex(2):25,41,25,00\n");
}

TEST_F(FileRegistryTest, HandWrittenFileIsRead) {
    // A file with a byte order mark, CRLF endings, a comment, a lower-case root and a WOW6432Node
    // path; its one malformed value line, with spaces around "=" and an unquoted value, makes the
    // whole file unreadable.
    writeFile(hklmFile(),
              "\xEF\xBB\xBFQZN Registry 1\r\n"
              "; written by hand\r\n"
              "\r\n"
              "[hkey_local_machine\\SOFTWARE\\WOW6432Node\\Vendor\\App]\r\n"
              "  \"Version\" = ignored-line-would-fail\r\n");
    FileRegistry reg(folder());
    EXPECT_FALSE(reg.keyExists(HKLM, kKey)) << "a malformed line makes the file unreadable";

    // The same reg object reads the rewritten file, so the registry picks up changes made on disk
    // after construction.
    writeFile(hklmFile(),
              "\xEF\xBB\xBFQZN Registry 1\r\n"
              "; written by hand\r\n"
              "\r\n"
              "[hkey_local_machine\\SOFTWARE\\WOW6432Node\\Vendor\\App]\r\n"
              "\"Version\"=\"1.2\"\r\n"
              "\"Blob\"=hex:01,02,\\\r\n"
              "    03\r\n"
              "\"N\"=DWORD:ff\r\n");
    // The section names only the deepest key, yet its parents exist.
    EXPECT_TRUE(reg.keyExists(HKLM, "SOFTWARE\\Vendor")) << "parents are implied";
    RegValue v;
    // Value names are matched without case, and the value written as "Version" is found as
    // "version".
    ASSERT_EQ(reg.queryValue(HKLM, kKey, "version", v), RegResult::Success);
    EXPECT_EQ(v.textValue(), "1.2");
    ASSERT_EQ(reg.queryValue(HKLM, kKey, "Blob", v), RegResult::Success);
    EXPECT_EQ(v.data, QByteArray("\x01\x02\x03"));
    ASSERT_EQ(reg.queryValue(HKLM, kKey, "N", v), RegResult::Success);
    EXPECT_EQ(v.dwordValue(), 255u);
    EXPECT_TRUE(reg.lastLoadError().isEmpty());
}

// ---- Naming rules -----------------------------------------------------------------------

TEST_F(FileRegistryTest, NamesIgnoreCaseAndKeepTheirFirstSpelling) {
    FileRegistry reg(folder());
    ASSERT_EQ(reg.createKey(HKLM, "Software\\Vendor\\App"), RegResult::Success);
    ASSERT_EQ(reg.setValue(HKLM, "SOFTWARE\\VENDOR\\APP", "DisplayVersion", RegValue::text("1")),
              RegResult::Success);
    ASSERT_EQ(reg.setValue(HKLM, "software\\vendor\\app", "DISPLAYVERSION", RegValue::text("2")),
              RegResult::Success);

    RegValue v;
    ASSERT_EQ(reg.queryValue(HKLM, "sOfTwArE\\Vendor\\aPP", "displayversion", v),
              RegResult::Success);
    EXPECT_EQ(v.textValue(), "2");
    const QString text = QString::fromUtf8(readFile(hklmFile()));
    // The section keeps the spelling createKey gave ("Software"), and the value keeps the name
    // from its first setValue, though the second wrote it in upper case.
    EXPECT_TRUE(
        text.contains("[HKEY_LOCAL_MACHINE\\Software\\Vendor\\App]\n\"DisplayVersion\"=\"2\"\n"))
        << qPrintable(text);
    // Writing under another spelling replaced the value instead of adding a second entry.
    EXPECT_EQ(text.count("DisplayVersion", Qt::CaseInsensitive), 1);
}

struct AliasCase {
    RegRoot root;
    QString writtenAs;
    QString readAs;
    bool sameKey;
};

TEST_F(FileRegistryTest, Wow6432NodeNamesTheSameKeyUnderSoftware) {
    // WOW6432Node right after SOFTWARE, in either case and under either root, names the same key
    // as the path without it. Anywhere else, such as under Other or deeper below SOFTWARE, it is
    // an ordinary key.
    const std::vector<AliasCase> cases = {
        {HKLM, "SOFTWARE\\WOW6432Node\\Vendor\\A", "SOFTWARE\\Vendor\\A", true},
        {HKLM, "SOFTWARE\\Vendor\\B", "SOFTWARE\\WOW6432Node\\Vendor\\B", true},
        {HKCU, "software\\wow6432node\\Vendor\\C", "Software\\Vendor\\C", true},
        {HKLM, "Other\\WOW6432Node\\D", "Other\\D", false},
        {HKLM, "SOFTWARE\\Vendor\\WOW6432Node\\E", "SOFTWARE\\Vendor\\E", false},
    };
    FileRegistry reg(folder());
    for (const auto& c : cases) {
        ASSERT_EQ(reg.createKey(c.root, c.writtenAs), RegResult::Success);
        ASSERT_EQ(reg.setValue(c.root, c.writtenAs, "V", RegValue::dword(1)), RegResult::Success);
        RegValue v;
        EXPECT_EQ(reg.queryValue(c.root, c.readAs, "V", v) == RegResult::Success, c.sameKey)
            << qPrintable(c.writtenAs);
        EXPECT_EQ(reg.keyExists(c.root, c.readAs), c.sameKey) << qPrintable(c.readAs);
    }
    // Deleting through the alias removes the key seen without it.
    EXPECT_EQ(reg.deleteKey(HKLM, "SOFTWARE\\WOW6432Node\\Vendor\\B"), RegResult::Success);
    EXPECT_FALSE(reg.keyExists(HKLM, "SOFTWARE\\Vendor\\B"));
}

TEST_F(FileRegistryTest, AKeyNamedWow6432NodeBelowTheViewStaysWhereItIsThroughSaves) {
    // Only the first WOW6432Node after SOFTWARE is the alias; the second one is an ordinary key
    // named WOW6432Node.
    writeFile(hklmFile(),
              "QZN Registry 1\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\WOW6432Node\\A]\n"
              "\"V\"=dword:00000001\n");
    FileRegistry reg(folder());
    // Each setValue on the root key rewrites the file. After every save the section must keep both
    // WOW6432Node levels and must not fold into a shorter path.
    for (int save = 0; save < 3; ++save) {
        ASSERT_EQ(reg.setValue(HKLM, "", QStringLiteral("Save%1").arg(save), RegValue::dword(1)),
                  RegResult::Success);
        RegValue v;
        EXPECT_EQ(reg.queryValue(HKLM, "SOFTWARE\\WOW6432Node\\WOW6432Node\\A", "V", v),
                  RegResult::Success)
            << "after save " << save;
        EXPECT_FALSE(reg.keyExists(HKLM, "SOFTWARE\\WOW6432Node\\A")) << "after save " << save;
        EXPECT_FALSE(reg.keyExists(HKLM, "SOFTWARE\\A")) << "after save " << save;
        EXPECT_TRUE(readFile(hklmFile())
                        .contains("[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\WOW6432Node\\A]\n"))
            << readFile(hklmFile()).constData();
    }
}

TEST_F(FileRegistryTest, ListsAKeysSubKeysAndValues) {
    FileRegistry reg(folder());
    ASSERT_EQ(reg.createKey(HKLM, kKey + "\\Child\\Grandchild"), RegResult::Success);
    ASSERT_EQ(reg.createKey(HKLM, kKey + "\\Other"), RegResult::Success);
    ASSERT_EQ(reg.createKey(HKLM, "SOFTWARE\\Vendor\\Apple"), RegResult::Success);
    ASSERT_EQ(reg.setValue(HKLM, kKey, "B", RegValue::dword(1)), RegResult::Success);
    ASSERT_EQ(reg.setValue(HKLM, kKey, "a", RegValue::dword(1)), RegResult::Success);
    QStringList keys, values;
    // Listed through the alias, in lower case.
    ASSERT_EQ(reg.listKey(HKLM, "software\\wow6432node\\vendor\\app", keys, values),
              RegResult::Success);
    // Only direct sub-keys are listed, so there is no "Grandchild". Values come in the order they
    // were set, "B" before "a", not sorted. "Apple" belongs to Vendor, not to App.
    EXPECT_EQ(keys, (QStringList{"Child", "Other"}));
    EXPECT_EQ(values, (QStringList{"B", "a"}));
    ASSERT_EQ(reg.listKey(HKLM, kKey + "\\Child\\Grandchild", keys, values), RegResult::Success);
    EXPECT_TRUE(keys.isEmpty());
    EXPECT_TRUE(values.isEmpty());
    EXPECT_EQ(reg.listKey(HKLM, "SOFTWARE\\Nobody", keys, values), RegResult::NotFound);
    // An empty path lists the root's top keys.
    ASSERT_EQ(reg.listKey(HKLM, "", keys, values), RegResult::Success);
    EXPECT_EQ(keys, QStringList{"SOFTWARE"});
}

TEST_F(FileRegistryTest, AHiveLeftWithoutKeysLeavesNoFile) {
    FileRegistry reg(folder());
    ASSERT_EQ(reg.createKey(HKLM, kKey), RegResult::Success);
    ASSERT_EQ(reg.createKey(HKCU, kKey), RegResult::Success);
    for (const QString& key : {kKey, QStringLiteral("SOFTWARE\\Vendor")})
        ASSERT_EQ(reg.deleteKey(HKLM, key), RegResult::Success);
    // SOFTWARE still stands after App and Vendor are deleted, so HKLM.reg stays.
    EXPECT_EQ(folderEntries(), (QStringList{"HKCU.reg", "HKLM.reg"}));
    ASSERT_EQ(reg.deleteKey(HKLM, "SOFTWARE"), RegResult::Success);
    // With its last key deleted, HKLM has no file at all, while HKCU keeps its own.
    EXPECT_EQ(folderEntries(), QStringList{"HKCU.reg"});
    EXPECT_FALSE(reg.keyExists(HKLM, "SOFTWARE"));
    EXPECT_TRUE(reg.keyExists(HKCU, kKey));
}

TEST_F(FileRegistryTest, HivesAreSeparateFiles) {
    FileRegistry reg(folder());
    reg.createKey(HKCU, kKey);
    reg.setValue(HKCU, kKey, "V", RegValue::text("user"));
    EXPECT_FALSE(reg.keyExists(HKLM, kKey));
    // A write to HKCU creates no HKLM file.
    EXPECT_FALSE(QFile::exists(hklmFile()));
    EXPECT_TRUE(QFile::exists(folder() + "/HKCU.reg"));
}

TEST_F(FileRegistryTest, TextAndNumberStayApart) {
    FileRegistry reg(folder());
    reg.createKey(HKLM, kKey);
    reg.setValue(HKLM, kKey, "V", RegValue::text("10"));
    RegValue v;
    reg.queryValue(HKLM, kKey, "V", v);
    EXPECT_EQ(v.type, RegType::Sz);
    // Setting a value again replaces its type as well, Sz with Dword here.
    reg.setValue(HKLM, kKey, "V", RegValue::dword(10));
    reg.queryValue(HKLM, kKey, "V", v);
    EXPECT_EQ(v.type, RegType::Dword);
    EXPECT_EQ(v.dwordValue(), 10u);
}

// ---- Results of the calls ---------------------------------------------------------------

TEST_F(FileRegistryTest, CallsReportWhatTheyFound) {
    FileRegistry reg(folder());
    RegValue v;
    // setValue does not create a missing key; it returns NotFound.
    EXPECT_EQ(reg.setValue(HKLM, kKey, "V", RegValue::dword(1)), RegResult::NotFound)
        << "a value needs its key";
    ASSERT_EQ(reg.createKey(HKLM, kKey), RegResult::Success);
    EXPECT_EQ(reg.queryValue(HKLM, kKey, "V", v), RegResult::NotFound);
    EXPECT_EQ(reg.deleteValue(HKLM, kKey, "V"), RegResult::NotFound);
    // A key with a sub-key is refused with AccessDenied and is not deleted with its children.
    EXPECT_EQ(reg.deleteKey(HKLM, "SOFTWARE\\Vendor"), RegResult::AccessDenied) << "has a sub-key";
    EXPECT_EQ(reg.deleteKey(HKLM, "SOFTWARE\\Nobody"), RegResult::NotFound);
    // Control characters in a key or value name give InvalidParameter.
    EXPECT_EQ(reg.createKey(HKLM, "SOFTWARE\\bad\nname"), FileRegistry::InvalidParameter);
    EXPECT_EQ(reg.setValue(HKLM, kKey, "bad\tname", RegValue::dword(1)),
              FileRegistry::InvalidParameter);
    // Root values other than the two defined ones give InvalidHandle.
    EXPECT_EQ(reg.createKey(static_cast<RegRoot>(0x80000000u), kKey), RegResult::InvalidHandle);
    EXPECT_EQ(reg.queryValue(static_cast<RegRoot>(0x80000003u), kKey, "V", v),
              RegResult::InvalidHandle);

    reg.setValue(HKLM, kKey, "V", RegValue::dword(1));
    // deleteValue matches names without case, as the other calls do.
    EXPECT_EQ(reg.deleteValue(HKLM, kKey, "v"), RegResult::Success);
    EXPECT_EQ(reg.queryValue(HKLM, kKey, "V", v), RegResult::NotFound);
    EXPECT_EQ(reg.deleteKey(HKLM, kKey), RegResult::Success);
    EXPECT_FALSE(reg.keyExists(HKLM, kKey));
    EXPECT_TRUE(reg.keyExists(HKLM, "SOFTWARE\\Vendor"));
}

// ---- The file on disk -------------------------------------------------------------------

TEST_F(FileRegistryTest, MissingFolderIsAnEmptyHive) {
    FileRegistry reg(folder());
    RegValue v;
    EXPECT_FALSE(reg.keyExists(HKLM, kKey));
    EXPECT_EQ(reg.queryValue(HKLM, kKey, "V", v), RegResult::NotFound);
    EXPECT_TRUE(reg.lastLoadError().isEmpty());
    // Calls that only read leave the missing folder missing and report no load error.
    EXPECT_FALSE(QDir(folder()).exists()) << "reading creates nothing";

    ASSERT_EQ(reg.createKey(HKLM, kKey), RegResult::Success);
    // The first write creates the folder and HKLM.reg.
    EXPECT_TRUE(QFile::exists(hklmFile()));
}

struct CorruptCase {
    const char* label;
    QByteArray content;
};

TEST_F(FileRegistryTest, UnreadableFileIsAnEmptyHiveAndIsNeverWrittenOver) {
    // A valid header and section, which each later case extends with one bad line.
    const QByteArray good = "QZN Registry 1\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\App]\n";
    const std::vector<CorruptCase> cases = {
        {"foreign text", "just some notes\n"},
        {"not UTF-8", QByteArray("QZN Registry 1\n[HKEY_LOCAL_MACHINE\\\xff\xfe]\n")},
        {"binary junk", QByteArray("\x00\x01\x02\x03QZN", 7)},
        {"value before any key", "QZN Registry 1\n\"V\"=\"x\"\n"},
        {"key of the other hive", "QZN Registry 1\n[HKEY_CURRENT_USER\\SOFTWARE]\n"},
        {"unterminated text", good + "\"V\"=\"x\n"},
        {"unknown escape", good + "\"V\"=\"a\\n\"\n"},
        {"bad hex", good + "\"V\"=hex:0g\n"},
        {"hex cut off after a continuation", good + "\"V\"=hex:01,\\\n"},
        {"dword too long", good + "\"V\"=dword:123456789\n"},
        {"unknown line", good + "V=1\n"},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh folder holding only the bad file.
        QDir(folder()).removeRecursively();
        writeFile(hklmFile(), c.content);
        FileRegistry reg(folder());
        RegValue v;
        EXPECT_FALSE(reg.keyExists(HKLM, kKey)) << c.label;
        EXPECT_EQ(reg.queryValue(HKLM, kKey, "V", v), RegResult::NotFound) << c.label;
        EXPECT_FALSE(reg.lastLoadError().isEmpty()) << c.label;
        // The load error names the file that could not be read.
        EXPECT_TRUE(reg.lastLoadError().contains("HKLM.reg")) << c.label;

        // Every write to the unreadable hive returns BadFormat, so its content cannot be lost to a
        // rewrite.
        EXPECT_EQ(reg.createKey(HKLM, kKey), RegResult::BadFormat) << c.label;
        EXPECT_EQ(reg.setValue(HKLM, kKey, "V", RegValue::dword(1)), RegResult::BadFormat)
            << c.label;
        EXPECT_EQ(reg.deleteValue(HKLM, kKey, "V"), RegResult::BadFormat) << c.label;
        EXPECT_EQ(reg.deleteKey(HKLM, kKey), RegResult::BadFormat) << c.label;
        // The bad file keeps its bytes, and no other file appears beside it.
        EXPECT_EQ(readFile(hklmFile()), c.content) << c.label;
        EXPECT_EQ(folderEntries(), QStringList{"HKLM.reg"}) << c.label;

        // HKCU has its own file, so it still works while HKLM is unreadable.
        EXPECT_EQ(reg.createKey(HKCU, kKey), RegResult::Success) << "the other hive still works";
    }
}

TEST_F(FileRegistryTest, FolderInPlaceOfTheFileIsNotReplaced) {
    // A folder stands where HKLM.reg belongs. It is reported as a load error, writes return
    // BadFormat, and the folder stays.
    QDir().mkpath(hklmFile());
    FileRegistry reg(folder());
    EXPECT_FALSE(reg.keyExists(HKLM, kKey));
    EXPECT_FALSE(reg.lastLoadError().isEmpty());
    EXPECT_EQ(reg.createKey(HKLM, kKey), RegResult::BadFormat);
    EXPECT_TRUE(QFileInfo(hklmFile()).isDir());
}

TEST_F(FileRegistryTest, EmptyFileHoldsNothingToLose) {
    // An empty file holds nothing to lose, so it counts as an empty hive without error and may be
    // written.
    writeFile(hklmFile(), "");
    FileRegistry reg(folder());
    EXPECT_EQ(reg.createKey(HKLM, kKey), RegResult::Success);
    EXPECT_TRUE(reg.lastLoadError().isEmpty());
}

TEST_F(FileRegistryTest, RewritesLeaveNoTemporaryOrLockFiles) {
    FileRegistry reg(folder());
    // Twenty rounds of writes to both hives, then a delete, so every write path has run many
    // times.
    for (int i = 0; i < 20; ++i) {
        const QString key = kKey + QStringLiteral("\\K%1").arg(i);
        ASSERT_EQ(reg.createKey(HKLM, key), RegResult::Success);
        ASSERT_EQ(reg.setValue(HKLM, key, "V", RegValue::dword(i)), RegResult::Success);
        ASSERT_EQ(reg.setValue(HKCU, "", "V", RegValue::dword(i)), RegResult::Success);
    }
    ASSERT_EQ(reg.deleteKey(HKLM, kKey + "\\K3"), RegResult::Success);
    // Only the two hive files remain.
    EXPECT_EQ(folderEntries(), (QStringList{"HKCU.reg", "HKLM.reg"}));
}

TEST_F(FileRegistryTest, TwoInstancesOnOneFolderSeeEachOthersWrites) {
    FileRegistry first(folder());
    FileRegistry second(folder());
    ASSERT_EQ(first.createKey(HKLM, kKey), RegResult::Success);
    ASSERT_EQ(first.setValue(HKLM, kKey, "A", RegValue::text("from first")), RegResult::Success);
    // This value is written by the second instance after the first instance's writes.
    ASSERT_EQ(second.setValue(HKLM, kKey, "B", RegValue::text("from second")), RegResult::Success);
    ASSERT_EQ(first.setValue(HKLM, kKey, "A", RegValue::text("again")), RegResult::Success);

    RegValue a, b;
    ASSERT_EQ(second.queryValue(HKLM, kKey, "A", a), RegResult::Success);
    ASSERT_EQ(first.queryValue(HKLM, kKey, "B", b), RegResult::Success);
    EXPECT_EQ(a.textValue(), "again");
    // The first instance's later write kept B, so a write does not save only the view of the hive
    // the instance held earlier.
    EXPECT_EQ(b.textValue(), "from second") << "the first instance's rewrite kept it";
}

// ---- The command-line tool --------------------------------------------------------------

class QznRegTool : public ::testing::Test {
protected:
    void SetUp() override {
        // The tool is expected beside the test program; if it is missing, the tests are skipped
        // rather than failed.
        tool = QCoreApplication::applicationDirPath() + "/qzn-reg";
        if (!QFile::exists(tool)) GTEST_SKIP() << "qzn-reg is not built";
        // Points XDG_CONFIG_HOME at a temporary folder, so the tool writes its registry there and
        // not in the user's configuration.
        env.insert("XDG_CONFIG_HOME", config.path());
    }
    int run(const QStringList& args, QString* out = nullptr, QString* err = nullptr) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(tool, args);
        p.waitForFinished(-1);
        if (out) *out = QString::fromUtf8(p.readAllStandardOutput());
        if (err) *err = QString::fromUtf8(p.readAllStandardError());
        // Waits without a time limit, and returns the exit code, or -1 when the tool did not end
        // normally.
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    QTemporaryDir config;
    QString tool;
    // The system environment, in which SetUp replaces only XDG_CONFIG_HOME.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
};

TEST_F(QznRegTool, WritesTheUninstallEntryTheProgramReads) {
    const QString key =
        "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quorin File Manager";
    ASSERT_EQ(run({"add", "HKLM", key, "InstallLocation", "REG_SZ", "/opt/Quorin File Manager"}),
              0);
    ASSERT_EQ(run({"add", "HKLM", key, "DisplayVersion", "REG_SZ", "2021.0922.1101"}), 0);
    ASSERT_EQ(run({"add", "HKCU", "SOFTWARE\\Vendor", "N", "REG_DWORD", "0x10"}), 0);

    // A FileRegistry opened on the registry folder below the temporary config home must see what
    // the tool wrote.
    FileRegistry reg(config.path() + "/Kestovan Services/registry");
    RegValue v;
    // Read through the WOW6432Node alias, though the tool was given the path without it.
    ASSERT_EQ(reg.queryValue(HKLM,
                             "SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\"
                             "Uninstall\\Quorin File Manager",
                             "InstallLocation", v),
              RegResult::Success);
    EXPECT_EQ(v.type, RegType::Sz);
    EXPECT_EQ(v.textValue(), "/opt/Quorin File Manager");

    QString out;
    // Root and value names on the command line are matched without case.
    EXPECT_EQ(run({"query", "hklm", key, "displayversion"}, &out), 0);
    EXPECT_EQ(out, "2021.0922.1101\n");
    EXPECT_EQ(run({"query", "HKCU", "SOFTWARE\\Vendor", "N"}, &out), 0);
    // "0x10" was taken as hex and is printed as decimal 16.
    EXPECT_EQ(out, "16\n");

    EXPECT_EQ(run({"delete", "HKLM", key, "DisplayVersion"}), 0);
    EXPECT_NE(run({"query", "HKLM", key, "DisplayVersion"}), 0);
    // A delete without a value name removes the whole key.
    EXPECT_EQ(run({"delete", "HKLM", key}), 0);
    EXPECT_FALSE(reg.keyExists(HKLM, key));
}

TEST_F(QznRegTool, RefusesBadCallsWithAMessage) {
    // No arguments, too few arguments, an unknown root, an unsupported type, a dword one past 32
    // bits, a dword that is no number, a text holding U+0416, and a query or delete of a missing
    // key. Each must fail with a message on standard error.
    const std::vector<QStringList> bad = {
        {},
        {"add", "HKLM", "K"},
        {"add", "HKXX", "K", "V", "REG_SZ", "x"},
        {"add", "HKLM", "K", "V", "REG_BINARY", "x"},
        {"add", "HKLM", "K", "V", "REG_DWORD", "4294967296"},
        {"add", "HKLM", "K", "V", "REG_DWORD", "ten"},
        {"add", "HKLM", "K", "V", "REG_SZ", QString::fromUtf8("\u0416")},
        {"query", "HKLM", "Nothing", "V"},
        {"delete", "HKLM", "Nothing"},
    };
    for (const QStringList& args : bad) {
        QString err;
        EXPECT_NE(run(args, nullptr, &err), 0) << qPrintable(args.join(' '));
        EXPECT_FALSE(err.isEmpty()) << qPrintable(args.join(' '));
    }
}

TEST(FileRegistryFolder, DefaultFolderIsBelowTheUsersConfigFolder) {
    // The default folder lies below whatever XDG_CONFIG_HOME holds in the test's environment.
    EXPECT_EQ(FileRegistry::defaultFolder(),
              qEnvironmentVariable("XDG_CONFIG_HOME") + "/Kestovan Services/registry");
}

}  // namespace
}  // namespace qzn::test
