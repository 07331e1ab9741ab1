/*
 * Drives the main window's registry helpers, its file comparison and its command runner against
 * the test platform. Each test checks the result and what the call leaves behind: stored values,
 * the RegApiResult code, any message boxes shown and the routine depth. The RegistryHelpers
 * fixture builds a code module and an frmMain over it. When a test needs a file-backed or failing
 * store, rebuild swaps that registry in first. Values are read back straight from the store with
 * stored(), not through the helper under test, so a wrong write cannot hide behind a matching
 * wrong read.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTimer>

#include "platform/desktop/MessageBox.h"
#include "platform/registry/FileRegistry.h"
#include "platform/text/core/RuntimeError.h"
#include "shell/frmMain.h"
#include "support/TestPlatform.h"

namespace qzn::test {
namespace {

// Root value the helpers take; every test reads results back under RegRoot::LocalMachine, so
// writes made with this value are expected to land there.
constexpr std::uint32_t kHKLM = 0x80000002u;
const QString kKey = QStringLiteral("SOFTWARE\\Vendor\\App");

class RegistryHelpers : public ::testing::Test {
protected:
    RegistryHelpers() { rebuild(); }

    // A fresh program on the given registry (the test platform's own by default).
    void rebuild(Registry* registry = nullptr) {
        // The window goes first, so it is never left over the module about to be replaced; a new
        // registry is put into the platform before makeCodeModule so the new module is built over
        // it.
        w.reset();
        if (registry) tp.platform.registry = registry;
        cm = tp.makeCodeModule();
        w = std::make_unique<frmMain>(*cm);
    }
    Registry& registry() { return *tp.platform.registry; }
    // Reads the value straight from the store under kKey; the trapping test relies on a value
    // never written coming back with type RegType::None.
    RegValue stored(const QString& name) {
        RegValue v;
        registry().queryValue(RegRoot::LocalMachine, kKey, name, v);
        return v;
    }

    // Declared before cm and w, so on teardown w goes first, then cm, then the platform.
    TestPlatform tp;
    std::unique_ptr<CodeModule> cm;
    std::unique_ptr<frmMain> w;
};

// ---- regCreate_Key_Value ----------------------------------------------------------------

struct CreateCase {
    QString data;
    RegValue expected;
};

TEST_F(RegistryHelpers, CreateWritesANumberAsDwordAndOtherTextTrimmedAsText) {
    // Trimming removes spaces only, so tabs stay; a number must parse whole, so "12abc" and the
    // dotted version stay text. Numbers are stored in 32 bits: -5 becomes 0xFFFFFFFB, fractions
    // round half to even so 2.5 gives 2 and 3.5 gives 4, and "1e3" is read as 1000.
    const std::vector<CreateCase> cases = {
        {"2021.0922.1101", RegValue::text("2021.0922.1101")},
        {" 42 ", RegValue::dword(42)},
        {"a1b2 ", RegValue::text("a1b2")},
        {"  two words  ", RegValue::text("two words")},
        {"\tx\t", RegValue::text("\tx\t")},
        {"12abc", RegValue::text("12abc")},
        {"", RegValue::text("")},
        {"-5", RegValue::dword(0xFFFFFFFBu)},
        {"2.5", RegValue::dword(2)},
        {"3.5", RegValue::dword(4)},
        {"1e3", RegValue::dword(1000)},
        {"2147483647", RegValue::dword(0x7FFFFFFFu)},
    };
    // Every case rewrites the same value name, so each check sees only that case's write.
    for (const auto& c : cases) {
        w->regCreate_Key_Value(kHKLM, kKey, "V", c.data);
        const RegValue got = stored("V");
        EXPECT_EQ(got.type, c.expected.type) << qPrintable(c.data);
        EXPECT_EQ(got.data.toHex(), c.expected.data.toHex()) << qPrintable(c.data);
        EXPECT_EQ(w->RegApiResult, 0) << qPrintable(c.data);
    }
    EXPECT_TRUE(tp.messageBox.shown().empty());
    // Writing also creates the parent keys along the path.
    EXPECT_TRUE(registry().keyExists(RegRoot::LocalMachine, "SOFTWARE\\Vendor"));
    EXPECT_EQ(cm->RoutineDepth, 0);
}

TEST_F(RegistryHelpers, RefusedWriteLeavesTheRegistryAsItWasWithoutABox) {
    w->regCreate_Key_Value(kHKLM, kKey, "DisplayVersion", "2020.0101.0001");
    // From here every write is refused: the earlier data must stay, the new subkey must not
    // appear, RegApiResult must hold a nonzero code, and no box may be shown.
    tp.registry.refuseWrites = true;
    w->regCreate_Key_Value(kHKLM, kKey, "DisplayVersion", "2021.0922.1101");
    w->regCreate_Key_Value(kHKLM, kKey + "\\New", "V", "1");

    EXPECT_EQ(stored("DisplayVersion").textValue(), "2020.0101.0001");
    EXPECT_FALSE(registry().keyExists(RegRoot::LocalMachine, kKey + "\\New"));
    EXPECT_NE(w->RegApiResult, 0);
    EXPECT_TRUE(tp.messageBox.shown().empty());
}

TEST_F(RegistryHelpers, CorruptHiveFileIsNeitherWrittenOverNorReported) {
    QTemporaryDir dir;
    // A hive file holding plain text: the file registry answers with InvalidHandle instead of
    // writing over it, and a later read gives empty text.
    const QString file = writeFile(dir.path() + "/HKLM.reg", "notes of the user\n");
    FileRegistry files(dir.path());
    rebuild(&files);

    w->regCreate_Key_Value(kHKLM, kKey, "DisplayVersion", "2021.0922.1101");
    EXPECT_EQ(w->RegApiResult, RegResult::InvalidHandle);
    EXPECT_EQ(w->regQuery_A_Key(kHKLM, kKey, "DisplayVersion"), "");
    EXPECT_EQ(readFile(file), "notes of the user\n");
    EXPECT_TRUE(tp.messageBox.shown().empty());
}

TEST_F(RegistryHelpers, CreateCatchesItsFailureWithTrappingOffAndWritesNoFrameLines) {
    // Trapping off and debug on: the helper still catches the overflow of 4294967296, one past the
    // 32-bit range, and shows a box, while its frame writes no ENTER or EXIT lines.
    cm->ErrorTrapping = false;
    cm->DebugMode = true;
    const QString log = tp.home() + "/log.txt";
    ASSERT_TRUE(cm->openTraceLog(log));
    // Scripted answer for the one box the failure brings up.
    tp.messageBox.answer(MsgAnswerCode::Ignore);

    w->regCreate_Key_Value(kHKLM, kKey, "V", "4294967296");

    ASSERT_EQ(tp.messageBox.shown().size(), 1u);
    EXPECT_TRUE(tp.messageBox.shown()[0].text.startsWith("Encountered Err#6\r"));
    EXPECT_TRUE(tp.messageBox.shown()[0].text.contains("Routine: |frmMain.regCreate_Key_Value\r"));
    EXPECT_EQ(stored("V").type, RegType::None) << "the value is not written";
    const QString trace = QString::fromLocal8Bit(readFile(log));
    EXPECT_FALSE(trace.contains("regCreate_Key_Value - ENTER"));
    EXPECT_FALSE(trace.contains("regCreate_Key_Value - EXIT"));
    EXPECT_EQ(cm->RoutineDepth, 0);
}

// ---- regQuery_A_Key ---------------------------------------------------------------------

struct QueryCase {
    const char* label;
    QString key;
    QString name;
    QString expected;
};

// Only Sz and Dword values are read; other types, missing values and missing keys give empty text.
TEST_F(RegistryHelpers, QueryGivesTextNumberOrEmptyText) {
    Registry& reg = registry();
    const RegRoot hklm = RegRoot::LocalMachine;
    reg.createKey(hklm, kKey);
    reg.setValue(hklm, kKey, "Text", RegValue::text("/opt/Quorin File Manager"));
    // raw stores the bytes exactly as given, here with no terminating NUL.
    reg.setValue(hklm, kKey, "Unterminated", raw(RegType::Sz, "2021.0922.1101"));
    reg.setValue(hklm, kKey, "TwoTexts", raw(RegType::Sz, QByteArray("a\0b\0", 4)));
    reg.setValue(hklm, kKey, "Letters", raw(RegType::Sz, QByteArray("Caf\xe9 \x80\0", 7)));
    reg.setValue(hklm, kKey, "Empty", RegValue::text(""));
    reg.setValue(hklm, kKey, "Number", RegValue::dword(42));
    reg.setValue(hklm, kKey, "AllOnes", RegValue::dword(0xFFFFFFFFu));
    // Two bytes read low byte first: 0x01 + 0x01 * 256 = 257.
    reg.setValue(hklm, kKey, "ShortNumber", raw(RegType::Dword, "\x01\x01"));
    reg.setValue(hklm, kKey, "LongNumber", raw(RegType::Dword, QByteArray("\x01\0\0\0\0\0", 6)));
    reg.setValue(hklm, kKey, "Expand", raw(RegType::ExpandSz, QByteArray("%A%\0", 4)));
    reg.setValue(hklm, kKey, "Binary", raw(RegType::Binary, "abc"));

    // Under this path, and with the value name in lower case, the lookup still reaches the Text
    // value.
    const QString wowKey = "SOFTWARE\\WOW6432Node\\Vendor\\App";
    const std::vector<QueryCase> cases = {
        {"text", kKey, "Text", "/opt/Quorin File Manager"},
        {"text through the 32-bit view", wowKey, "text", "/opt/Quorin File Manager"},
        {"text without terminator", kKey, "Unterminated", "2021.0922.1101"},
        {"text up to its first NUL", kKey, "TwoTexts", "a"},
        {"Windows-1252 text", kKey, "Letters", QString::fromUtf8("Caf\u00e9 \u20ac")},
        {"empty text", kKey, "Empty", ""},
        {"number", kKey, "Number", "42"},
        {"number as a signed 32-bit value", kKey, "AllOnes", "-1"},
        {"number of two bytes", kKey, "ShortNumber", "257"},
        {"number too long for four bytes", kKey, "LongNumber", ""},
        {"expand text", kKey, "Expand", ""},
        {"binary", kKey, "Binary", ""},
        {"missing value", kKey, "Nothing", ""},
        {"missing key", kKey + "\\Nothing", "Text", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(w->regQuery_A_Key(kHKLM, c.key, c.name), c.expected) << c.label;
    EXPECT_TRUE(tp.messageBox.shown().empty());
    EXPECT_EQ(cm->RoutineDepth, 0);
}

TEST_F(RegistryHelpers, QueryLeavesTheLastCallsCodeInRegApiResult) {
    registry().createKey(RegRoot::LocalMachine, kKey);
    registry().setValue(RegRoot::LocalMachine, kKey, "V", RegValue::text("x"));
    // The last registry call a query makes is closing the key; for a key that was never opened,
    // that close sets InvalidHandle.
    w->regQuery_A_Key(kHKLM, kKey + "\\Nothing", "V");
    EXPECT_EQ(w->RegApiResult, RegResult::InvalidHandle) << "closing the key that was never opened";
    w->regQuery_A_Key(kHKLM, kKey, "V");
    // A successful query leaves 0.
    EXPECT_EQ(w->RegApiResult, 0);
}

// Fails every read of a value, as a broken store would.
class FailingReads : public MemoryRegistry {
public:
    // Throws rather than returning a code, so the failure goes through the routine's error
    // handling and shows a box.
    long queryValue(RegRoot, const QString&, const QString&, RegValue&) override {
        throw RuntimeError(Err::DeviceIOError);
    }
};

TEST_F(RegistryHelpers, QueryFailureNamesItsStepAndIsCaughtWithTrappingOff) {
    FailingReads failing;
    // The key is made before rebuild, so only the value read fails.
    failing.createKey(RegRoot::LocalMachine, kKey);
    rebuild(&failing);
    // The query's frame traps the failure even with trapping off; the box names the routine and
    // the task text its failing step carries.
    cm->ErrorTrapping = false;
    tp.messageBox.answer(MsgAnswerCode::Ignore);

    // After the Ignore answer the failed read gives empty text.
    EXPECT_EQ(w->regQuery_A_Key(kHKLM, kKey, "V"), "");

    ASSERT_EQ(tp.messageBox.shown().size(), 1u);
    EXPECT_TRUE(tp.messageBox.shown()[0].text.contains(
        "Routine: |frmMain.regQuery_A_Key\r    Task: Subroutine #5\r\r"));
    EXPECT_EQ(cm->RoutineDepth, 0);
}

// ---- CompareFiles -----------------------------------------------------------------------

struct CompareCase {
    const char* label;
    QByteArray file1;
    QByteArray file2;
    bool stringent;
    bool expected;
};

TEST_F(RegistryHelpers, CompareFilesComparesOverTheLengthOfTheFirstFile) {
    // Bytes are compared over the first file's length only: "PRE" against "PRESET" is equal, while
    // "PRESET" against "PRE" is not, since the second file runs out. With stringent false only the
    // existence of both files counts, so "A" and "B" are equal.
    const std::vector<CompareCase> cases = {
        {"same bytes", QByteArray("PRESET\0\x01", 8), QByteArray("PRESET\0\x01", 8), true, true},
        {"last byte differs", "PRESET1", "PRESET2", true, false},
        {"first byte differs", "XRESET", "PRESET", true, false},
        {"both empty", "", "", true, true},
        {"second file longer, first is its start", "PRE", "PRESET", true, true},
        {"second file shorter, equal as far as it goes", "PRESET", "PRE", true, false},
        {"second file empty", "P", "", true, false},
        {"different, but only existence asked", "A", "B", false, true},
    };
    QTemporaryDir dir;
    // Each case rewrites the same two files, so no content carries over from the case before.
    for (const auto& c : cases) {
        const QString a = writeFile(dir.path() + "/a.bin", c.file1);
        const QString b = writeFile(dir.path() + "/b.bin", c.file2);
        EXPECT_EQ(w->CompareFiles(a, b, c.stringent), c.expected) << c.label;
    }
    EXPECT_TRUE(tp.messageBox.shown().empty());
}

// Both paths must name plain, listed files: a missing name, a folder or a hidden dot-file gives
// false whether or not contents are compared.
TEST_F(RegistryHelpers, CompareFilesNeedsTwoListedPlainFiles) {
    QTemporaryDir dir;
    const QString file = writeFile(dir.path() + "/Song.MP3", "ID3");
    writeFile(dir.path() + "/.hidden", "ID3");
    QDir().mkpath(dir.path() + "/folder");
    for (bool stringent : {false, true}) {
        EXPECT_FALSE(w->CompareFiles(file, dir.path() + "/missing", stringent));
        EXPECT_FALSE(w->CompareFiles(dir.path() + "/missing", file, stringent));
        EXPECT_FALSE(w->CompareFiles(file, dir.path() + "/folder", stringent));
        EXPECT_FALSE(w->CompareFiles(file, dir.path() + "/.hidden", stringent));
        EXPECT_TRUE(w->CompareFiles(file, dir.path() + "/song.mp3", stringent))
            << "names compare without regard to case";
    }
    EXPECT_TRUE(tp.messageBox.shown().empty());
}

TEST_F(RegistryHelpers, CompareFilesNeverCountsASkippedReadAsEqual) {
    // A plain file that opens but fails to read: the process's memory at address 0.
    const QString unreadable = QStringLiteral("/proc/self/mem");
    QTemporaryDir dir;
    const QString empty = writeFile(dir.path() + "/empty.bin", "");
    const QString one = writeFile(dir.path() + "/one.bin", "x");
    // One Ignore for each failed read; a read that fails must give false, never the result of
    // comparing nothing.
    tp.messageBox.answerAll({MsgAnswerCode::Ignore, MsgAnswerCode::Ignore});
    // With File1 unread, even an empty File2 must not match.
    EXPECT_FALSE(w->CompareFiles(unreadable, empty, true)) << "File1 unread";
    EXPECT_FALSE(w->CompareFiles(one, unreadable, true)) << "File2 unread";
    ASSERT_EQ(tp.messageBox.shown().size(), 2u);
    for (const ShownBox& box : tp.messageBox.shown())
        EXPECT_TRUE(box.text.startsWith("Encountered Err#57\r")) << box.text.toStdString();
    EXPECT_EQ(cm->RoutineDepth, 0);
}

// ---- ExecCmd ----------------------------------------------------------------------------

TEST_F(RegistryHelpers, ExecCmdRunsTheCommandWithoutAShell) {
    // ExecCmd splits the command line into arguments itself, with double quotes keeping a spaced
    // path whole. Shell syntax inside a name is created as literal characters and runs nothing, so
    // no "injected" file appears in the home folder or the working folder.
    QTemporaryDir dir;
    const QString plain = dir.path() + "/made";
    const QString spaced = dir.path() + "/two words";
    const QString shellish = dir.path() + "/x$(touch injected);y";

    w->ExecCmd("touch " + plain);
    EXPECT_TRUE(QFile::exists(plain)) << "the command has ended when ExecCmd returns";
    w->ExecCmd("touch \"" + spaced + "\"");
    EXPECT_TRUE(QFile::exists(spaced));
    w->ExecCmd("touch \"" + shellish + "\"");
    EXPECT_TRUE(QFile::exists(shellish));
    EXPECT_FALSE(QFile::exists(tp.home() + "/injected"));
    EXPECT_FALSE(QFile::exists("injected"));
    EXPECT_TRUE(tp.messageBox.shown().empty());
    EXPECT_EQ(cm->RoutineDepth, 0);
}

TEST_F(RegistryHelpers, ExecCmdPumpsEventsUntilTheCommandEnds) {
    // The command blocks until a timer, which only the pumped events can run, releases it.
    QTemporaryDir dir;
    const QString fifo = dir.path() + "/gate";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    bool released = false;
    // The open for writing waits until cat has the FIFO open for reading; closing it then gives
    // cat end of file, and cat exits.
    QTimer::singleShot(0, [&] {
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY);
        if (fd >= 0) ::close(fd);
        released = true;
    });

    w->ExecCmd("cat " + fifo);
    // Set only inside the timer, so true here shows events ran while ExecCmd waited.
    EXPECT_TRUE(released);
}

TEST_F(RegistryHelpers, ExecCmdReturnsAtOnceWhenNothingStarts) {
    // Neither an empty line nor a program that cannot start shows a box, and the routine depth
    // comes back to 0.
    w->ExecCmd("");
    w->ExecCmd("/nonexistent/program --flag");
    EXPECT_TRUE(tp.messageBox.shown().empty());
    EXPECT_EQ(cm->RoutineDepth, 0);
}

}  // namespace
}  // namespace qzn::test
