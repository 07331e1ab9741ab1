#include <cerrno>
#include <ostream>

#include "fileops/BackupRowFixture.h"
#include "platform/MessageBox.h"
#include "support/FaultMatrix.h"

namespace qzn::test::backup_fault_matrix {
namespace {

using Op = FaultyFileSystem::Op;
using matrix::Answering;
using matrix::CopyCall;

// The calls of one file's copy that can fail, and the folder steps of the commands.
enum class Call { SourceOpen, TemporaryCreate, Write, WriteOut, Placement, MakeFolder, Swap };

const char* nameOf(Call c) {
    switch (c) {
        case Call::SourceOpen:
            return "SourceOpen";
        case Call::TemporaryCreate:
            return "TemporaryCreate";
        case Call::Write:
            return "Write";
        case Call::WriteOut:
            return "WriteOut";
        case Call::Placement:
            return "Placement";
        case Call::MakeFolder:
            return "MakeFolder";
        case Call::Swap:
            return "Swap";
    }
    return "";
}

// Fails one call of the chosen kind: a file's own calls once its source is opened, the
// placing of its final name, the making of a folder, or the swap of the new backup.
class ArmedFileSystem : public matrix::ArmedFileSystem {
public:
    Call folderCall = Call::Write;  // MakeFolder or Swap: a step of the whole command

    int renameNoReplace(int fromFolder, const char* from, int toFolder, const char* to) override {
        if (folderCall == Call::Swap && !ownFailures() &&
            QByteArray(to).endsWith("ORGAN1 - 1A2B3C4D"))
            return failOwn();
        return matrix::ArmedFileSystem::renameNoReplace(fromFolder, from, toFolder, to);
    }
    int mkdirAt(int folder, const char* path, mode_t mode) override {
        if (folderCall == Call::MakeFolder && !ownFailures()) return failOwn(EACCES);
        return matrix::ArmedFileSystem::mkdirAt(folder, path, mode);
    }
};

void armFor(ArmedFileSystem& fs, Call call) {
    switch (call) {
        case Call::SourceOpen:
            fs.call = CopyCall::SourceOpen;
            break;
        case Call::TemporaryCreate:
            fs.call = CopyCall::TemporaryCreate;
            break;
        case Call::Write:
            fs.call = CopyCall::Write;
            break;
        case Call::WriteOut:
            fs.call = CopyCall::WriteOut;
            break;
        case Call::Placement:
            fs.call = CopyCall::Placement;
            break;
        case Call::MakeFolder:
        case Call::Swap:
            fs.folderCall = call;
            break;
    }
}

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

struct MatrixCase {
    Command command;
    Call call;
    int file;
    Answering answering;
};

std::string caseName(const MatrixCase& c) {
    return std::string(nameOf(c.command)) + "_" + nameOf(c.call) + "_File" +
           std::to_string(c.file + 1) + "_" + c.answering.name();
}
void PrintTo(const MatrixCase& c, std::ostream* os) { *os << caseName(c); }

std::vector<MatrixCase> allCases() {
    std::vector<MatrixCase> cases;
    for (Command command :
         {Command::Update, Command::AddAll, Command::Presets, Command::Recordings})
        for (Call call : {Call::SourceOpen, Call::TemporaryCreate, Call::Write, Call::WriteOut,
                          Call::Placement, Call::MakeFolder, Call::Swap}) {
            const bool folderCall = call == Call::MakeFolder || call == Call::Swap;
            if (call == Call::Swap && command != Command::Update) continue;
            if (call == Call::MakeFolder && command != Command::Update &&
                command != Command::AddAll)
                continue;
            QList<int> files = filesOf(command);
            // The write-out and the folder steps are one call for the whole run.
            if (call == Call::WriteOut || folderCall) files = {files.front()};
            for (int file : files)
                for (const Answering& answering : matrix::everyAnswering())
                    cases.push_back({command, call, file, answering});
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
    armFor(fs, c.call);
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
    const bool backupMade = c.command == Command::Update ||
                            (c.command == Command::AddAll &&
                             (c.call != Call::MakeFolder || answer == MsgAnswerCode::Retry));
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
    const bool folderFailed = c.call == Call::MakeFolder && answer != MsgAnswerCode::Retry;
    for (int i : filesOf(c.command)) {
        bool kept = !folderFailed;
        if (answer == MsgAnswerCode::Ignore) kept = kept && i != c.file && c.call != Call::WriteOut;
        // Abort leaves the run where it stood: only the copies placed before the failing
        // placement have their names.
        if (answer == MsgAnswerCode::Abort) kept = c.call == Call::Placement && i < c.file;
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
