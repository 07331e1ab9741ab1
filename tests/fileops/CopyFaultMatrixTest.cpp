#include <fcntl.h>

#include <cerrno>
#include <ostream>
#include <vector>

#include "fileops/CopyFixture.h"
#include "platform/SafeFileOps.h"
#include "support/FaultyFileSystem.h"

namespace qzn::test {
namespace {

using Op = FaultyFileSystem::Op;

// The kinds of call a copy makes that can fail under it. The file system is written out
// once for the staged copies of a run, so its failure falls on them all.
enum class Call { SourceOpen, TemporaryCreate, Write, WriteOut, Placement, Unlink };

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
            return "NoReplaceRename";
        case Call::Unlink:
            return "Unlink";
    }
    return "";
}

// Fails the chosen kind of call once, within the copy of one chosen file: the faults are
// armed when that file's source is opened, so each lands on that file's own calls; its
// placement is told by its final name.
class ArmedFileSystem : public FaultyFileSystem {
public:
    QByteArray sourceSuffix;
    QByteArray finalName;
    Call call = Call::Write;
    int failuresDone() const {
        return nthFailuresDone() + (createFailed_ ? 1 : 0) + (placementFailed_ ? 1 : 0);
    }

    int renameNoReplace(int fromFolder, const char* from, int toFolder, const char* to) override {
        if (call == Call::Placement && !placementFailed_ && finalName == to) {
            placementFailed_ = true;
            errno = EIO;
            return -1;
        }
        return FaultyFileSystem::renameNoReplace(fromFolder, from, toFolder, to);
    }

    int openAt(int folder, const char* path, int flags, mode_t mode) override {
        if (!armed_ && !(flags & O_CREAT) && QByteArray(path).endsWith(sourceSuffix)) {
            armed_ = true;
            arm();
        }
        if (armed_ && call == Call::TemporaryCreate && (flags & O_CREAT) && !createFailed_) {
            createFailed_ = true;
            errno = EIO;
            return -1;
        }
        return FaultyFileSystem::openAt(folder, path, flags, mode);
    }

private:
    void next(Op op) { failNth(op, calls(op) + 1, EIO); }
    void arm() {
        switch (call) {
            case Call::SourceOpen:
                next(Op::Open);
                break;
            case Call::TemporaryCreate:
                break;
            case Call::Write:
                next(Op::Write);
                break;
            case Call::WriteOut:
                next(Op::SyncFileSystem);
                break;
            case Call::Placement:
                break;
            case Call::Unlink:
                // The temporary is removed only after a failure: the write fails, then the
                // removal of its temporary fails as well.
                next(Op::Write);
                next(Op::Unlink);
                break;
        }
    }
    bool armed_ = false;
    bool createFailed_ = false;
    bool placementFailed_ = false;
};

const QStringList kSources = {"a.txt", "b.txt", "c.txt"};

// Abort only leaves the routine in debug mode; the shipped program ends at once, and what
// is on the disk while the error box is open is all that is left.
enum class Mode { Debug, Shipped };

struct MatrixCase {
    Call call;
    int file;  // 0-based, in the order of the run
    int answer;
    Mode mode;
};

std::string caseName(const MatrixCase& c) {
    const char* answer = c.answer == MsgAnswerCode::Retry    ? "Retry"
                         : c.answer == MsgAnswerCode::Ignore ? "Ignore"
                                                             : "Abort";
    return std::string(nameOf(c.call)) + "_File" + std::to_string(c.file + 1) + "_" + answer +
           (c.mode == Mode::Debug ? "_Debug" : "_Shipped");
}

void PrintTo(const MatrixCase& c, std::ostream* os) { *os << caseName(c); }

std::vector<MatrixCase> allCases() {
    std::vector<MatrixCase> cases;
    for (Call call : {Call::SourceOpen, Call::TemporaryCreate, Call::Write, Call::WriteOut,
                      Call::Placement, Call::Unlink})
        for (int file = 0; file < (call == Call::WriteOut ? 1 : 3); ++file)
            for (int answer : {MsgAnswerCode::Retry, MsgAnswerCode::Ignore, MsgAnswerCode::Abort})
                for (Mode mode : {Mode::Debug, Mode::Shipped})
                    cases.push_back({call, file, answer, mode});
    return cases;
}

class CopyFaultMatrix : public CopyWindow, public ::testing::WithParamInterface<MatrixCase> {
protected:
    ArmedFileSystem fs;

    void SetUp() override {
        CopyWindow::SetUp();
        // The stick is another file system than the computer's: the data goes by read and
        // write, whose failures this matrix injects.
        fs.failAlways(Op::CopyRange, EXDEV);
        fs.failedWriteOutLosesData = true;
        w->CopyFileSystem = &fs;
        cm->DebugMode = GetParam().mode == Mode::Debug;
        fillThumbdriveList({"x.txt"});
        fillComputerList(kSources);
        writeAt(cm->DocumentsFolder, "a.txt", "first file");
        writeAt(cm->DocumentsFolder, "b.txt", QByteArray(300000, 'b'));  // two reads
        writeAt(cm->DocumentsFolder, "c.txt", "third file");
    }
    QStringList temporaries() const {
        QStringList found;
        for (const QString& name : namesIn(usbFolder))
            if (isCopyTemporaryName(name)) found << name;
        return found;
    }
    QStringList finalNames() const {
        QStringList placed = namesIn(usbFolder);
        for (const QString& t : temporaries()) placed.removeAll(t);
        return placed;
    }
    void expectCopiesWhole(const QMap<QString, QByteArray>& sources) {
        for (const QString& name : finalNames()) {
            if (name == "x.txt") continue;
            EXPECT_EQ(readFile(usbFolder + "/" + name), sources.value(name.left(2) + "txt"))
                << name.toStdString();
        }
    }
};

QStringList finalNamesOf(const QList<int>& files) {
    QStringList names = {"x.txt"};
    for (int i : files) names << kSources[i].left(2) + "TXT";
    names.sort();
    return names;
}

TEST_P(CopyFaultMatrix, SourcesStayAndOnlyCompleteCopiesBearFinalNames) {
    const MatrixCase& c = GetParam();
    fs.sourceSuffix = "/" + kSources[c.file].toLatin1();
    fs.finalName = kSources[c.file].left(2).toLatin1() + "TXT";
    fs.call = c.call;
    const auto sources = stateOf(cm->DocumentsFolder);
    // What stands on the stick while the error box is open: the shipped program's Abort
    // ends it there, and a stick pulled then keeps no more.
    QStringList atTheBox;
    int temporariesAtTheBox = -1;
    tp.messageBox.answer([&] {
        atTheBox = finalNames();
        temporariesAtTheBox = static_cast<int>(temporaries().size());
        return c.answer;
    });
    if (c.answer == MsgAnswerCode::Ignore) tp.messageBox.answer(MsgAnswerCode::Ok);

    select(w->flbDocs, kSources);
    editCopy();
    click(w->flbUSB, "x.txt");
    editPaste();

    const bool ended = c.mode == Mode::Shipped && c.answer == MsgAnswerCode::Abort;
    EXPECT_EQ(tp.process.ended, ended);
    EXPECT_EQ(fs.failuresDone(), c.call == Call::Unlink ? 2 : 1);
    // Every copy of a file before the failing one is placed and written out before the box;
    // a failed write-out or placing leaves none of its batch behind it. Only a temporary
    // whose removal failed stays, until the next run into the folder.
    QList<int> before;
    for (int i = 0; i < (c.call == Call::WriteOut ? 0 : c.file); ++i) before << i;
    EXPECT_EQ(atTheBox, finalNamesOf(before));
    EXPECT_EQ(temporariesAtTheBox, c.call == Call::Unlink ? 1 : 0);
    EXPECT_EQ(stateOf(cm->DocumentsFolder), sources);
    if (ended) return;

    EXPECT_EQ(boxTitles().size(), c.answer == MsgAnswerCode::Ignore ? 2u : 1u);
    if (c.answer == MsgAnswerCode::Ignore) {
        EXPECT_EQ(boxText("COPY FILES"),
                  QString("%1 files were not copied because their copy failed.")
                      .arg(c.call == Call::WriteOut ? 3 : 1));
    }
    EXPECT_TRUE(tp.messageBox.scriptUsedUp());

    // Retry copies again what a failed write-out lost, so every copy is whole.
    QList<int> copied;
    for (int i = 0; i < kSources.size(); ++i) {
        if (c.answer == MsgAnswerCode::Retry ||
            (c.call != Call::WriteOut &&
             (i < c.file || (c.answer == MsgAnswerCode::Ignore && i > c.file))))
            copied << i;
    }
    EXPECT_EQ(finalNames(), finalNamesOf(copied));
    expectCopiesWhole(sources);
    EXPECT_EQ(temporaries().size(), c.call == Call::Unlink ? 1 : 0);
    EXPECT_FALSE(cm->busy());

    // The next copy into the folder, on a sound file system.
    w->CopyFileSystem = nullptr;
    tp.messageBox.clear();
    writeAt(cm->DocumentsFolder, "d.txt", "next run");
    w->flbDocs->Refresh();
    select(w->flbDocs, {"d.txt"});
    editCopy();
    click(w->flbUSB, "x.txt");
    editPaste();
    EXPECT_TRUE(temporaries().isEmpty());
    EXPECT_EQ(readFile(usbFolder + "/d.TXT"), "next run");
    EXPECT_TRUE(tp.messageBox.shown().empty());
}

INSTANTIATE_TEST_SUITE_P(EachCallEachFileEachAnswer, CopyFaultMatrix,
                         ::testing::ValuesIn(allCases()),
                         [](const auto& info) { return caseName(info.param); });

}  // namespace
}  // namespace qzn::test
