#include <algorithm>
#include <cerrno>
#include <ostream>

#include "fileops/BackupRowFixture.h"
#include "platform/desktop/MessageBox.h"
#include "support/FaultMatrix.h"

namespace qzn::test::backup_fault_matrix {
namespace {

using Op = FaultyFileSystem::Op;
using matrix::Answering;
using matrix::callRow;
using matrix::CopyCall;

// Fails, besides a file's own calls, a folder step of the whole command: the making of a
// folder, or the swap of the new backup into place.
class ArmedFileSystem : public matrix::ArmedFileSystem {
public:
    bool failMakeFolder = false;
    bool failSwap = false;

    int renameNoReplace(int fromFolder, const char* from, int toFolder, const char* to) override {
        if (failSwap && !ownFailures() && QByteArray(to).endsWith("ORGAN1 - 1A2B3C4D"))
            return failOwn();
        return matrix::ArmedFileSystem::renameNoReplace(fromFolder, from, toFolder, to);
    }
    int mkdirAt(int folder, const char* path, mode_t mode) override {
        if (failMakeFolder && !ownFailures()) return failOwn(EACCES);
        return matrix::ArmedFileSystem::mkdirAt(folder, path, mode);
    }
};

enum class Command { Update = 0, AddAll = 2, Presets = 3, Recordings = 4 };

const char* nameOf(Command c) {
    switch (c) {
        case Command::Update:
            return "Update";
        case Command::AddAll:
            return "AddAll";
        case Command::Presets:
            return "Presets";
        case Command::Recordings:
            return "Recordings";
    }
    return "";
}

// The stick: a preset of series A, a preset of S large enough for two reads, a recording.
const QStringList kStickNames = {"APSET001.LPG", "SUPSET02.LPG", "SUSONG01.LMR"};

// The files each command copies (indexes into kStickNames) and the names they get.
QList<int> filesOf(Command c) {
    if (c == Command::Presets) return {0, 1};
    if (c == Command::Recordings) return {2};
    return {0, 1, 2};
}
QString finalNameOf(Command c, int file) {
    const char* update[] = {"Bass_#001.APG", "Pad_#02.SPG", "Song_#01.SMR"};
    const char* current[] = {"Bass.APG", "Pad.SPG", "Song.SMR"};
    return QString::fromLatin1(c == Command::Update ? update[file] : current[file]);
}

// A call that can fail under a command, and the commands and files whose cases fail it.
struct Row {
    matrix::CallRow<ArmedFileSystem> call;
    // One call for the whole run, failed at the first file: the write-out and the folder steps.
    bool wholeRun = false;
    // The commands that make the call; none listed: every command.
    std::vector<Command> onlyFor = {};
    // The folder the run copies into is not made.
    bool folderMissing = false;
};

const Row kRows[] = {
    {.call = callRow<ArmedFileSystem>(CopyCall::SourceOpen)},
    {.call = callRow<ArmedFileSystem>(CopyCall::TemporaryCreate)},
    {.call = callRow<ArmedFileSystem>(CopyCall::Write)},
    {.call = callRow<ArmedFileSystem>(CopyCall::WriteOut), .wholeRun = true},
    {.call = callRow<ArmedFileSystem>(CopyCall::Placement)},
    {.call = {CopyCall::None, "MakeFolder", [](ArmedFileSystem& fs) { fs.failMakeFolder = true; }},
     .wholeRun = true,
     .onlyFor = {Command::Update, Command::AddAll},
     .folderMissing = true},
    {.call = {CopyCall::None, "Swap", [](ArmedFileSystem& fs) { fs.failSwap = true; }},
     .wholeRun = true,
     .onlyFor = {Command::Update}},
};

bool makes(const Row& row, Command command) {
    return row.onlyFor.empty() ||
           std::find(row.onlyFor.begin(), row.onlyFor.end(), command) != row.onlyFor.end();
}

struct MatrixCase {
    Command command;
    Row row;
    int file;
    Answering answering;
};

std::string caseName(const MatrixCase& c) {
    return std::string(nameOf(c.command)) + "_" + c.row.call.name + "_File" +
           std::to_string(c.file + 1) + "_" + c.answering.name();
}
void PrintTo(const MatrixCase& c, std::ostream* os) { *os << caseName(c); }

std::vector<MatrixCase> allCases() {
    std::vector<MatrixCase> cases;
    for (Command command :
         {Command::Update, Command::AddAll, Command::Presets, Command::Recordings})
        for (const Row& row : kRows) {
            if (!makes(row, command)) continue;
            QList<int> files = filesOf(command);
            if (row.wholeRun) files = {files.front()};
            for (int file : files)
                for (const Answering& answering : matrix::everyAnswering())
                    cases.push_back({command, row, file, answering});
        }
    return cases;
}

class BackupFaultMatrix : public BackupRowWindow, public ::testing::WithParamInterface<MatrixCase> {
protected:
    ArmedFileSystem fs;
    QMap<QString, QByteArray> stick;

    void SetUp() override {
        BackupRowWindow::SetUp();
        fs.failAlways(Op::CopyRange, EXDEV);
        fs.failedWriteOutLosesData = true;
        w->CopyFileSystem = &fs;
        cm->DebugMode = GetParam().answering.debug();
        stick = {{"APSET001.LPG", organBytes("A", "Bass")},
                 {"SUPSET02.LPG", organBytes("S", "Pad", QByteArray(300000, 'p'))},
                 {"SUSONG01.LMR", organBytes("S", "Song")}};
        if (GetParam().command == Command::Update) {
            writeFile(backupFolder() + "/old.txt", "last week's");
            writeFile(backupFolder() + "/Pad_#02.SPG", "last week's pad");
        }
        plugStick(stick);
    }
    QString targetOf(Command c) const {
        if (c == Command::Presets) return presetPool();
        if (c == Command::Recordings) return musicRecordings();
        return backupFolder();
    }
};

TEST_P(BackupFaultMatrix, EveryFileStaysWholeOnTheStickOrInTheBackup) {
    const MatrixCase& c = GetParam();
    const int answer = c.answering.answer;
    fs.sourceSuffix = "/" + kStickNames[c.file].toLatin1();
    fs.finalName = finalNameOf(c.command, c.file).toLatin1();
    c.row.call.armOn(fs);
    const QString target = targetOf(c.command);
    const auto targetBefore = stateOf(target);
    const auto stickBefore = stateOf(organFolder);

    if (c.command == Command::Update) tp.messageBox.answer(Yes);
    if (c.command == Command::Presets || c.command == Command::Recordings) tp.messageBox.answer(Ok);
    // What the computer holds while the error box is open is all the shipped program's
    // Abort leaves.
    QMap<QString, QByteArray> atTheBox;
    tp.messageBox.answer([&] {
        atTheBox = stateOf(target);
        return answer;
    });
    if (answer == MsgAnswerCode::Ignore) tp.messageBox.answer(Ok);
    clickRow(static_cast<int>(c.command));

    EXPECT_EQ(fs.failuresDone(), 1);
    EXPECT_EQ(tp.process.ended, c.answering.endsProgram());
    EXPECT_TRUE(tp.messageBox.scriptUsedUp());
    EXPECT_FALSE(cm->busy());
    // Nothing is ever written to the stick.
    EXPECT_EQ(stateOf(organFolder), stickBefore);
    // No staging or retired folder and no copy temporary is left behind.
    const bool backupMade =
        c.command == Command::Update ||
        (c.command == Command::AddAll && (!c.row.folderMissing || answer == MsgAnswerCode::Retry));
    EXPECT_EQ(namesIn(documents()).filter("ORGAN1"),
              backupMade ? QStringList{"ORGAN1 - 1A2B3C4D"} : QStringList{});
    EXPECT_EQ(matrix::copyTemporariesIn(target), QStringList{});

    if (c.command == Command::Update) {
        // The old backup stands until every copy is made; then the new one replaces it and
        // the old files are in the trash.
        EXPECT_EQ(atTheBox, targetBefore);
        if (answer == MsgAnswerCode::Retry) {
            QMap<QString, QByteArray> fresh;
            for (int i : filesOf(c.command))
                fresh.insert(finalNameOf(c.command, i), stick[kStickNames[i]]);
            EXPECT_EQ(stateOf(target), fresh);
            EXPECT_EQ(tp.trash.moved.size(), 2u);
            EXPECT_EQ(readFile(tp.trash.folder + "/files/old.txt"), "last week's");
        } else {
            EXPECT_EQ(stateOf(target), targetBefore);
            EXPECT_TRUE(tp.trash.moved.empty());
        }
        return;
    }
    // The other commands keep every whole copy made, under its final name.
    QMap<QString, QByteArray> expected = targetBefore;
    const bool folderFailed = c.row.folderMissing && answer != MsgAnswerCode::Retry;
    for (int i : filesOf(c.command)) {
        bool kept = !folderFailed;
        if (answer == MsgAnswerCode::Ignore) kept = kept && i != c.file && !c.row.wholeRun;
        // Abort leaves the run where it stood: only the copies placed before the failing
        // placement have their names.
        if (answer == MsgAnswerCode::Abort)
            kept = c.row.call.call == CopyCall::Placement && i < c.file;
        if (kept) expected.insert(finalNameOf(c.command, i), stick[kStickNames[i]]);
    }
    EXPECT_EQ(stateOf(target), expected);
}

INSTANTIATE_TEST_SUITE_P(EachCommandCallFileAnswer, BackupFaultMatrix,
                         ::testing::ValuesIn(allCases()),
                         [](const auto& info) { return caseName(info.param); });

// The stick pulled while a file is read: one notice, the copies already whole are kept, and
// Update leaves the old backup as it was.
class BackupStickPulled : public BackupRowWindow,
                          public ::testing::WithParamInterface<std::tuple<Command, int>> {};

TEST_P(BackupStickPulled, OneNoticeAndNothingLost) {
    const auto [command, file] = GetParam();
    ArmedFileSystem fs;
    w->CopyFileSystem = &fs;
    const QMap<QString, QByteArray> stick = {{"APSET001.LPG", organBytes("A", "Bass")},
                                             {"SUPSET02.LPG", organBytes("S", "Pad")},
                                             {"SUSONG01.LMR", organBytes("S", "Song")}};
    if (command == Command::Update) writeFile(backupFolder() + "/old.txt", "last week's");
    const QChar l = plugStick(stick);
    fs.sourceSuffix = "/" + kStickNames[file].toLatin1();
    fs.atSourceOpen = [&] {
        drives.unplug(l);
        return ENODEV;
    };
    const QString target = command == Command::Presets      ? presetPool()
                           : command == Command::Recordings ? musicRecordings()
                                                            : backupFolder();
    const auto before = stateOf(target);
    if (command == Command::Update) tp.messageBox.answer(Yes);
    if (command == Command::Presets || command == Command::Recordings) tp.messageBox.answer(Ok);
    tp.messageBox.answer(Ok);
    clickRow(static_cast<int>(command));

    EXPECT_EQ(boxTitles().back(), "THUMBDRIVE REMOVED");
    EXPECT_EQ(stateOf(organFolder), stick);
    QMap<QString, QByteArray> expected = before;
    if (command != Command::Update)
        for (int i : filesOf(command))
            if (i < file) expected.insert(finalNameOf(command, i), stick[kStickNames[i]]);
    EXPECT_EQ(stateOf(target), expected);
    EXPECT_EQ(namesIn(documents()).filter("ORGAN1").size(),
              command == Command::Update || command == Command::AddAll ? 1 : 0);
    EXPECT_FALSE(cm->busy());
}

// Each file each command copies, pulled as that file is opened.
std::vector<std::tuple<Command, int>> pulledCases() {
    std::vector<std::tuple<Command, int>> cases;
    for (Command command :
         {Command::Update, Command::AddAll, Command::Presets, Command::Recordings})
        for (int file : filesOf(command)) cases.emplace_back(command, file);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EachCommandEachFile, BackupStickPulled, ::testing::ValuesIn(pulledCases()),
                         [](const auto& info) {
                             return std::string(nameOf(std::get<0>(info.param))) + "_File" +
                                    std::to_string(std::get<1>(info.param) + 1);
                         });

}  // namespace
}  // namespace qzn::test::backup_fault_matrix
