#include <QTimer>
#include <cerrno>
#include <ostream>

#include "fileops/DeleteFixture.h"
#include "support/FaultMatrix.h"

namespace qzn::test::delete_fault_matrix {
namespace {

using Op = FaultyFileSystem::Op;
using matrix::Answering;
using matrix::callRow;
using matrix::CopyCall;

// Fails, besides a file's own calls once its source is opened and its placement told by its
// name, the delete's own steps: a write-out by its order, the folder's flush and the bin's
// names by the write-out they follow, and the removal of the chosen file from the stick.
class ArmedFileSystem : public matrix::ArmedFileSystem {
public:
    QByteArray fileName;
    int failFolderFlushAfterWriteOut = 0;  // 1 or 2: the flush that follows that write-out
    bool failBinNamesRead = false;
    bool failSourceRemoval = false;
    std::function<void(int)> onWriteOut;  // with the 1-based number of the write-out

    void choose(const QByteArray& name) {
        fileName = name;
        sourceSuffix = "/QUORIN/" + name;
        finalName = name;
    }

    int unlinkAt(int folder, const char* path, int flags) override {
        if (failSourceRemoval && ownFailures() == 0 &&
            QByteArray(path).endsWith("/QUORIN/" + fileName))
            return failOwn();
        return matrix::ArmedFileSystem::unlinkAt(folder, path, flags);
    }
    int syncFileSystem(int fd) override {
        if (onWriteOut) onWriteOut(calls(Op::SyncFileSystem) + 1);
        return matrix::ArmedFileSystem::syncFileSystem(fd);
    }
    int fsync(int fd) override {
        if (failFolderFlushAfterWriteOut && ownFailures() == 0 &&
            calls(Op::SyncFileSystem) == failFolderFlushAfterWriteOut)
            return failOwn();
        return matrix::ArmedFileSystem::fsync(fd);
    }
    int listFolder(int folder, QList<QByteArray>& names) override {
        if (failBinNamesRead && ownFailures() == 0 && calls(Op::SyncFileSystem) >= 1)
            return failOwn();
        return matrix::ArmedFileSystem::listFolder(folder, names);
    }
};

// What stays on the stick when the box's failure is passed over.
enum class Kept { TheFile, EveryFile, Nothing };

// A call of a move into the own bin that can fail under it. The bin's file system and folder
// are written out once for the copies' data, when the bin's names are read as well, and once
// for their names, and the stick's once at the end, each for the whole run.
struct Row {
    matrix::CallRow<ArmedFileSystem> call;
    // One call for the whole run: its cases fail it at the first file.
    bool wholeRun = false;
    Kept ignoreKeeps = Kept::TheFile;
    // The copies were placed in the bin before the call failed, and stay there.
    bool copiesStayInTheBin = false;
};

matrix::CallRow<ArmedFileSystem> writeOut(const char* name, int n) {
    return {CopyCall::None, name,
            [n](ArmedFileSystem& fs) { fs.failNth(Op::SyncFileSystem, n, EIO); }};
}
matrix::CallRow<ArmedFileSystem> folderFlush(const char* name, int afterWriteOut) {
    return {CopyCall::None, name, [afterWriteOut](ArmedFileSystem& fs) {
                fs.failFolderFlushAfterWriteOut = afterWriteOut;
            }};
}

const Row kRows[] = {
    {.call = callRow<ArmedFileSystem>(CopyCall::SourceOpen)},
    {.call = callRow<ArmedFileSystem>(CopyCall::TemporaryCreate)},
    {.call = callRow<ArmedFileSystem>(CopyCall::Write)},
    {.call = writeOut("DataWriteOut", 1), .wholeRun = true, .ignoreKeeps = Kept::EveryFile},
    {.call = folderFlush("DataFolderFlush", 1), .wholeRun = true, .ignoreKeeps = Kept::EveryFile},
    {.call = {CopyCall::None, "BinNamesRead",
              [](ArmedFileSystem& fs) { fs.failBinNamesRead = true; }},
     .wholeRun = true,
     .ignoreKeeps = Kept::EveryFile},
    {.call = callRow<ArmedFileSystem>(CopyCall::Placement)},
    {.call = writeOut("NameWriteOut", 2),
     .wholeRun = true,
     .ignoreKeeps = Kept::EveryFile,
     .copiesStayInTheBin = true},
    {.call = folderFlush("NameFolderFlush", 2),
     .wholeRun = true,
     .ignoreKeeps = Kept::EveryFile,
     .copiesStayInTheBin = true},
    // The original's removal from the stick once its copy is placed: told by its path alone,
    // it fails as a fault of the disk (the shared removal fails as a busy file).
    {.call = {CopyCall::None, "SourceRemoval",
              [](ArmedFileSystem& fs) { fs.failSourceRemoval = true; }},
     .copiesStayInTheBin = true},
    {.call = writeOut("StickWriteOut", 3), .wholeRun = true, .ignoreKeeps = Kept::Nothing},
};

const QStringList kNames = {"A.LPG", "B.LPG", "C.LPG"};

QMap<QString, QByteArray> originals() {
    return {{"A.LPG", "first file"}, {"B.LPG", QByteArray(300000, 'b')}, {"C.LPG", "third file"}};
}

struct MatrixCase {
    Row row;
    int file;  // 0-based
    Answering answering;
};

std::string caseName(const MatrixCase& c) {
    return std::string(c.row.call.name) + "_File" + std::to_string(c.file + 1) + "_" +
           c.answering.name();
}

void PrintTo(const MatrixCase& c, std::ostream* os) { *os << caseName(c); }

std::vector<MatrixCase> allCases() {
    std::vector<MatrixCase> cases;
    for (const Row& row : kRows)
        for (int file = 0; file < (row.wholeRun ? 1 : 3); ++file)
            for (const Answering& answering : matrix::everyAnswering())
                cases.push_back({row, file, answering});
    return cases;
}

class DeleteFaultBase : public DeleteWindow {
protected:
    ArmedFileSystem fs;

    void SetUp() override {
        DeleteWindow::SetUp();
        // The stick is another file system than the computer's: the data goes by read and
        // write, and a failed write-out loses what it could not write.
        fs.failAlways(Op::CopyRange, EXDEV);
        fs.failedWriteOutLosesData = true;
        w->CopyFileSystem = &fs;
        stickFiles(originals());
    }
    void deleteAll() {
        select(w->flbUSB, kNames);
        fileDelete();
    }
    // Every file exists whole on the stick (or where the stick went) or in the bin. Copies
    // staged in the bin may wait there as temporaries while a box is open; a leftover of a
    // program that ended then goes at the next move into the bin.
    void expectNothingLost(const QString& stick, bool temporariesAllowed = false) {
        EXPECT_EQ(matrix::lostOriginals(originals(), {{stick}, {recycleBin(), true}}),
                  QStringList{});
        if (temporariesAllowed) return;
        EXPECT_EQ(matrix::copyTemporariesIn(recycleBin()), QStringList{});
    }
    // The names of the originals still on the stick, and of those whose copy is in the bin.
    QStringList leftOnStick(const QString& stick) const {
        QStringList left;
        for (const QString& n : kNames)
            if (QFileInfo::exists(stick + "/" + n)) left << n;
        return left;
    }
};

class DeleteFaultMatrix : public DeleteFaultBase,
                          public ::testing::WithParamInterface<MatrixCase> {};

TEST_P(DeleteFaultMatrix, EveryFileStaysOnTheStickOrInTheBinAndOnlyMovedOnesLeave) {
    const MatrixCase& c = GetParam();
    const int answer = c.answering.answer;
    cm->DebugMode = c.answering.debug();
    fs.choose(kNames[c.file].toLatin1());
    c.row.call.armOn(fs);
    // What the disk holds while the error box is open: all the shipped program's Abort leaves.
    bool keptWhileAsking = false;
    tp.messageBox.answer(MsgAnswerCode::Yes);
    tp.messageBox.answer([&] {
        expectNothingLost(usbFolder, true);
        keptWhileAsking = true;
        return answer;
    });
    QStringList kept;
    if (answer == MsgAnswerCode::Ignore) {
        if (c.row.ignoreKeeps == Kept::EveryFile)
            kept = kNames;
        else if (c.row.ignoreKeeps == Kept::TheFile)
            kept = {kNames[c.file]};
        if (!kept.isEmpty()) tp.messageBox.answer(MsgAnswerCode::Ok);
    }

    deleteAll();

    EXPECT_TRUE(keptWhileAsking);
    EXPECT_EQ(fs.failuresDone(), 1);
    const bool ended = c.answering.endsProgram();
    EXPECT_EQ(tp.process.ended, ended);
    expectNothingLost(usbFolder, ended);
    if (ended) return;
    EXPECT_TRUE(tp.messageBox.scriptUsedUp());
    EXPECT_FALSE(cm->busy());
    if (answer == MsgAnswerCode::Abort) return;

    EXPECT_EQ(leftOnStick(usbFolder), kept);
    // A copy placed before its removal failed stays in the bin beside its original.
    QStringList expectedBin = kNames;
    if (!c.row.copiesStayInTheBin)
        for (const QString& n : kept) expectedBin.removeAll(n);
    EXPECT_EQ(inTheBin(), expectedBin);
    for (const QString& n : expectedBin)
        EXPECT_EQ(readFile(recycleBin() + "/" + n), originals().value(n));
    if (!kept.isEmpty()) {
        const ShownBox& notice = tp.messageBox.shown().back();
        EXPECT_EQ(notice.title, "DELETE FILE");
        EXPECT_TRUE(
            notice.text.startsWith(QString::number(kept.size()) + " files were NOT deleted"));
        for (const QString& n : kept) EXPECT_TRUE(notice.text.contains('"' + n + '"'));
    }
}

INSTANTIATE_TEST_SUITE_P(EachCallEachFileEachAnswer, DeleteFaultMatrix,
                         ::testing::ValuesIn(allCases()),
                         [](const auto& info) { return caseName(info.param); });

// ---- The stick pulled out while a delete runs ------------------------------------------

using DeleteStickPulled = DeleteFaultBase;

// Every file kept for the one reason, said once.
const QString kAllKeptFolderGone = QStringLiteral(
    "3 files were NOT deleted and are still where they were: their folder can no longer be "
    "reached.\r\r\"A.LPG\"\r\"B.LPG\"\r\"C.LPG\"");

TEST_F(DeleteStickPulled, BetweenTwoFilesKeepsEveryFileWithOneNotice) {
    const QString pulled = tp.home() + "/pulled";
    // The stick goes as the bar moves on to the second file.
    tp.messageBox.answerAll({MsgAnswerCode::Yes, MsgAnswerCode::Ok});
    bool pulledOut = false;
    QObject::connect(w->pbarMain, &QProgressBar::valueChanged, w.get(), [&](int value) {
        if (value == 2 && !pulledOut) pulledOut = QDir().rename(usbFolder, pulled);
    });

    deleteAll();

    EXPECT_EQ(boxTitles(), QStringList({"DELETE FILE", "DELETE FILE"}));
    EXPECT_EQ(tp.messageBox.shown()[1].text, kAllKeptFolderGone);
    EXPECT_EQ(leftOnStick(pulled), kNames);
    expectNothingLost(pulled);
    EXPECT_TRUE(inTheBin().isEmpty());
    EXPECT_FALSE(cm->busy());
}

TEST_F(DeleteStickPulled, AfterTheCopiesArePlacedKeepsTheOriginalsAndTheCopies) {
    const QString pulled = tp.home() + "/pulled";
    fs.onWriteOut = [&](int n) {
        if (n == 2) {
            EXPECT_TRUE(QDir().rename(usbFolder, pulled));
        }
    };
    tp.messageBox.answerAll({MsgAnswerCode::Yes, MsgAnswerCode::Ok});

    deleteAll();

    EXPECT_EQ(boxTitles(), QStringList({"DELETE FILE", "DELETE FILE"}));
    EXPECT_EQ(tp.messageBox.shown()[1].text, kAllKeptFolderGone);
    EXPECT_EQ(leftOnStick(pulled), kNames);
    EXPECT_EQ(inTheBin(), kNames);
    expectNothingLost(pulled);
}

}  // namespace
}  // namespace qzn::test::delete_fault_matrix
