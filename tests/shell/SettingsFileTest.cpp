/*
 * Checks CodeModule's settings file, QZN.ini in the documents folder. It covers WriteIniFile's
 * exact bytes with and without a reset, ReadIniFile's round trip, and how the reader treats
 * malformed lines, missing files, other letter case and failed writes. A malformed file either
 * brings up a configuration or read-error box and is then rewritten by a reset, or brings up a
 * runtime box whose answer decides whether reading goes on. The fixture compares each box shown
 * with an expected title, text and style. expectSettled checks that routine depth, file numbers
 * and scripted answers are all back where they started.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <csignal>
#include <functional>
#include <limits>

#include "platform/desktop/MessageBox.h"
#include "shell/CodeModule.h"
#include "support/TestPlatform.h"
#include "support/Unprivileged.h"

namespace qzn::test {
namespace {

using namespace MsgAnswerCode;

// The file a reset writes at the fake clock's time, with no window section.
QByteArray defaultFile(bool formatChangeShown) {
    // Header, general keys, the colour section and EOF; a reset turns window positions off, so no
    // window section follows, and the Format Change line keeps whatever flag the caller had.
    return QByteArray(
               "Quorin File Manager - Initialization File\r\n"
               "QNZ.INI Ver: 2021.0913.1100\r\n"
               "QZN Ver: ") +
           CodeModule::ProgramVersionText().toLatin1() +
           "\r\n"
           "DateTime: 2026.1214.0905\r\n"
           "-----------------------------------------\r\n"
           "Organ Series=0\r\n"
           "All Text Select=False\r\n"
           "Auto Backup=False\r\n"
           "Number Seq=0\r\n"
           "Rem Win Posit=False\r\n"
           "Format Change=" +
           (formatChangeShown ? "True" : "False") +
           "\r\n"
           "\r\n"
           "[LIST COLORS]\r\n"
           "Comp Folder FC=&H0\r\n"
           "Comp Folder BC=&HFFFFE0\r\n"
           "Comp Files FC=&H0\r\n"
           "Comp Files BC=&HFFFFFF\r\n"
           "USB Files FC=&H0\r\n"
           "USB Files BC=&HE0FFFF\r\n"
           "EOF\r\n";
}

// Compared as std::string so a mismatch prints the full text.
void expectBoxes(const std::vector<ShownBox>& shown, const std::vector<ShownBox>& expected) {
    ASSERT_EQ(shown.size(), expected.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].title.toStdString(), expected[i].title.toStdString()) << "box " << i;
        EXPECT_EQ(shown[i].text.toStdString(), expected[i].text.toStdString()) << "box " << i;
        EXPECT_EQ(shown[i].style, expected[i].style) << "box " << i;
    }
}

// Titles and texts exactly as the program shows them; both boxes share style 48.
const ShownBox kConfigurationBox{"CONGIFURATION ERROR",
                                 "The \"QZN.ini\" file is constructed incorrectly.\r\r"
                                 "A new one will be created with default settings",
                                 48};
const ShownBox kReadErrorBox{
    "ERROR READING FILE",
    "Error reading \"QZN.ini\" file.\r\rA new one will be created with default settings", 48};

// Runtime box text: error number, description, routine with its level bars, task, then the short
// version.
ShownBox runtimeBox(int number, const QString& description, const QString& routine,
                    const QString& task) {
    return {"Quorin_File_Manager: RUNTIME ERROR",
            "Encountered Err#" + QString::number(number) + "\r" + description + "\r\r" +
                "Routine: " + routine + "\r" + "    Task: " + task + "\r\r" +
                "QZN Ver: " + CodeModule::ShortVersionText(),
            274};
}

class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        cm = tp.makeCodeModule();
        cm->DocumentsFolder = tp.environment.documents;
    }

    QString iniPath() const { return cm->DocumentsFolder + "/QZN.ini"; }
    // The task names the reader's open statement with the file number it claimed, which is 1
    // unless a test already holds number 1.
    ShownBox readerBox(int number, const QString& description, int fileNumber = 1) const {
        return runtimeBox(number, description, "|CodeModule.ReadIniFile",
                          "Open " + iniPath() + " For Input As #" + QString::number(fileNumber));
    }
    // Depth 2 when the writer runs inside the reader, which puts one more bar before the routine
    // name.
    ShownBox writerBox(int number, const QString& description, int depth = 1) const {
        return runtimeBox(number, description, QString(depth, '|') + "CodeModule.WriteIniFile",
                          "Open " + iniPath() + " For Output As #1");
    }
    QStringList folderEntries() const {
        return QDir(cm->DocumentsFolder)
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // FreeFile returning 1 shows every file number was given back; scriptUsedUp shows every
    // scripted answer was used.
    void expectSettled() const {
        EXPECT_EQ(cm->RoutineDepth, 0);
        EXPECT_EQ(cm->FreeFile(), 1);
        EXPECT_TRUE(tp.messageBox.scriptUsedUp());
    }

    TestPlatform tp;
    std::unique_ptr<CodeModule> cm;
};

TEST_F(SettingsFileTest, ResetWritesTheDefaultFileByteForByte) {
    writeFile(iniPath(), "an earlier file");
    cm->OrganSeriesSetting = 2;
    cm->AutoSelectAllText = true;
    cm->AutoBackup = true;
    cm->NumberSeq = 12;
    cm->RememberWindowPositions = true;
    cm->FormatChangeShown = true;
    cm->WindowPositions[1] = {0, 10, 20, 30, 40};
    cm->CompFolderForeColor = cm->CompFolderBackColor = 5;
    cm->CompFilesForeColor = cm->CompFilesBackColor = 6;
    cm->UsbFilesForeColor = cm->UsbFilesBackColor = 7;

    // The reset sets the general settings and colours to their defaults but keeps
    // FormatChangeShown and the window positions, as the checks below show.
    cm->WriteIniFile(true);

    EXPECT_EQ(readFile(iniPath()), defaultFile(true));
    EXPECT_EQ(folderEntries(), QStringList{"QZN.ini"});  // no temporary left behind
    EXPECT_EQ(cm->OrganSeriesSetting, 0);
    EXPECT_FALSE(cm->AutoSelectAllText);
    EXPECT_FALSE(cm->AutoBackup);
    EXPECT_EQ(cm->NumberSeq, 0);
    EXPECT_FALSE(cm->RememberWindowPositions);
    EXPECT_EQ(cm->CompFolderForeColor, 0);
    EXPECT_EQ(cm->CompFolderBackColor, 0xFFFFE0);
    EXPECT_EQ(cm->CompFilesForeColor, 0);
    EXPECT_EQ(cm->CompFilesBackColor, 0xFFFFFF);
    EXPECT_EQ(cm->UsbFilesForeColor, 0);
    EXPECT_EQ(cm->UsbFilesBackColor, 0xE0FFFF);
    EXPECT_TRUE(cm->FormatChangeShown);
    EXPECT_EQ(cm->WindowPositions[1], (std::array<std::int32_t, 5>{0, 10, 20, 30, 40}));
    expectSettled();
}

TEST_F(SettingsFileTest, RememberedWindowsGetTheirSectionWithBlankLinesAfterRowsOneToThree) {
    // Colours are written as 32-bit hexadecimal after &H, so -1 gives &HFFFFFFFF and the int32
    // minimum gives &H80000000. Each window row writes its index and columns 1 to 4 as Left, Top,
    // Width and Height. A blank line follows rows 1 to 3, but row 4 runs straight into EOF.
    cm->OrganSeriesSetting = 3;
    cm->AutoSelectAllText = true;
    cm->NumberSeq = 255;
    cm->RememberWindowPositions = true;
    cm->CompFolderForeColor = -1;
    cm->CompFolderBackColor = 0xFF;
    cm->CompFilesForeColor = std::numeric_limits<std::int32_t>::min();
    cm->CompFilesBackColor = 0xABCDEF;
    cm->UsbFilesForeColor = 0x10;
    cm->UsbFilesBackColor = 0;
    cm->WindowPositions[1] = {0, -60, -120, 15480, 11280};
    cm->WindowPositions[2] = {0, 1, 2, 3, 4};
    cm->WindowPositions[3] = {0, 0, 0, 0, 0};
    cm->WindowPositions[4] = {0, 2147483647, -2147483647 - 1, 7, 8};

    cm->WriteIniFile(false);

    const QByteArray expected =
        QByteArray(
            "Quorin File Manager - Initialization File\r\n"
            "QNZ.INI Ver: 2021.0913.1100\r\n"
            "QZN Ver: ") +
        CodeModule::ProgramVersionText().toLatin1() +
        "\r\n"
        "DateTime: 2026.1214.0905\r\n"
        "-----------------------------------------\r\n"
        "Organ Series=3\r\n"
        "All Text Select=True\r\n"
        "Auto Backup=False\r\n"
        "Number Seq=255\r\n"
        "Rem Win Posit=True\r\n"
        "Format Change=False\r\n"
        "\r\n"
        "[LIST COLORS]\r\n"
        "Comp Folder FC=&HFFFFFFFF\r\n"
        "Comp Folder BC=&HFF\r\n"
        "Comp Files FC=&H80000000\r\n"
        "Comp Files BC=&HABCDEF\r\n"
        "USB Files FC=&H10\r\n"
        "USB Files BC=&H0\r\n"
        "\r\n"
        "[WINDOW POSITIONS]\r\n"
        "Win Index=1\r\nWin Left=-60\r\nWin Top=-120\r\nWin Width=15480\r\nWin Height=11280\r\n"
        "\r\n"
        "Win Index=2\r\nWin Left=1\r\nWin Top=2\r\nWin Width=3\r\nWin Height=4\r\n"
        "\r\n"
        "Win Index=3\r\nWin Left=0\r\nWin Top=0\r\nWin Width=0\r\nWin Height=0\r\n"
        "\r\n"
        "Win Index=4\r\nWin Left=2147483647\r\nWin Top=-2147483648\r\nWin Width=7\r\n"
        "Win Height=8\r\n"
        "EOF\r\n";
    EXPECT_EQ(readFile(iniPath()), expected);
    expectSettled();
}

TEST_F(SettingsFileTest, EveryValueWrittenIsReadBackTheSame) {
    // Both ends of the 32-bit range are included to show the &H form reads back as signed values.
    const std::int32_t colors[] = {
        -1, std::numeric_limits<std::int32_t>::min(), 0xFF00, 0x7FFFFFFF, 0, 0x00FF00FF};
    for (bool remember : {true, false}) {
        SCOPED_TRACE(remember ? "with window positions" : "without window positions");
        cm->OrganSeriesSetting = 2;
        cm->AutoSelectAllText = true;
        cm->AutoBackup = false;
        cm->NumberSeq = 200;
        cm->RememberWindowPositions = remember;
        cm->FormatChangeShown = true;
        std::int32_t* targets[] = {&cm->CompFolderForeColor, &cm->CompFolderBackColor,
                                   &cm->CompFilesForeColor,  &cm->CompFilesBackColor,
                                   &cm->UsbFilesForeColor,   &cm->UsbFilesBackColor};
        for (int i = 0; i < 6; ++i) *targets[i] = colors[i];
        // Rows 1 to 4, columns 1 to 4 each get a distinct negative value: row 2, column 3 gets
        // -2003.
        for (int row = 1; row <= 4; ++row)
            for (int col = 1; col <= 4; ++col) cm->WindowPositions[row][col] = -row * 1000 - col;
        cm->WriteIniFile(false);

        auto fresh = tp.makeCodeModule();
        fresh->DocumentsFolder = cm->DocumentsFolder;
        // Seeded opposite to what was written, so a value left unread shows up as a failure.
        fresh->AutoBackup = true;
        fresh->WindowPositions[2][3] = 77;
        fresh->ReadIniFile();

        EXPECT_EQ(fresh->OrganSeriesSetting, 2);
        EXPECT_TRUE(fresh->AutoSelectAllText);
        EXPECT_FALSE(fresh->AutoBackup);
        EXPECT_EQ(fresh->NumberSeq, 200);
        EXPECT_EQ(fresh->RememberWindowPositions, remember);
        EXPECT_TRUE(fresh->FormatChangeShown);
        EXPECT_EQ(fresh->CompFolderForeColor, colors[0]);
        EXPECT_EQ(fresh->CompFolderBackColor, colors[1]);
        EXPECT_EQ(fresh->CompFilesForeColor, colors[2]);
        EXPECT_EQ(fresh->CompFilesBackColor, colors[3]);
        EXPECT_EQ(fresh->UsbFilesForeColor, colors[4]);
        EXPECT_EQ(fresh->UsbFilesBackColor, colors[5]);
        if (remember) {
            EXPECT_EQ(fresh->WindowPositions, cm->WindowPositions);
        } else {
            // No section in the file: the positions the program holds stay as they are.
            EXPECT_EQ(fresh->WindowPositions[2][3], 77);
            EXPECT_EQ(fresh->WindowPositions[1][1], 0);
        }
        EXPECT_EQ(fresh->RoutineDepth, 0);
        EXPECT_EQ(fresh->FreeFile(), 1);
    }
    EXPECT_TRUE(tp.messageBox.shown().empty());
}

// Which expected box each malformed case brings up, in order.
enum class Box { Configuration, ReadError, Overflow, Subscript };

// Answers are scripted in order; replacedByDefaults means the reader went on to a reset; check
// looks at the settings left afterwards.
struct MalformedCase {
    const char* name;
    const char* file;
    std::vector<int> answers;
    std::vector<Box> boxes;
    bool replacedByDefaults;
    std::function<void(const CodeModule&)> check;
};

TEST_F(SettingsFileTest, MalformedFiles) {
    // Keys match only in their exact spelling and case, with no blank before the equals sign.
    // General keys are accepted inside the colour section, but colour keys are not accepted
    // outside it, and any key under an unknown section is a configuration error.
    const MalformedCase cases[] = {
        {"no EOF line",
         "Organ Series=2\r\nAuto Backup=True\r\n",
         {Ok},
         {Box::Configuration},
         true,
         {}},
        {"lower-case general key before any section",
         "organ series=1\r\nEOF\r\n",
         {Ok},
         {Box::Configuration},
         true,
         {}},
        {"lower-case general key inside a section",
         "[LIST COLORS]\r\norgan series=1\r\nEOF\r\n",
         {Ok},
         {Box::Configuration},
         true,
         {}},
        {"colour key before any section",
         "Comp Folder FC=&H1\r\nEOF\r\n",
         {Ok},
         {Box::Configuration},
         true,
         {}},
        {"key under an unknown section",
         "[EXTRA]\r\nName=1\r\nEOF\r\n",
         {Ok},
         {Box::Configuration},
         true,
         {}},
        {"unknown section without keys", "[EXTRA]\r\nEOF\r\n", {}, {}, false, {}},
        {"unknown key in the colour section",
         "[LIST COLORS]\r\nComp Folder XC=&H1\r\nEOF\r\n",
         {Ok},
         {Box::Configuration},
         true,
         {}},
        {"unknown key in the window section",
         "[WINDOW POSITIONS]\r\nWin Index=1\r\nWin Depth=5\r\nEOF\r\n",
         {Ok},
         {Box::Configuration},
         true,
         {}},
        {"key with a blank before its equals sign",
         "Auto Backup =True\r\nEOF\r\n",
         {Ok},
         {Box::Configuration},
         true,
         {}},
        {"bad key after good ones keeps only the window rows and the format flag",
         "Auto Backup=True\r\nFormat Change=False\r\n[WINDOW POSITIONS]\r\nWin Index=3\r\n"
         "Win Left=-20\r\nbogus=1\r\nEOF\r\n",
         {Ok},
         {Box::Configuration},
         true,
         [](const CodeModule& cm) {
             // Lines read before the bad key took effect, and the reset that follows keeps the
             // format flag and window rows: False and -20 survive, while Auto Backup goes back to
             // its default.
             EXPECT_FALSE(cm.FormatChangeShown);
             EXPECT_EQ(cm.WindowPositions[3][1], -20);
         }},
        {"general key inside the colour section",
         "[LIST COLORS]\r\nAuto Backup=True\r\nEOF\r\n",
         {},
         {},
         false,
         [](const CodeModule& cm) { EXPECT_TRUE(cm.AutoBackup); }},
        {"fractional organ series is rounded down",
         "Organ Series=2.7\r\nEOF\r\n",
         {},
         {},
         false,
         [](const CodeModule& cm) { EXPECT_EQ(cm.OrganSeriesSetting, 2); }},
        {"colour without the hexadecimal mark is decimal",
         "[LIST COLORS]\r\nUSB Files BC=255\r\nUSB Files FC=&H255\r\nEOF\r\n",
         {},
         {},
         false,
         [](const CodeModule& cm) {
             // 255 without &H is decimal 255; &H255 is 0x255, that is 597.
             EXPECT_EQ(cm.UsbFilesBackColor, 255);
             EXPECT_EQ(cm.UsbFilesForeColor, 0x255);
         }},
        {"Number Seq beyond 255, ignored, reading goes on",
         "Number Seq=300\r\nAuto Backup=True\r\nEOF\r\n",
         {Ignore},
         {Box::Overflow},
         false,
         [](const CodeModule& cm) {
             // After Ignore the overflowing line leaves the seeded 9, and the next line, Auto
             // Backup, is still read.
             EXPECT_EQ(cm.NumberSeq, 9);
             EXPECT_TRUE(cm.AutoBackup);
         }},
        {"Number Seq beyond 255, retried, shows the box again",
         "Number Seq=300\r\nEOF\r\n",
         {Retry, Ignore},
         {Box::Overflow, Box::Overflow},
         false,
         [](const CodeModule& cm) { EXPECT_EQ(cm.NumberSeq, 9); }},
        {"number too large for 32 bits",
         "[LIST COLORS]\r\nComp Files BC=4294967296\r\nComp Files FC=&H7\r\nEOF\r\n",
         {Ignore},
         {Box::Overflow},
         false,
         [](const CodeModule& cm) {
             // The 32-bit overflow leaves the seeded 0x123, and the colour line after it is still
             // read.
             EXPECT_EQ(cm.CompFilesBackColor, 0x123);
             EXPECT_EQ(cm.CompFilesForeColor, 7);
         }},
        {"Boolean that is neither word nor number",
         "Organ Series=2\r\nAuto Backup=maybe\r\nEOF\r\n",
         {Ok},
         {Box::ReadError},
         true,
         {}},
        {"number that is no number",
         "[LIST COLORS]\r\nComp Files FC=&HXYZ\r\nEOF\r\n",
         {Ok},
         {Box::ReadError},
         true,
         {}},
        {"window key before any Win Index",
         "[WINDOW POSITIONS]\r\nWin Left=5\r\nWin Index=2\r\nWin Top=7\r\nEOF\r\n",
         {Ignore},
         {Box::Subscript},
         false,
         [](const CodeModule& cm) {
             // Win Left before any index has no row and raises a subscript box; after Ignore, row
             // 1 keeps its seeded 100 and Win Index=2 lets Win Top set row 2, column 2.
             EXPECT_EQ(cm.WindowPositions[1][1], 100);
             EXPECT_EQ(cm.WindowPositions[2][2], 7);
         }},
        {"window index outside 1 to 4",
         "[WINDOW POSITIONS]\r\nWin Index=5\r\nWin Left=1\r\nWin Top=2\r\nEOF\r\n",
         {Ignore, Ignore},
         {Box::Subscript, Box::Subscript},
         false,
         {}},
        {"everything after EOF is ignored",
         "Auto Backup=True\r\nEOF\r\nAuto Backup=False\r\nbogus\r\n[X]\r\nY=1\r\n",
         {},
         {},
         false,
         [](const CodeModule& cm) { EXPECT_TRUE(cm.AutoBackup); }},
        {"later line wins and lines without a key are skipped",
         "Quorin File Manager - Initialization File\r\n---\r\n\r\nNumber Seq=3\r\n"
         "  Number Seq=4\r\nEOF\r\n",
         {},
         {},
         false,
         [](const CodeModule& cm) { EXPECT_EQ(cm.NumberSeq, 4); }},
    };

    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new platform and module per case, seeded with values unlike the defaults, so a reset
        // and an untouched value can be told apart.
        TestPlatform local;
        auto fresh = local.makeCodeModule();
        fresh->DocumentsFolder = local.environment.documents;
        fresh->NumberSeq = 9;
        fresh->OrganSeriesSetting = 1;
        fresh->FormatChangeShown = true;
        fresh->CompFilesBackColor = 0x123;
        fresh->WindowPositions[1] = {0, 100, 200, 300, 400};
        const QString path = fresh->DocumentsFolder + "/QZN.ini";
        writeFile(path, c.file);
        for (int a : c.answers) local.messageBox.answer(a);

        fresh->ReadIniFile();

        std::vector<ShownBox> expected;
        // The reader holds file #1 in every case, so every runtime box names this task.
        const QString task = "Open " + path + " For Input As #1";
        for (Box b : c.boxes) {
            switch (b) {
                case Box::Configuration:
                    expected.push_back(kConfigurationBox);
                    break;
                case Box::ReadError:
                    expected.push_back(kReadErrorBox);
                    break;
                case Box::Overflow:
                    expected.push_back(runtimeBox(6, "Overflow", "|CodeModule.ReadIniFile", task));
                    break;
                case Box::Subscript:
                    expected.push_back(
                        runtimeBox(9, "Subscript out of range", "|CodeModule.ReadIniFile", task));
                    break;
            }
        }
        expectBoxes(local.messageBox.shown(), expected);
        // After a reset the file holds the default bytes, the general settings and colours are
        // defaults, and window row 1 keeps its seeded values; otherwise the file is left byte for
        // byte.
        if (c.replacedByDefaults) {
            // Uses the module's own flag, since a reset keeps FormatChangeShown.
            EXPECT_EQ(readFile(path), defaultFile(fresh->FormatChangeShown));
            EXPECT_EQ(fresh->OrganSeriesSetting, 0);
            EXPECT_FALSE(fresh->AutoBackup);
            EXPECT_EQ(fresh->NumberSeq, 0);
            EXPECT_EQ(fresh->CompFilesBackColor, 0xFFFFFF);
            EXPECT_EQ(fresh->WindowPositions[1],
                      (std::array<std::int32_t, 5>{0, 100, 200, 300, 400}));
        } else {
            EXPECT_EQ(readFile(path), QByteArray(c.file));
        }
        if (c.check) c.check(*fresh);
        EXPECT_EQ(fresh->RoutineDepth, 0);
        EXPECT_EQ(fresh->FreeFile(), 1);
        EXPECT_TRUE(local.messageBox.scriptUsedUp());
    }
}

TEST_F(SettingsFileTest, ReaderTakesTheLowestFreeFileNumberAndGivesItBack) {
    // With #1 already held the reader takes #2, which the box's task names; afterwards FreeFile is
    // 2 because #1 is still held, until the test gives it back.
    cm->claimFileNumber(1);
    writeFile(iniPath(), "Number Seq=300\r\nEOF\r\n");
    tp.messageBox.answer(Ignore);

    cm->ReadIniFile();

    expectBoxes(tp.messageBox.shown(), {readerBox(6, "Overflow", 2)});
    EXPECT_EQ(cm->FreeFile(), 2);
    cm->releaseFileNumber(1);
}

// A missing file brings up File not found; no setting changes and no file is created.
TEST_F(SettingsFileTest, MissingFileIsReportedAndChangesNothing) {
    cm->AutoBackup = true;
    tp.messageBox.answer(Ignore);

    cm->ReadIniFile();

    expectBoxes(tp.messageBox.shown(), {readerBox(53, "File not found")});
    EXPECT_TRUE(cm->AutoBackup);
    EXPECT_TRUE(folderEntries().isEmpty());
    expectSettled();
}

TEST_F(SettingsFileTest, FileSavedWithOtherLetterCaseIsRead) {
    // Only a lower-case file exists, and the reader still finds and reads it.
    writeFile(cm->DocumentsFolder + "/qzn.ini", "Organ Series=3\r\nEOF\r\n");

    cm->ReadIniFile();

    EXPECT_EQ(cm->OrganSeriesSetting, 3);
    expectSettled();
}

// The reset writes over qzn.ini instead of creating a second QZN.ini beside it.
TEST_F(SettingsFileTest, ResetReplacesAFileSavedWithOtherLetterCaseUnderItsOwnName) {
    const QString lower = cm->DocumentsFolder + "/qzn.ini";
    writeFile(lower, "Auto Backup=True\r\nNo Such Key=1\r\nEOF\r\n");
    tp.messageBox.answer(Ok);

    cm->ReadIniFile();

    expectBoxes(tp.messageBox.shown(), {kConfigurationBox});
    EXPECT_EQ(folderEntries(), QStringList{"qzn.ini"});
    EXPECT_EQ(readFile(lower), defaultFile(false));
    expectSettled();
}

// Lowers the file size limit so that the next write past `bytes` fails as on a full disk.
class FileSizeLimit {
public:
    // The old limit is saved first so the destructor can put it back; SIGXFSZ is ignored so that
    // going past the limit makes the write fail with an error instead of stopping the process.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    // Undoes the constructor: the limit first, then the earlier signal handler.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST_F(SettingsFileTest, FailedWriteIsReportedAndLeavesTheOldFileAsItWas) {
    const QByteArray old = "Auto Backup=True\r\nEOF\r\n";
    // With and without a reset, a 64-byte limit makes the write fail; Retry shows the same box
    // again, Ignore gives up, and the old file stays as it was with nothing else in the folder.
    for (bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "with reset" : "without reset");
        // Cleared so the second pass checks only its own boxes.
        tp.messageBox.clear();
        writeFile(iniPath(), old);
        tp.messageBox.answerAll({Retry, Ignore});
        {
            // The limit lives only across the write, so reading the file back is not limited.
            FileSizeLimit limit(64);
            cm->WriteIniFile(reset);
        }
        // EFBIG has no run-time number of its own.
        const ShownBox box = writerBox(75, "Path/File access error");
        expectBoxes(tp.messageBox.shown(), {box, box});
        EXPECT_EQ(readFile(iniPath()), old);
        EXPECT_EQ(folderEntries(), QStringList{"QZN.ini"});
        expectSettled();
    }
}

TEST_F(SettingsFileTest, BadFileWhoseReplacementFailsStaysAsItWas) {
    // "maybe" is no Boolean, so the read-error box appears; Ok starts a reset whose write then
    // fails under the limit, shown with the writer at depth 2, and Ignore leaves the bad file
    // untouched.
    const QByteArray bad = "Auto Backup=maybe\r\nEOF\r\n";
    writeFile(iniPath(), bad);
    tp.messageBox.answerAll({Ok, Ignore});
    {
        FileSizeLimit limit(64);
        cm->ReadIniFile();
    }
    // The reader closed its file before the writer asked for a number: the writer has #1.
    expectBoxes(tp.messageBox.shown(), {kReadErrorBox, writerBox(75, "Path/File access error", 2)});
    EXPECT_EQ(readFile(iniPath()), bad);
    EXPECT_EQ(folderEntries(), QStringList{"QZN.ini"});
    expectSettled();
}

TEST_F(SettingsFileTest, WriteIntoAMissingFolderIsReported) {
    // With the folder gone the writer reports Path not found and does not create it.
    cm->DocumentsFolder = tp.home() + "/gone";
    tp.messageBox.answer(Ignore);

    cm->WriteIniFile(true);

    expectBoxes(tp.messageBox.shown(), {writerBox(76, "Path not found")});
    EXPECT_FALSE(QDir(cm->DocumentsFolder).exists());
    expectSettled();
}

TEST_F(SettingsFileTest, WriteIntoAReadOnlyFolderIsReported) {
    const QByteArray old = "EOF\r\n";
    writeFile(iniPath(), old);
    // The folder is handed over so runUnprivileged can take away its write permission and have
    // that enforced; the permissions are put back before the checks.
    handToUnprivileged(cm->DocumentsFolder);
    runUnprivileged([&] {
        QFile::setPermissions(cm->DocumentsFolder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        tp.messageBox.answer(Ignore);

        cm->WriteIniFile(false);

        QFile::setPermissions(cm->DocumentsFolder, QFileDevice::ReadOwner |
                                                       QFileDevice::WriteOwner |
                                                       QFileDevice::ExeOwner);
        expectBoxes(tp.messageBox.shown(), {writerBox(70, "Permission denied")});
        EXPECT_EQ(readFile(iniPath()), old);
        expectSettled();
    });
}

// The reset calls FileExists on the settings file, which traces at level 2 with the path checked
// and its result. The log stays open after the writer returns, so a later trace line lands after
// EXIT. The empty last element comes from splitting after the final CR LF.
TEST_F(SettingsFileTest, ResetInDebugModeTracesItsExistenceTestAndKeepsTheLogOpen) {
    const QString logPath = tp.home() + "/QZN_ErrorLog.txt";
    cm->DebugMode = true;
    ASSERT_TRUE(cm->openTraceLog(logPath));
    writeFile(iniPath(), "old");

    cm->WriteIniFile(true);
    cm->trace("after");

    const QStringList lines = QString::fromLatin1(readFile(logPath)).split("\r\n");
    const QStringList expected = {
        "261214.090507- |CodeModule.WriteIniFile - ENTER",
        "261214.090507- ||CodeModule.FileExists - ENTER",
        "Checking \"" + iniPath() + "\"",
        "Result = TRUE",
        "261214.090507- ||CodeModule.FileExists - EXIT",
        "261214.090507- |CodeModule.WriteIniFile - EXIT",
        "after",
        "",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(readFile(iniPath()), defaultFile(false));
    expectSettled();
}

}  // namespace
}  // namespace qzn::test
