#include <cerrno>
#include <ostream>

#include "support/FaultyFileSystem.h"
#include "tools/MakeFilesFixture.h"

namespace qzn::test {
namespace {

namespace tf = testfiles;
using Op = FaultyFileSystem::Op;

// Abort only leaves the routine in debug mode; the shipped program ends at once, and what
// is on the disk while the error box is open is all that is left.
enum class Mode { Debug, Shipped };

struct FaultCase {
    Op op;
    int nth;  // the call of that kind that fails, counted from the run's start
    int answer;
    Mode mode;
};

// A run of two A presets, APSET001.LPG and APSET002.LPG, makes these calls: the folder's
// mkdir; per file the folder's open, the temporary's open, write, close and rename; then the
// open and write-out of the volume.
int failingFile(const FaultCase& c) {
    switch (c.op) {
        case Op::Open:
            return c.nth <= 4 ? (c.nth + 1) / 2 : 0;
        case Op::Write:
        case Op::Close:
        case Op::Rename:
            return c.nth;
        default:
            return 0;
    }
}

std::string caseName(const FaultCase& c) {
    const char* answer = c.answer == MsgAnswerCode::Retry    ? "Retry"
                         : c.answer == MsgAnswerCode::Ignore ? "Ignore"
                                                             : "Abort";
    return FaultyFileSystem::name(c.op).toStdString() + std::to_string(c.nth) + "_" + answer +
           (c.mode == Mode::Debug ? "_Debug" : "_Shipped");
}

void PrintTo(const FaultCase& c, std::ostream* os) { *os << caseName(c); }

// Every call of these kinds that the run makes, by kind. The files reach the disk by the one
// write-out of the volume at the end: no file is flushed on its own.
const std::vector<std::pair<Op, int>> kRunCalls = {
    {Op::Mkdir, 1}, {Op::Open, 5},   {Op::Write, 2},          {Op::Fsync, 0},
    {Op::Close, 2}, {Op::Rename, 2}, {Op::SyncFileSystem, 1},
};

std::vector<FaultCase> allCases() {
    std::vector<FaultCase> cases;
    for (const auto& [op, count] : kRunCalls)
        for (int nth = 1; nth <= count; ++nth)
            for (int answer : {MsgAnswerCode::Retry, MsgAnswerCode::Ignore, MsgAnswerCode::Abort})
                for (Mode mode : {Mode::Debug, Mode::Shipped})
                    cases.push_back({op, nth, answer, mode});
    return cases;
}

class MakeFilesFaults : public MakeFilesWindow, public ::testing::WithParamInterface<FaultCase> {
protected:
    FaultyFileSystem fs;

    void SetUp() override {
        MakeFilesWindow::SetUp();
        w->MakeFilesFileSystem = &fs;
        cm->DebugMode = GetParam().mode == Mode::Debug;
    }
    QString folder() const {
        const QStringList folders = testFolders();
        return folders.isEmpty() ? QString() : cm->DocumentsFolder + "/" + folders[0];
    }
    // Every entry of the test folder must be a whole test file under its own name.
    QStringList wholeFiles() const {
        QStringList names;
        if (folder().isEmpty()) return names;
        for (const QString& name : entriesOf(folder())) {
            const QByteArray bytes = readFile(folder() + "/" + name);
            EXPECT_EQ(bytes.size(), tf::kFileLength) << name.toStdString();
            EXPECT_EQ(bytes.left(32), tf::fileBytes(tf::kKinds[1], "........").left(32));
            names << name;
        }
        return names;
    }
};

TEST_P(MakeFilesFaults, NoPartialFileEverStandsUnderARealNameAndNoTemporaryStays) {
    const FaultCase& c = GetParam();
    fs.failNth(c.op, c.nth, EIO);
    QStringList atTheBox;
    tp.messageBox.answer([&] {
        atTheBox = wholeFiles();
        return c.answer;
    });
    bool closed = false;
    makeFiles([&](frmMakeFiles& d) {
        setQuantity(d, "2");
        onlyKinds(d, {1});
        tick(d.chkFullList);
        clickOK(d);
        closed = !d.isVisible();
        if (!closed) d.close();
    });

    const QStringList both = {"APSET001.LPG", "APSET002.LPG"};
    const int file = failingFile(c);
    QStringList before;
    for (int i = 1; i < file; ++i) before << both[i - 1];
    if (c.op == Op::Mkdir) before.clear();
    if (file == 0 && c.op != Op::Mkdir) before = both;

    EXPECT_EQ(fs.nthFailuresDone(), 1);
    ASSERT_EQ(tp.messageBox.shown().size(), 1u);
    EXPECT_TRUE(tp.messageBox.shown()[0].title.endsWith("RUNTIME ERROR"));
    EXPECT_TRUE(tp.messageBox.shown()[0].text.contains("Device I/O error"))
        << tp.messageBox.shown()[0].text.toStdString();
    EXPECT_EQ(atTheBox, before);

    const bool ended = c.mode == Mode::Shipped && c.answer == MsgAnswerCode::Abort;
    EXPECT_EQ(tp.process.ended, ended);
    QStringList after = both;
    bool finished = true;
    if (c.answer == MsgAnswerCode::Abort) {
        after = before;
        finished = false;
    } else if (c.answer == MsgAnswerCode::Ignore) {
        if (c.op == Op::Mkdir) {
            // Without its folder the run has nowhere to write.
            after.clear();
            finished = false;
        } else if (file > 0) {
            after.removeAll(both[file - 1]);
        }
    }
    EXPECT_EQ(wholeFiles(), after);
    EXPECT_EQ(testFolders().size(), c.op == Op::Mkdir && c.answer != MsgAnswerCode::Retry ? 0 : 1);
    EXPECT_EQ(beeps, finished ? 1 : 0);
    EXPECT_EQ(closed, finished);
    EXPECT_FALSE(cm->busy());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    if (!ended) {
        EXPECT_EQ(cm->RoutineDepth, 0);
    }
}

// The matrix fails each of these calls in turn: a run that made more would leave some
// unfailed.
TEST_F(MakeFilesWindow, TheFaultMatrixCoversEveryCallOfTheRun) {
    FaultyFileSystem fs;
    w->MakeFilesFileSystem = &fs;
    makeFiles([&](frmMakeFiles& d) {
        setQuantity(d, "2");
        onlyKinds(d, {1});
        tick(d.chkFullList);
        clickOK(d);
    });
    ASSERT_EQ(beeps, 1);
    for (const auto& [op, count] : kRunCalls)
        EXPECT_EQ(fs.calls(op), count) << FaultyFileSystem::name(op).toStdString();
}

INSTANTIATE_TEST_SUITE_P(EachCallEachOccurrenceEachAnswer, MakeFilesFaults,
                         ::testing::ValuesIn(allCases()),
                         [](const auto& info) { return caseName(info.param); });

}  // namespace
}  // namespace qzn::test
