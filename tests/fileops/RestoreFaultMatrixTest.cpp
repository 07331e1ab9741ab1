#include <cerrno>
#include <ostream>

#include "fileops/RestoreFixture.h"
#include "support/FaultMatrix.h"

namespace qzn::test::restore_fault_matrix {
namespace {

using Op = FaultyFileSystem::Op;
using matrix::Answering;
using matrix::ArmedFileSystem;
using matrix::callRow;
using matrix::CopyCall;

struct File {
    const char* name;
    bool onStick;          // a file of the stick on its way to the bin; else one of the backup
    const char* placedAs;  // its name where it goes
};

// The stick's two files go to the bin; the backup's preset, MP3 and other file come in.
const File kFiles[] = {
    {"SUPSET07.LPG", true, "SUPSET07.LPG"}, {"old.txt", true, "old.txt"},
    {"Alpha.SPG", false, "SUPSET01.LPG"},   {"big.mp3", false, "big.mp3"},
    {"notes.txt", false, "notes.txt"},
};

// A call of one file's move that can fail, and the files whose cases fail it: the check of
// a backup file before the stick is touched, its copy's calls, the placing under its final
// name, and the removal of a stick file from the stick once it is in the bin.
struct Row {
    matrix::CallRow<> call;
    bool forStickFiles = true;
    bool forBackupFiles = true;
    // The check, which opens a backup file once before its copy opens it again, and whose
    // failure asks nothing.
    bool theCheck = false;

    bool isFor(const File& file) const { return file.onStick ? forStickFiles : forBackupFiles; }
};

const Row kRows[] = {
    {.call = {CopyCall::SourceOpen, "CheckOpen"}, .forStickFiles = false, .theCheck = true},
    {.call = callRow(CopyCall::SourceOpen)},
    {.call = callRow(CopyCall::TemporaryCreate)},
    {.call = callRow(CopyCall::Write)},
    {.call = callRow(CopyCall::WriteOut)},
    {.call = callRow(CopyCall::Placement)},
    {.call = callRow(CopyCall::Removal), .forBackupFiles = false},
};

void armFor(ArmedFileSystem& fs, const Row& row, const File& file) {
    row.call.armOn(fs);
    fs.armAtOpen = !file.onStick && !row.theCheck ? 2 : 1;
}

struct MatrixCase {
    int file;
    Row row;
    Answering answering;  // the check asks nothing: its cases carry Ok, the notice's button

    bool debug() const { return answering.debug(); }
};

std::string caseName(const MatrixCase& c) {
    QString file = QString::fromLatin1(kFiles[c.file].name);
    file.remove('.');
    const std::string answer = c.row.theCheck
                                   ? std::string("NoBox") + (c.debug() ? "_Debug" : "_Shipped")
                                   : c.answering.name();
    return file.toStdString() + "_" + c.row.call.name + "_" + answer;
}
void PrintTo(const MatrixCase& c, std::ostream* os) { *os << caseName(c); }

std::vector<MatrixCase> allCases() {
    std::vector<MatrixCase> cases;
    for (int file = 0; file < int(std::size(kFiles)); ++file)
        for (const Row& row : kRows) {
            if (!row.isFor(kFiles[file])) continue;
            if (row.theCheck) {
                for (matrix::Mode mode : {matrix::Mode::Debug, matrix::Mode::Shipped})
                    cases.push_back({file, row, {MsgAnswerCode::Ok, mode}});
                continue;
            }
            for (const Answering& a : matrix::everyAnswering()) cases.push_back({file, row, a});
        }
    return cases;
}

class RestoreFaultMatrix : public RestoreWindow, public ::testing::WithParamInterface<MatrixCase> {
protected:
    ArmedFileSystem fs;

    void SetUp() override {
        RestoreWindow::SetUp();
        fs.failAlways(Op::CopyRange, EXDEV);
        fs.failedWriteOutLosesData = true;
        w->CopyFileSystem = &fs;
        cm->DebugMode = GetParam().debug();
        plugWithBackup({{"Alpha.SPG", organBytes("S", "Alpha")},
                        {"big.mp3", QByteArray(300000, 'm')},
                        {"notes.txt", "notes"}},
                       {{"SUPSET07.LPG", organBytes("S", "Old Seven")}, {"old.txt", "old"}});
    }
};

TEST_P(RestoreFaultMatrix, EveryFileStaysWholeOnTheStickInTheBackupOrInTheBin) {
    const MatrixCase& c = GetParam();
    const File& file = kFiles[c.file];
    const QString folder = file.onStick ? "QUORIN" : QFileInfo(backupFolder()).fileName();
    fs.sourceSuffix = (folder + "/" + file.name).toUtf8();
    fs.finalName = QByteArray(file.placedAs);
    armFor(fs, c.row, file);

    tp.messageBox.answer(Yes);
    if (c.row.theCheck)
        tp.messageBox.answer(Ok);
    else
        tp.messageBox.answer(c.answering.answer);
    // Ignore goes on and ends with one notice of what was kept or not restored.
    if (c.answering.answer == MsgAnswerCode::Ignore) tp.messageBox.answer(Ok);
    clickRow(kRestoreButton);

    EXPECT_EQ(fs.failuresDone(), 1);
    EXPECT_TRUE(tp.messageBox.scriptUsedUp());
    EXPECT_EQ(tp.process.ended, c.answering.endsProgram());
    EXPECT_FALSE(cm->busy());
    expectNothingLost();
    if (c.row.theCheck) {
        EXPECT_EQ(stateOf(organFolder), stick);
        EXPECT_TRUE(stateOf(bin()).isEmpty());
    }
    if (c.answering.answer == MsgAnswerCode::Retry) {
        EXPECT_EQ(stateOf(organFolder),
                  (QMap<QString, QByteArray>{{"SUPSET01.LPG", backup["Alpha.SPG"]},
                                             {"big.mp3", backup["big.mp3"]},
                                             {"notes.txt", backup["notes.txt"]}}));
        EXPECT_EQ(stateOf(bin()), stick);
    }
}

INSTANTIATE_TEST_SUITE_P(EachFileCallAnswer, RestoreFaultMatrix, ::testing::ValuesIn(allCases()),
                         [](const auto& info) { return caseName(info.param); });

// The stick pulled at each phase of the run: one notice, nothing written after it, and
// every file whole somewhere.
enum class Phase { Question, Check, BinMove, Write, ClashQuestion, LastPlacement };

const char* nameOf(Phase p) {
    switch (p) {
        case Phase::Question:
            return "Question";
        case Phase::Check:
            return "Check";
        case Phase::BinMove:
            return "BinMove";
        case Phase::Write:
            return "Write";
        case Phase::ClashQuestion:
            return "ClashQuestion";
        case Phase::LastPlacement:
            return "LastPlacement";
    }
    return "";
}

class PullingFileSystem : public ArmedFileSystem {
public:
    QByteArray pullAtPlacementOf;
    std::function<void()> pull;
    int renameNoReplace(int fromFolder, const char* from, int toFolder, const char* to) override {
        if (!pullAtPlacementOf.isEmpty() && QByteArray(to) == pullAtPlacementOf) {
            pullAtPlacementOf.clear();
            pull();
            errno = ENODEV;
            return -1;
        }
        return ArmedFileSystem::renameNoReplace(fromFolder, from, toFolder, to);
    }
};

class RestoreStickPulled : public RestoreWindow, public ::testing::WithParamInterface<Phase> {};

TEST_P(RestoreStickPulled, OneNoticeAndNothingWrittenAfterIt) {
    const Phase phase = GetParam();
    PullingFileSystem fs;
    w->CopyFileSystem = &fs;
    // The backup's own SUPSET01.LPG meets the restored one: "FILE ALREADY EXISTS".
    plugWithBackup({{"Alpha.SPG", organBytes("S", "Alpha")},
                    {"big.mp3", QByteArray(300000, 'm')},
                    {"SUPSET01.LPG", organBytes("S", "Stray")}},
                   {{"SUPSET07.LPG", organBytes("S", "Old Seven")}, {"old.txt", "old"}});
    QMap<QString, QByteArray> atPull;
    bool pulled = false;
    const auto pull = [&] {
        if (pulled) return;
        pulled = true;
        atPull = stateOf(organFolder);
        drives.unplug(letter);
    };
    fs.pull = pull;
    fs.atSourceOpen = [&] {
        pull();
        return ENODEV;
    };
    const QString bk = QFileInfo(backupFolder()).fileName();
    switch (phase) {
        case Phase::Question:
            tp.messageBox.answer([&] {
                pull();
                return Yes;
            });
            break;
        case Phase::Check:
            fs.sourceSuffix = (bk + "/big.mp3").toUtf8();
            break;
        case Phase::BinMove:
            fs.sourceSuffix = "QUORIN/old.txt";
            break;
        case Phase::Write:
            fs.sourceSuffix = (bk + "/big.mp3").toUtf8();
            fs.armAtOpen = 2;
            break;
        case Phase::ClashQuestion:
            break;
        case Phase::LastPlacement:
            fs.pullAtPlacementOf = "SUPSET02.LPG";
            break;
    }
    if (phase != Phase::Question) tp.messageBox.answer(Yes);
    if (phase == Phase::ClashQuestion)
        tp.messageBox.answer([&] {
            pull();
            return Yes;
        });
    else if (phase == Phase::LastPlacement)
        tp.messageBox.answer(Yes);
    tp.messageBox.answer(Ok);
    clickRow(kRestoreButton);

    ASSERT_TRUE(pulled) << boxTitles().join(", ").toStdString();
    EXPECT_TRUE(tp.messageBox.scriptUsedUp()) << boxTitles().join(", ").toStdString();
    EXPECT_EQ(boxTitles().back(), "THUMBDRIVE REMOVED");
    EXPECT_EQ(boxTitles().count("THUMBDRIVE REMOVED"), 1);
    QMap<QString, QByteArray> after = stateOf(organFolder);
    for (const QString& name : atPull.keys())
        if (isCopyTemporaryName(name)) atPull.remove(name);
    EXPECT_EQ(after, atPull);
    expectNothingLost();
    EXPECT_FALSE(cm->busy());
}

INSTANTIATE_TEST_SUITE_P(EachPhase, RestoreStickPulled,
                         ::testing::Values(Phase::Question, Phase::Check, Phase::BinMove,
                                           Phase::Write, Phase::ClashQuestion,
                                           Phase::LastPlacement),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

}  // namespace
}  // namespace qzn::test::restore_fault_matrix
