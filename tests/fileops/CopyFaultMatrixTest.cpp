#include <cerrno>
#include <ostream>
#include <vector>

#include "fileops/CopyFixture.h"
#include "support/FaultMatrix.h"

namespace qzn::test::copy_fault_matrix {
namespace {

using Op = FaultyFileSystem::Op;
using matrix::Answering;
using matrix::ArmedFileSystem;
using matrix::callRow;
using matrix::CopyCall;

// A call a copy makes that can fail under it, and how its failure falls on the run.
struct Row {
    matrix::CallRow<> call;
    // The file system is written out once for the staged copies of a run, so its failure
    // falls on them all; its cases fail it at the first file.
    bool wholeRun = false;
    // The removal of the failed copy's temporary fails as well: the temporary stays.
    bool temporaryStays = false;
};

// The temporary is removed only after a failure: the write fails, then the removal of its
// temporary fails as well.
void failTemporaryRemoval(ArmedFileSystem& fs) {
    fs.atSourceOpen = [&fs] {
        fs.failNext(Op::Unlink);
        return 0;
    };
}

const Row kRows[] = {
    {.call = callRow(CopyCall::SourceOpen)},
    {.call = callRow(CopyCall::TemporaryCreate)},
    {.call = callRow(CopyCall::Write)},
    {.call = callRow(CopyCall::WriteOut), .wholeRun = true},
    {.call = callRow(CopyCall::Placement)},
    {.call = {CopyCall::Write, "Unlink", failTemporaryRemoval}, .temporaryStays = true},
};

const QStringList kSources = {"a.txt", "b.txt", "c.txt"};

// Arms the file system for `row` within the copy of the file `source`: the faults land on
// that file's own calls, its placement told by its final name.
void armFor(ArmedFileSystem& fs, const Row& row, const QString& source) {
    fs.sourceSuffix = "/" + source.toLatin1();
    fs.finalName = source.left(2).toLatin1() + "TXT";
    row.call.armOn(fs);
}

struct MatrixCase {
    Row row;
    int file;  // 0-based, in the order of the run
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
    armFor(fs, c.row, kSources[c.file]);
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
    EXPECT_EQ(fs.failuresDone(), c.row.temporaryStays ? 2 : 1);
    // Every copy of a file before the failing one is placed and written out before the box;
    // a failed write-out or placing leaves none of its batch behind it. Only a temporary
    // whose removal failed stays, until the next run into the folder.
    QList<int> before;
    for (int i = 0; i < (c.row.wholeRun ? 0 : c.file); ++i) before << i;
    EXPECT_EQ(atTheBox, finalNamesOf(before));
    EXPECT_EQ(temporariesAtTheBox, c.row.temporaryStays ? 1 : 0);
    EXPECT_EQ(stateOf(cm->DocumentsFolder), sources);
    if (ended) return;

    EXPECT_EQ(boxTitles().size(), answer == MsgAnswerCode::Ignore ? 2u : 1u);
    if (answer == MsgAnswerCode::Ignore) {
        EXPECT_EQ(boxText("COPY FILES"),
                  QString("%1 files were not copied because their copy failed.")
                      .arg(c.row.wholeRun ? 3 : 1));
    }
    EXPECT_TRUE(tp.messageBox.scriptUsedUp());

    // Retry copies again what a failed write-out lost, so every copy is whole.
    QList<int> copied;
    for (int i = 0; i < kSources.size(); ++i) {
        if (answer == MsgAnswerCode::Retry ||
            (!c.row.wholeRun && (i < c.file || (answer == MsgAnswerCode::Ignore && i > c.file))))
            copied << i;
    }
    EXPECT_EQ(finalNames(), finalNamesOf(copied));
    expectCopiesWhole(sources);
    EXPECT_EQ(temporaries().size(), c.row.temporaryStays ? 1 : 0);
    EXPECT_FALSE(cm->busy());

    // The next copy into the folder, on a sound file system.
    w->CopyFileSystem = tp.platform.files;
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
