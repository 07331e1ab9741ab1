#include <cerrno>
#include <ostream>

#include "fileops/RenameFixture.h"
#include "support/FaultyFileSystem.h"

namespace qzn::test {
namespace {

using Op = FaultyFileSystem::Op;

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

// Abort only leaves the routine in debug mode; the shipped program ends at once, and what is
// on the disk while the error box is open is all that is left.
enum class Mode { Debug, Shipped };

struct MatrixCase {
    Call call;
    int answer;
    Mode mode;
};

std::string caseName(const MatrixCase& c) {
    const char* answer = c.answer == MsgAnswerCode::Retry    ? "Retry"
                         : c.answer == MsgAnswerCode::Ignore ? "Ignore"
                                                             : "Abort";
    return std::string(nameOf(c.call)) + "_" + answer +
           (c.mode == Mode::Debug ? "_Debug" : "_Shipped");
}

void PrintTo(const MatrixCase& c, std::ostream* os) { *os << caseName(c); }

std::vector<MatrixCase> allCases() {
    std::vector<MatrixCase> cases;
    for (Call call :
         {Call::Rename, Call::FieldWrite, Call::FieldFlush, Call::StickRename, Call::StickWriteOut})
        for (int answer : {MsgAnswerCode::Retry, MsgAnswerCode::Ignore, MsgAnswerCode::Abort})
            for (Mode mode : {Mode::Debug, Mode::Shipped}) cases.push_back({call, answer, mode});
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
        cm->DebugMode = c.mode == Mode::Debug;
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
    QMap<QString, QByteArray> atTheBox;
    QString boxText;
    tp.messageBox.answer([&] {
        atTheBox = stateOf(folder);
        boxText = tp.messageBox.shown().back().text;
        return c.answer;
    });
    input.answer(onStick(c.call) ? "Intro" : "Warm Strings");
    renameVia(onStick(c.call) ? w->flbUSB : w->flbDocs,
              onStick(c.call) ? "song.mp3" : "STRINGS.SPG", Way::Menu);

    EXPECT_EQ(fs.nthFailuresDone(), 1);
    // The failed step has been undone before the box asks: a failed write-out comes after a
    // rename that is complete.
    EXPECT_EQ(atTheBox, c.call == Call::StickWriteOut ? renamed : original);
    EXPECT_TRUE(boxText.contains("Encountered Err#57")) << boxText.toStdString();
    const bool ended = c.mode == Mode::Shipped && c.answer == MsgAnswerCode::Abort;
    EXPECT_EQ(tp.process.ended, ended);
    if (ended) return;

    ASSERT_EQ(tp.messageBox.shown().size(), 1u);
    EXPECT_EQ(tp.messageBox.shown()[0].title, "Quorin_File_Manager: RUNTIME ERROR");
    const bool done = c.answer == MsgAnswerCode::Retry || c.call == Call::StickWriteOut;
    EXPECT_EQ(stateOf(folder), done ? renamed : original);
    EXPECT_FALSE(cm->busy());
    // The stick is written out after every rename that went on, once more after a retried
    // write-out; a rename left by Abort changed nothing to write out.
    if (onStick(c.call)) {
        const int writeOuts = c.call == Call::StickWriteOut
                                  ? (c.answer == MsgAnswerCode::Retry ? 2 : 1)
                                  : (c.answer == MsgAnswerCode::Abort ? 0 : 1);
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
