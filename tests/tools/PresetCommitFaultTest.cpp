#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <ostream>

#include "platform/desktop/MessageBox.h"
#include "support/FaultyFileSystem.h"
#include "tools/FileViewerFixture.h"
#include "tools/PresetEditorFixture.h"

namespace qzn::test {
namespace {

using Op = FaultyFileSystem::Op;

// Abort only leaves the routine in debug mode; the shipped program ends at once, and what
// is in the file while the error box is open is all that is left.
enum class Mode { Debug, Shipped };

// The three fields a Commit below writes, in the order it writes them: the stored name, then
// the preset names in the order they are read.
struct MarkedField {
    int box;
    int offset;  // 0-based
    int width;
    QByteArray bytes;
};
std::vector<MarkedField> markedFields() {
    const auto at = [](const char* slot) {
        return organfile::presetNamePosition("S", "PRESET", slot) - 1;
    };
    return {{0, 32, 15, "New set        "},
            {101, at("A1"), 15, "Flute          "},
            {510, at("E10"), 15, "Reed           "}};
}

// Every call of these kinds a Commit of the three fields makes: it opens the file once
// without creating it, checks it, writes each field in place, flushes it, takes its identity
// again and closes it. It makes no folder and renames nothing.
const std::vector<std::pair<Op, int>> kCommitCalls = {
    {Op::Open, 1},   {Op::Fstat, 2}, {Op::WriteAt, 3}, {Op::Fsync, 1},           {Op::Close, 1},
    {Op::Write, 0},  {Op::Mkdir, 0}, {Op::Rename, 0},  {Op::RenameNoReplace, 0}, {Op::Link, 0},
    {Op::Unlink, 0},
};

struct FaultCase {
    Op op;
    int nth;  // the call of that kind that fails, counted from the Commit's start
    int answer;
    Mode mode;
};

std::string caseName(const FaultCase& c) {
    const char* answer = c.answer == MsgAnswerCode::Retry    ? "Retry"
                         : c.answer == MsgAnswerCode::Ignore ? "Ignore"
                                                             : "Abort";
    return FaultyFileSystem::name(c.op).toStdString() + std::to_string(c.nth) + "_" + answer +
           (c.mode == Mode::Debug ? "_Debug" : "_Shipped");
}

void PrintTo(const FaultCase& c, std::ostream* os) { *os << caseName(c); }

std::vector<FaultCase> allCases() {
    std::vector<FaultCase> cases;
    for (const auto& [op, count] : kCommitCalls)
        for (int nth = 1; nth <= count; ++nth)
            for (int answer : {MsgAnswerCode::Retry, MsgAnswerCode::Ignore, MsgAnswerCode::Abort})
                for (Mode mode : {Mode::Debug, Mode::Shipped})
                    cases.push_back({op, nth, answer, mode});
    return cases;
}

// How many of the marked fields are in the file when the call fails: those written before
// it (the second check of the file comes after the last write).
int fieldsWrittenBefore(const FaultCase& c) {
    switch (c.op) {
        case Op::Open:
            return 0;
        case Op::Fstat:
            return c.nth == 1 ? 0 : 3;
        case Op::WriteAt:
            return c.nth - 1;
        default:
            return 3;
    }
}

class PresetCommit : public PresetEditor {
protected:
    FaultyFileSystem fs;
    QByteArray before = presetFile("S", "Set");

    void SetUp() override {
        PresetEditor::SetUp();
        w->presetEditorFileSystem = &fs;
        showComputerFile("Set.SPG", before);
    }
    QByteArray withFields(int count) const {
        QByteArray bytes = before;
        for (const MarkedField& f : markedFields())
            if (count-- > 0) bytes.replace(f.offset, f.width, f.bytes);
        return bytes;
    }
    static void markFields(frmPresetRename& e) {
        for (const MarkedField& f : markedFields())
            retype(f.box == 0 ? e.txtPresetFileName : box(e, f.box), f.bytes.trimmed());
    }
    static std::vector<int> marked(frmPresetRename& e) {
        std::vector<int> boxes;
        for (const MarkedField& f : markedFields())
            if (e.isMarked(f.box)) boxes.push_back(f.box);
        return boxes;
    }
    static std::vector<int> fieldsFrom(int first) {
        std::vector<int> boxes;
        for (size_t i = size_t(first); i < markedFields().size(); ++i)
            boxes.push_back(markedFields()[i].box);
        return boxes;
    }
    // The file as the load saw it but for whole marked fields, each old or new.
    void expectWholeFieldsOnly(const QByteArray& bytes) const {
        ASSERT_EQ(bytes.size(), before.size());
        QByteArray masked = bytes;
        QByteArray maskedBefore = before;
        for (const MarkedField& f : markedFields()) {
            const QByteArray now = bytes.mid(f.offset, f.width);
            EXPECT_TRUE(now == before.mid(f.offset, f.width) || now == f.bytes) << now.data();
            masked.replace(f.offset, f.width, QByteArray(f.width, '#'));
            maskedBefore.replace(f.offset, f.width, QByteArray(f.width, '#'));
        }
        EXPECT_EQ(masked, maskedBefore);
    }
    bool holdsFile() const { return processHoldsFile(path); }
};

class CommitFaults : public PresetCommit, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(CommitFaults, TheFileChangesOnlyInWholeMarkedFieldsAndANewCommitFinishesIt) {
    const FaultCase& c = GetParam();
    cm->DebugMode = c.mode == Mode::Debug;
    const bool ended = c.mode == Mode::Shipped && c.answer == MsgAnswerCode::Abort;
    QByteArray atTheBox;
    tp.messageBox.answer([&] {
        atTheBox = readFile(path);
        return c.answer;
    });
    std::vector<int> markedAfterFault;
    std::vector<int> markedAtTheEnd;
    bool heldAfterFault = true;
    bool captionMarked = false;
    withEditor([&](frmPresetRename& e) {
        markFields(e);
        fs.failNth(c.op, fs.calls(c.op) + c.nth, EIO);
        clickButton(e.btnCommit);
        markedAfterFault = marked(e);
        captionMarked = e.windowTitle().endsWith("  *");
        heldAfterFault = holdsFile();
        if (ended) return;
        // The same Commit again on a sound disk writes what the failure kept back.
        clickButton(e.btnCommit);
        markedAtTheEnd = marked(e);
    });

    EXPECT_EQ(fs.nthFailuresDone(), 1);
    ASSERT_EQ(tp.messageBox.shown().size(), 1u);
    EXPECT_TRUE(tp.messageBox.shown()[0].title.endsWith("RUNTIME ERROR"));
    EXPECT_TRUE(tp.messageBox.shown()[0].text.contains("Write preset names: " + path))
        << tp.messageBox.shown()[0].text.toStdString();
    EXPECT_EQ(tp.process.ended, ended);
    expectWholeFieldsOnly(atTheBox);
    EXPECT_EQ(atTheBox, withFields(fieldsWrittenBefore(c)));
    EXPECT_FALSE(heldAfterFault);
    if (ended) return;

    // A field counts as written once the file is flushed and closed: until then it and every
    // field after it stay marked.
    std::vector<int> expectedMarks;
    if (c.answer != MsgAnswerCode::Retry)
        expectedMarks =
            fieldsFrom(c.answer == MsgAnswerCode::Ignore && c.op == Op::WriteAt ? c.nth - 1 : 0);
    EXPECT_EQ(markedAfterFault, expectedMarks);
    EXPECT_EQ(captionMarked, !expectedMarks.empty());
    EXPECT_TRUE(markedAtTheEnd.empty());
    EXPECT_EQ(readFile(path), withFields(3));
    EXPECT_FALSE(holdsFile());
    EXPECT_FALSE(cm->busy());
    EXPECT_EQ(cm->RoutineDepth, 0);
}

INSTANTIATE_TEST_SUITE_P(EachCallEachOccurrenceEachAnswer, CommitFaults,
                         ::testing::ValuesIn(allCases()),
                         [](const auto& info) { return caseName(info.param); });

// The matrix fails each of these calls in turn: a Commit that made more would leave some
// unfailed.
TEST_F(PresetCommit, TheFaultMatrixCoversEveryCallOfACommit) {
    std::vector<std::pair<Op, int>> counted;
    withEditor([&](frmPresetRename& e) {
        markFields(e);
        for (const auto& [op, count] : kCommitCalls) counted.push_back({op, fs.calls(op)});
        clickButton(e.btnCommit);
        ASSERT_TRUE(marked(e).empty());
    });
    for (auto& [op, callsBefore] : counted)
        EXPECT_EQ(fs.calls(op) - callsBefore,
                  std::find_if(kCommitCalls.begin(), kCommitCalls.end(),
                               [op = op](const auto& k) { return k.first == op; })
                      ->second)
            << FaultyFileSystem::name(op).toStdString();
    EXPECT_EQ(readFile(path), withFields(3));
}

// Yes to the close question commits; a Commit whose flush failed did not finish, so the
// editor stays open with every field it wrote still marked.
TEST_F(PresetCommit, YesToTheCloseQuestionKeepsTheEditorOpenWhenTheFlushFails) {
    tp.messageBox.answerAll({MsgAnswerCode::Yes, MsgAnswerCode::Ignore});
    bool open = false;
    std::vector<int> markedAfter;
    withEditor([&](frmPresetRename& e) {
        markFields(e);
        fs.failNth(Op::Fsync, fs.calls(Op::Fsync) + 1, EIO);
        e.close();
        open = e.isVisible();
        markedAfter = marked(e);
    });
    EXPECT_TRUE(open);
    EXPECT_EQ(markedAfter, fieldsFrom(0));
    ASSERT_EQ(tp.messageBox.shown().size(), 2u);
    EXPECT_EQ(tp.messageBox.shown()[0].title, "CHANGES NOT SAVED");
    EXPECT_TRUE(tp.messageBox.shown()[1].title.endsWith("RUNTIME ERROR"));
}

// Another program took the file away or changed it between the load and Commit: Commit
// writes nothing anywhere and holds nothing open, every field stays marked, and a notice
// (no error box: nothing failed) says what became of the file.
struct SwapCase {
    const char* name;
    std::function<void(const QString& path, const QString& folder)> swap;
    bool exists;
};

void PrintTo(const SwapCase& c, std::ostream* os) { *os << c.name; }

class FileSwapped : public PresetCommit, public ::testing::WithParamInterface<SwapCase> {};

TEST_P(FileSwapped, CommitWritesNothingAndKeepsEveryFieldMarked) {
    const SwapCase& c = GetParam();
    tp.messageBox.answer(MsgAnswerCode::Ok);
    QByteArray left;
    QByteArray other;
    std::vector<int> markedAfter;
    bool held = true;
    const QString loadedPath = QFileInfo(path).canonicalFilePath();
    withEditor([&](frmPresetRename& e) {
        markFields(e);
        c.swap(path, folder);
        left = c.exists ? readFile(path) : QByteArray();
        other = readFile(folder + "/other.SPG");
        clickButton(e.btnCommit);
        markedAfter = marked(e);
        held = holdsFile() || processHoldsFile(folder + "/other.SPG");
    });
    EXPECT_EQ(QFile::exists(path), c.exists);
    if (c.exists) {
        EXPECT_EQ(readFile(path), left);
    }
    EXPECT_EQ(readFile(folder + "/other.SPG"), other);
    EXPECT_EQ(markedAfter, fieldsFrom(0));
    EXPECT_FALSE(held);
    ASSERT_EQ(tp.messageBox.shown().size(), 1u);
    const ShownBox& notice = tp.messageBox.shown()[0];
    EXPECT_EQ(notice.title, "RENAME PRESETS");
    EXPECT_EQ(notice.style, MsgStyleCode::Exclamation);
    EXPECT_EQ(notice.text,
              "The file \"" + loadedPath +
                  (c.exists ? "\" changed since it was loaded, so nothing was written to it."
                            : "\" is no longer there, so nothing was written.") +
                  "\r\rThe names you typed are still in the editor.");
}

void writeOther(const QString& folder) {
    writeFile(folder + "/other.SPG", presetFile("S", "Other"));
}

INSTANTIATE_TEST_SUITE_P(
    Swaps, FileSwapped,
    ::testing::Values(SwapCase{"Removed",
                               [](const QString& path, const QString& folder) {
                                   writeOther(folder);
                                   QFile::remove(path);
                               },
                               false},
                      SwapCase{"ReplacedByAnother",
                               [](const QString& path, const QString& folder) {
                                   writeOther(folder);
                                   writeFile(folder + "/new.tmp", presetFile("S", "Theirs"));
                                   ASSERT_EQ(
                                       ::rename(QFile::encodeName(folder + "/new.tmp").constData(),
                                                QFile::encodeName(path).constData()),
                                       0);
                               },
                               true},
                      SwapCase{"RewrittenInPlace",
                               [](const QString& path, const QString& folder) {
                                   writeOther(folder);
                                   QFile f(path);
                                   ASSERT_TRUE(f.open(QIODevice::ReadWrite));
                                   f.seek(40);
                                   f.write("!");
                               },
                               true},
                      SwapCase{"ALinkToAnotherFile",
                               [](const QString& path, const QString& folder) {
                                   writeOther(folder);
                                   QFile::remove(path);
                                   ASSERT_TRUE(QFile::link(folder + "/other.SPG", path));
                               },
                               true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qzn::test
