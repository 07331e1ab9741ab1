#include <cerrno>
#include <ostream>
#include <vector>

#include "fileops/CopyFixture.h"
#include "support/FaultMatrix.h"

namespace qzn::test::copy_fault_matrix {
namespace {

using Op = FaultyFileSystem::Op;
using matrix::Answering;
using matrix::CopyCall;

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

// Arms the file system for `call` within the copy of the file `source`: the faults land on
// that file's own calls, its placement told by its final name.
void armFor(matrix::ArmedFileSystem& fs, Call call, const QString& source) {
    fs.sourceSuffix = "/" + source.toLatin1();
    fs.finalName = source.left(2).toLatin1() + "TXT";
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
        case Call::Unlink:
            // The temporary is removed only after a failure: the write fails, then the
            // removal of its temporary fails as well.
            fs.call = CopyCall::Write;
            fs.atSourceOpen = [&fs] {
                fs.failNext(Op::Unlink);
                return 0;
            };
            break;
    }
}

const QStringList kSources = {"a.txt", "b.txt", "c.txt"};

struct MatrixCase {
    Call call;
    int file;  // 0-based, in the order of the run
    Answering answering;
};

std::string caseName(const MatrixCase& c) {
    return std::string(nameOf(c.call)) + "_File" + std::to_string(c.file + 1) + "_" +
           c.answering.name();
}

void PrintTo(const MatrixCase& c, std::ostream* os) { *os << caseName(c); }

std::vector<MatrixCase> allCases() {
    std::vector<MatrixCase> cases;
    for (Call call : {Call::SourceOpen, Call::TemporaryCreate, Call::Write, Call::WriteOut,
                      Call::Placement, Call::Unlink})
        for (int file = 0; file < (call == Call::WriteOut ? 1 : 3); ++file)
            for (const Answering& answering : matrix::everyAnswering())
                cases.push_back({call, file, answering});
    return cases;
}

class CopyFaultMatrix : public CopyWindow, public ::testing::WithParamInterface<MatrixCase> {
protected:
    matrix::ArmedFileSystem fs;

    void SetUp() override {
        CopyWindow::SetUp();
        // The stick is another file system than the computer's: the data goes by read and
        // write, whose failures this matrix injects.
        fs.failAlways(Op::CopyRange, EXDEV);
        fs.failedWriteOutLosesData = true;
        w->CopyFileSystem = &fs;
        cm->DebugMode = GetParam().answering.debug();
        fillThumbdriveList({"x.txt"});
        fillComputerList(kSources);
        writeAt(cm->DocumentsFolder, "a.txt", "first file");
        writeAt(cm->DocumentsFolder, "b.txt", QByteArray(300000, 'b'));  // two reads
        writeAt(cm->DocumentsFolder, "c.txt", "third file");
    }
    QStringList temporaries() const { return matrix::copyTemporariesIn(usbFolder); }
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
    const int answer = c.answering.answer;
    armFor(fs, c.call, kSources[c.file]);
    const auto sources = stateOf(cm->DocumentsFolder);
    // What stands on the stick while the error box is open: the shipped program's Abort
    // ends it there, and a stick pulled then keeps no more.
    QStringList atTheBox;
    int temporariesAtTheBox = -1;
    tp.messageBox.answer([&] {
        atTheBox = finalNames();
        temporariesAtTheBox = static_cast<int>(temporaries().size());
        return answer;
    });
    if (answer == MsgAnswerCode::Ignore) tp.messageBox.answer(MsgAnswerCode::Ok);

    select(w->flbDocs, kSources);
    editCopy();
    click(w->flbUSB, "x.txt");
    editPaste();

    const bool ended = c.answering.endsProgram();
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

    EXPECT_EQ(boxTitles().size(), answer == MsgAnswerCode::Ignore ? 2u : 1u);
    if (answer == MsgAnswerCode::Ignore) {
        EXPECT_EQ(boxText("COPY FILES"),
                  QString("%1 files were not copied because their copy failed.")
                      .arg(c.call == Call::WriteOut ? 3 : 1));
    }
    EXPECT_TRUE(tp.messageBox.scriptUsedUp());

    // Retry copies again what a failed write-out lost, so every copy is whole.
    QList<int> copied;
    for (int i = 0; i < kSources.size(); ++i) {
        if (answer == MsgAnswerCode::Retry ||
            (c.call != Call::WriteOut &&
             (i < c.file || (answer == MsgAnswerCode::Ignore && i > c.file))))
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
}  // namespace qzn::test::copy_fault_matrix
