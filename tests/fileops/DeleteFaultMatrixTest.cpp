#include <QTimer>
#include <cerrno>
#include <ostream>

#include "fileops/DeleteFixture.h"
#include "support/FaultMatrix.h"

namespace qzn::test::delete_fault_matrix {
namespace {

using Op = FaultyFileSystem::Op;
using matrix::Answering;
using matrix::CopyCall;

// The calls of a move into the own bin that can fail under it. The bin's file system and
// folder are written out once for the copies' data, when the bin's names are read as well, and
// once for their names, and the stick's once at the end, each for the whole run.
enum class Call {
    SourceOpen,
    TemporaryCreate,
    Write,
    DataWriteOut,
    DataFolderFlush,
    BinNamesRead,
    Placement,
    NameWriteOut,
    NameFolderFlush,
    SourceRemoval,
    StickWriteOut
};

const char* nameOf(Call c) {
    switch (c) {
        case Call::SourceOpen:
            return "SourceOpen";
        case Call::TemporaryCreate:
            return "TemporaryCreate";
        case Call::Write:
            return "Write";
        case Call::DataWriteOut:
            return "DataWriteOut";
        case Call::DataFolderFlush:
            return "DataFolderFlush";
        case Call::BinNamesRead:
            return "BinNamesRead";
        case Call::Placement:
            return "Placement";
        case Call::NameWriteOut:
            return "NameWriteOut";
        case Call::NameFolderFlush:
            return "NameFolderFlush";
        case Call::SourceRemoval:
            return "SourceRemoval";
        case Call::StickWriteOut:
            return "StickWriteOut";
    }
    return "";
}

bool forTheWholeRun(Call c) {
    return c == Call::DataWriteOut || c == Call::DataFolderFlush || c == Call::BinNamesRead ||
           c == Call::NameWriteOut || c == Call::NameFolderFlush || c == Call::StickWriteOut;
}

// Passed over, a failure of these keeps every file on the stick.
bool keepsEveryFile(Call c) {
    return c == Call::DataWriteOut || c == Call::DataFolderFlush || c == Call::BinNamesRead ||
           c == Call::NameWriteOut || c == Call::NameFolderFlush;
}

// The copies were placed in the bin before these failed, and stay there.
bool leavesCopiesInTheBin(Call c) {
    return c == Call::NameWriteOut || c == Call::NameFolderFlush || c == Call::SourceRemoval;
}

// Fails the chosen call once: a file's own calls once that file's source is opened, the
// placement and removal by the file's name, the write-outs by their order, the folder's
// flush and names by the write-out they follow.
class ArmedFileSystem : public matrix::ArmedFileSystem {
public:
    QByteArray fileName;
    Call failing = Call::Write;
    std::function<void(int)> onWriteOut;  // with the 1-based number of the write-out

    void arm() {
        sourceSuffix = "/QUORIN/" + fileName;
        finalName = fileName;
        if (failing == Call::SourceOpen) call = CopyCall::SourceOpen;
        if (failing == Call::TemporaryCreate) call = CopyCall::TemporaryCreate;
        if (failing == Call::Write) call = CopyCall::Write;
        if (failing == Call::Placement) call = CopyCall::Placement;
        if (failing == Call::DataWriteOut) failNth(Op::SyncFileSystem, 1, EIO);
        if (failing == Call::NameWriteOut) failNth(Op::SyncFileSystem, 2, EIO);
        if (failing == Call::StickWriteOut) failNth(Op::SyncFileSystem, 3, EIO);
    }

    int unlinkAt(int folder, const char* path, int flags) override {
        if (failing == Call::SourceRemoval && ownFailures() == 0 &&
            QByteArray(path).endsWith("/QUORIN/" + fileName))
            return failOwn();
        return matrix::ArmedFileSystem::unlinkAt(folder, path, flags);
    }
    int syncFileSystem(int fd) override {
        if (onWriteOut) onWriteOut(calls(Op::SyncFileSystem) + 1);
        return matrix::ArmedFileSystem::syncFileSystem(fd);
    }
    int fsync(int fd) override {
        const int writeOuts = calls(Op::SyncFileSystem);
        if (ownFailures() == 0 && ((failing == Call::DataFolderFlush && writeOuts == 1) ||
                                   (failing == Call::NameFolderFlush && writeOuts == 2)))
            return failOwn();
        return matrix::ArmedFileSystem::fsync(fd);
    }
    int listFolder(int folder, QList<QByteArray>& names) override {
        if (failing == Call::BinNamesRead && ownFailures() == 0 && calls(Op::SyncFileSystem) >= 1)
            return failOwn();
        return matrix::ArmedFileSystem::listFolder(folder, names);
    }
};

const QStringList kNames = {"A.LPG", "B.LPG", "C.LPG"};

QMap<QString, QByteArray> originals() {
    return {{"A.LPG", "first file"}, {"B.LPG", QByteArray(300000, 'b')}, {"C.LPG", "third file"}};
}

struct MatrixCase {
    Call call;
    int file;  // 0-based
    Answering answering;
};

std::string caseName(const MatrixCase& c) {
    return std::string(nameOf(c.call)) + "_File" + std::to_string(c.file + 1) + "_" +
           c.answering.name();
}

void PrintTo(const MatrixCase& c, std::ostream* os) { *os << caseName(c); }

std::vector<MatrixCase> allCases() {
    std::vector<MatrixCase> cases;
    for (Call call :
         {Call::SourceOpen, Call::TemporaryCreate, Call::Write, Call::DataWriteOut,
          Call::DataFolderFlush, Call::BinNamesRead, Call::Placement, Call::NameWriteOut,
          Call::NameFolderFlush, Call::SourceRemoval, Call::StickWriteOut})
        for (int file = 0; file < (forTheWholeRun(call) ? 1 : 3); ++file)
            for (const Answering& answering : matrix::everyAnswering())
                cases.push_back({call, file, answering});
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
    fs.fileName = kNames[c.file].toLatin1();
    fs.failing = c.call;
    fs.arm();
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
        if (keepsEveryFile(c.call))
            kept = kNames;
        else if (c.call != Call::StickWriteOut)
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
    if (!leavesCopiesInTheBin(c.call))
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

TEST_F(DeleteStickPulled, BetweenTwoFilesKeepsEveryFileWithOneNotice) {
    const QString pulled = tp.home() + "/pulled";
    // The stick goes as the bar moves on to the second file.
    fs.fileName = "A.LPG";
    fs.failing = Call::StickWriteOut;  // armed for nothing the run reaches
    tp.messageBox.answerAll({MsgAnswerCode::Yes, MsgAnswerCode::Ok});
    bool pulledOut = false;
    QObject::connect(w->pbarMain, &QProgressBar::valueChanged, w.get(), [&](int value) {
        if (value == 2 && !pulledOut) pulledOut = QDir().rename(usbFolder, pulled);
    });

    deleteAll();

    EXPECT_EQ(boxTitles(), QStringList({"DELETE FILE", "DELETE FILE"}));
    EXPECT_EQ(tp.messageBox.shown()[1].text.count("its folder can no longer be reached"), 3);
    EXPECT_EQ(leftOnStick(pulled), kNames);
    expectNothingLost(pulled);
    EXPECT_TRUE(inTheBin().isEmpty());
    EXPECT_FALSE(cm->busy());
}

TEST_F(DeleteStickPulled, AfterTheCopiesArePlacedKeepsTheOriginalsAndTheCopies) {
    const QString pulled = tp.home() + "/pulled";
    fs.fileName = "A.LPG";
    fs.failing = Call::StickWriteOut;
    fs.onWriteOut = [&](int n) {
        if (n == 2) {
            EXPECT_TRUE(QDir().rename(usbFolder, pulled));
        }
    };
    tp.messageBox.answerAll({MsgAnswerCode::Yes, MsgAnswerCode::Ok});

    deleteAll();

    EXPECT_EQ(boxTitles(), QStringList({"DELETE FILE", "DELETE FILE"}));
    EXPECT_EQ(tp.messageBox.shown()[1].text.count("its folder can no longer be reached"), 3);
    EXPECT_EQ(leftOnStick(pulled), kNames);
    EXPECT_EQ(inTheBin(), kNames);
    expectNothingLost(pulled);
}

}  // namespace
}  // namespace qzn::test::delete_fault_matrix
