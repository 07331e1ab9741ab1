#include <cerrno>
#include <ostream>

#include "fileops/RenameFixture.h"
#include "support/FaultMatrix.h"

namespace qzn::test {
namespace {

using Op = FaultyFileSystem::Op;
using matrix::Answering;

// The calls of a rename that can fail under it. A computer preset is renamed and then gets
// its new stored name; a file on the stick is renamed and the stick written out.
enum class Call { Rename, FieldWrite, FieldFlush, StickRename, StickWriteOut };

const char* nameOf(Call c) {
    switch (c) {
        case Call::Rename:
            return "Rename";
        case Call::FieldWrite:
            return "FieldWrite";
        case Call::FieldFlush:
            return "FieldFlush";
        case Call::StickRename:
            return "StickRename";
        case Call::StickWriteOut:
            return "StickWriteOut";
    }
    return "";
}

bool onStick(Call c) { return c == Call::StickRename || c == Call::StickWriteOut; }

struct MatrixCase {
    Call call;
    Answering answering;
};

std::string caseName(const MatrixCase& c) {
    return std::string(nameOf(c.call)) + "_" + c.answering.name();
}

void PrintTo(const MatrixCase& c, std::ostream* os) { *os << caseName(c); }

std::vector<MatrixCase> allCases() {
    std::vector<MatrixCase> cases;
    for (Call call :
         {Call::Rename, Call::FieldWrite, Call::FieldFlush, Call::StickRename, Call::StickWriteOut})
        for (const Answering& answering : matrix::everyAnswering())
            cases.push_back({call, answering});
    return cases;
}

class RenameFaultMatrix : public RenameWindow, public ::testing::WithParamInterface<MatrixCase> {
protected:
    FaultyFileSystem fs;
    QString folder;
    QMap<QString, QByteArray> original;
    QMap<QString, QByteArray> renamed;

    void SetUp() override {
        RenameWindow::SetUp();
        const MatrixCase& c = GetParam();
        cm->DebugMode = c.answering.debug();
        w->RenameFileSystem = &fs;
        const QByteArray preset = organBytes("S", "STRINGS");
        if (onStick(c.call)) {
            putOnStick({"song.mp3", "SUPSET01.LPG"});
            folder = usbFolder;
            original = stateOf(folder);
            renamed = original;
            renamed.insert("Intro.MP3", renamed.take("song.mp3"));
        } else {
            putOnComputer({"STRINGS.SPG", "SUPSET01.LPG"}, preset);
            folder = computerFolder;
            original = stateOf(folder);
            renamed = original;
            renamed.remove("STRINGS.SPG");
            renamed.insert("Warm Strings.SPG",
                           QByteArray(preset).replace(32, 15, "Warm Strings   "));
        }
        switch (c.call) {
            case Call::Rename:
            case Call::StickRename:
                fs.failNth(Op::RenameNoReplace, 1, EIO);
                break;
            case Call::FieldWrite:
                fs.failNth(Op::Write, 1, EIO);
                break;
            case Call::FieldFlush:
                // The first flush is the folder's, after the rename.
                fs.failNth(Op::Fsync, 2, EIO);
                break;
            case Call::StickWriteOut:
                fs.failNth(Op::SyncFileSystem, 1, EIO);
                break;
        }
    }
};

TEST_P(RenameFaultMatrix, NameAndStoredNameAlwaysBelongTogether) {
    const MatrixCase& c = GetParam();
    const int answer = c.answering.answer;
    QMap<QString, QByteArray> atTheBox;
    QString boxText;
    tp.messageBox.answer([&] {
        atTheBox = stateOf(folder);
        boxText = tp.messageBox.shown().back().text;
        return answer;
    });
    input.answer(onStick(c.call) ? "Intro" : "Warm Strings");
    renameVia(onStick(c.call) ? w->flbUSB : w->flbDocs,
              onStick(c.call) ? "song.mp3" : "STRINGS.SPG", Way::Menu);

    EXPECT_EQ(fs.nthFailuresDone(), 1);
    // The failed step has been undone before the box asks: a failed write-out comes after a
    // rename that is complete.
    EXPECT_EQ(atTheBox, c.call == Call::StickWriteOut ? renamed : original);
    EXPECT_TRUE(boxText.contains("Encountered Err#57")) << boxText.toStdString();
    const bool ended = c.answering.endsProgram();
    EXPECT_EQ(tp.process.ended, ended);
    if (ended) return;

    ASSERT_EQ(tp.messageBox.shown().size(), 1u);
    EXPECT_EQ(tp.messageBox.shown()[0].title, "Quorin_File_Manager: RUNTIME ERROR");
    const bool done = answer == MsgAnswerCode::Retry || c.call == Call::StickWriteOut;
    EXPECT_EQ(stateOf(folder), done ? renamed : original);
    EXPECT_FALSE(cm->busy());
    // The stick is written out after every rename that went on, once more after a retried
    // write-out; a rename left by Abort changed nothing to write out.
    if (onStick(c.call)) {
        const int writeOuts = c.call == Call::StickWriteOut
                                  ? (answer == MsgAnswerCode::Retry ? 2 : 1)
                                  : (answer == MsgAnswerCode::Abort ? 0 : 1);
        EXPECT_EQ(fs.calls(Op::SyncFileSystem), writeOuts);
    }
}

INSTANTIATE_TEST_SUITE_P(EachCallEachAnswer, RenameFaultMatrix, ::testing::ValuesIn(allCases()),
                         [](const auto& info) { return caseName(info.param); });

// Both the write and the way back fail: the file stays whole under its new name, and the box
// says where it is.
TEST_F(RenameWindow, WhenTheOldNameCannotComeBackTheBoxNamesWhereTheFileIs) {
    FaultyFileSystem fs;
    w->RenameFileSystem = &fs;
    fs.failNth(Op::Write, 1, EIO);
    fs.failNth(Op::RenameNoReplace, 2, EIO);
    const QByteArray preset = organBytes("S", "STRINGS");
    putOnComputer({"STRINGS.SPG"}, preset);
    input.answer("Warm");
    tp.messageBox.answer(MsgAnswerCode::Ignore);
    renameVia(w->flbDocs, "STRINGS.SPG", Way::Menu);
    ASSERT_EQ(tp.messageBox.shown().size(), 1u);
    EXPECT_TRUE(tp.messageBox.shown()[0].text.contains("(the file is left as \"Warm.SPG\")"));
    EXPECT_EQ(namesIn(computerFolder), QStringList{"Warm.SPG"});
    EXPECT_EQ(readFile(computerFolder + "/Warm.SPG"), preset);
}

// The look at the stored-name field fails: Retry looks again and renames; Ignore renames
// nothing, since under the file-name rule the file's name and stored name would part.
TEST_F(RenameWindow, AFileThatCouldNotBeLookedAtIsRenamedOnlyAfterALookThatWorks) {
    for (const int answer : {MsgAnswerCode::Retry, MsgAnswerCode::Ignore}) {
        SCOPED_TRACE(answer);
        QDir(computerFolder).removeRecursively();
        tp.messageBox.clear();
        input.asked.clear();
        FaultyFileSystem fs;
        w->RenameFileSystem = &fs;
        fs.failNth(Op::Open, 1, EIO);
        const QByteArray preset = organBytes("S", "STRINGS");
        putOnComputer({"STRINGS.SPG"}, preset);
        tp.messageBox.answer(answer);
        if (answer == MsgAnswerCode::Retry) input.answer("Warm");
        renameVia(w->flbDocs, "STRINGS.SPG", Way::Menu);
        ASSERT_EQ(tp.messageBox.shown().size(), 1u);
        EXPECT_TRUE(tp.messageBox.shown()[0].text.contains("Read stored name: "));
        if (answer == MsgAnswerCode::Retry) {
            EXPECT_EQ(namesIn(computerFolder), QStringList{"Warm.SPG"});
            EXPECT_EQ(readFile(computerFolder + "/Warm.SPG"),
                      QByteArray(preset).replace(32, 15, "Warm           "));
        } else {
            EXPECT_TRUE(input.asked.empty());
            EXPECT_EQ(namesIn(computerFolder), QStringList{"STRINGS.SPG"});
            EXPECT_EQ(readFile(computerFolder + "/STRINGS.SPG"), preset);
        }
    }
}

}  // namespace
}  // namespace qzn::test
