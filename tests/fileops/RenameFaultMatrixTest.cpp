#include <QDir>
#include <cerrno>
#include <ostream>

#include "fileops/RenameFiles.h"
#include "fileops/RenameFixture.h"
#include "fileops/core/RenameRules.h"
#include "platform/files/core/SafeFileOps.h"
#include "support/FaultMatrix.h"

namespace qzn::test::rename_fault_matrix {
namespace {

using Op = FaultyFileSystem::Op;
using matrix::Answering;

// The calls of a rename that can fail under it. A computer preset is copied, the copy gets
// its new stored name and flush and takes the new name, the folder is flushed and the old
// name removed; a file on the stick is renamed and the stick written out.
enum class Call {
    Rename,
    FieldWrite,
    FieldFlush,
    Copy,
    FolderFlush,
    OldRemoval,
    StickRename,
    StickWriteOut
};

const char* nameOf(Call c) {
    switch (c) {
        case Call::Rename:
            return "Rename";
        case Call::FieldWrite:
            return "FieldWrite";
        case Call::FieldFlush:
            return "FieldFlush";
        case Call::Copy:
            return "Copy";
        case Call::FolderFlush:
            return "FolderFlush";
        case Call::OldRemoval:
            return "OldRemoval";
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
    for (Call call : {Call::Rename, Call::FieldWrite, Call::FieldFlush, Call::Copy,
                      Call::FolderFlush, Call::OldRemoval, Call::StickRename, Call::StickWriteOut})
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
                fs.failNth(Op::Fsync, 1, EIO);
                break;
            case Call::Copy:
                fs.failNth(Op::CopyRange, 1, EIO);
                break;
            case Call::FolderFlush:
                // The second flush is the folder's, once the copy stands under the new name.
                fs.failNth(Op::Fsync, 2, EIO);
                break;
            case Call::OldRemoval:
                fs.failNth(Op::Unlink, 1, EIO);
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

// The old name cannot be removed, nor the new one taken back: both stay, each with its own
// stored name, and the box says so.
TEST_F(RenameWindow, WhenTheOldNameCannotGoTheBoxNamesBothFiles) {
    FaultyFileSystem fs;
    w->RenameFileSystem = &fs;
    fs.failNth(Op::Unlink, 1, EIO);
    fs.failNth(Op::Unlink, 2, EIO);
    const QByteArray preset = organBytes("S", "STRINGS");
    putOnComputer({"STRINGS.SPG"}, preset);
    input.answer("Warm");
    tp.messageBox.answer(MsgAnswerCode::Ignore);
    renameVia(w->flbDocs, "STRINGS.SPG", Way::Menu);
    ASSERT_EQ(tp.messageBox.shown().size(), 1u);
    EXPECT_TRUE(tp.messageBox.shown()[0].text.contains(
        "(the file is left as \"STRINGS.SPG\" and as \"Warm.SPG\")"))
        << tp.messageBox.shown()[0].text.toStdString();
    EXPECT_EQ(namesIn(computerFolder), QStringList({"STRINGS.SPG", "Warm.SPG"}));
    EXPECT_EQ(readFile(computerFolder + "/STRINGS.SPG"), preset);
    EXPECT_EQ(readFile(computerFolder + "/Warm.SPG"),
              QByteArray(preset).replace(32, 15, "Warm           "));
}

// A file system on which the program stops at one call: that call and every later one fail
// and leave the disk as it is, as if the process had been killed there.
class StoppingFileSystem : public FileSystem {
public:
    explicit StoppingFileSystem(int stopAt) : stopAt_(stopAt) {}
    int calls() const { return calls_; }
    bool stopped() const { return stopAt_ > 0 && calls_ >= stopAt_; }

    int openAt(int folder, const char* path, int flags, mode_t mode) override {
        return stop() ? -1 : real_.openAt(folder, path, flags, mode);
    }
    ssize_t read(int fd, void* buffer, size_t count) override {
        return stop() ? -1 : real_.read(fd, buffer, count);
    }
    ssize_t readAt(int fd, void* buffer, size_t count, off_t offset) override {
        return stop() ? -1 : real_.readAt(fd, buffer, count, offset);
    }
    ssize_t write(int fd, const void* data, size_t count) override {
        return stop() ? -1 : real_.write(fd, data, count);
    }
    ssize_t writeAt(int fd, const void* data, size_t count, off_t offset) override {
        return stop() ? -1 : real_.writeAt(fd, data, count, offset);
    }
    ssize_t copyRange(int from, int to, size_t count) override {
        return stop() ? -1 : real_.copyRange(from, to, count);
    }
    int fsync(int fd) override { return stop() ? -1 : real_.fsync(fd); }
    // The kernel closes the files of a killed process: a close is no change to the disk.
    int close(int fd) override { return real_.close(fd); }
    int statAt(int folder, const char* path, struct stat* st, int flags) override {
        return stop() ? -1 : real_.statAt(folder, path, st, flags);
    }
    int fstat(int fd, struct stat* st) override { return stop() ? -1 : real_.fstat(fd, st); }
    int renameNoReplace(int fromFolder, const char* from, int toFolder, const char* to) override {
        return stop() ? -1 : real_.renameNoReplace(fromFolder, from, toFolder, to);
    }
    int rename(int fromFolder, const char* from, int toFolder, const char* to) override {
        return stop() ? -1 : real_.rename(fromFolder, from, toFolder, to);
    }
    int link(int fromFolder, const char* from, int toFolder, const char* to) override {
        return stop() ? -1 : real_.link(fromFolder, from, toFolder, to);
    }
    int unlinkAt(int folder, const char* path, int flags) override {
        return stop() ? -1 : real_.unlinkAt(folder, path, flags);
    }
    int mkdirAt(int folder, const char* path, mode_t mode) override {
        return stop() ? -1 : real_.mkdirAt(folder, path, mode);
    }
    int listFolder(int folder, QList<QByteArray>& names) override {
        return stop() ? -1 : real_.listFolder(folder, names);
    }
    int setTimes(int fd, const struct timespec times[2]) override {
        return stop() ? -1 : real_.setTimes(fd, times);
    }
    int setMode(int fd, mode_t mode) override { return stop() ? -1 : real_.setMode(fd, mode); }
    int syncFileSystem(int fd) override { return stop() ? -1 : real_.syncFileSystem(fd); }

private:
    bool stop() {
        ++calls_;
        if (!stopped()) return false;
        errno = EIO;
        return true;
    }
    int stopAt_;
    int calls_ = 0;
    FileSystem& real_ = realFileSystem();
};

// Stopped at each call of the rename in turn, the folder holds the old file, the renamed one
// or both, each name with its own stored name; at most a copy temporary is left besides,
// which a later scan removes.
TEST_F(RenameWindow, StoppedAtAnyCallARenameNeverPartsANameFromItsStoredName) {
    const QByteArray preset = organBytes("S", "STRINGS");
    const QByteArray renamed = QByteArray(preset).replace(32, 15, "Warm Strings   ");
    const QString folder = tp.home() + "/stopped";
    const auto renameStoppingAt = [&](StoppingFileSystem& fs) {
        QDir(folder).removeRecursively();
        writeAt(folder, "STRINGS.SPG", preset);
        try {
            renaming::renameWithStoredName(folder, "STRINGS.SPG", "Warm Strings.SPG",
                                           renaming::storedNameField("Warm Strings"), fs);
        } catch (const RuntimeError&) {
        }
    };
    StoppingFileSystem whole(0);
    renameStoppingAt(whole);
    ASSERT_EQ(stateOf(folder), (QMap<QString, QByteArray>{{"Warm Strings.SPG", renamed}}));
    ASSERT_GT(whole.calls(), 3);
    for (int stopAt = 1; stopAt <= whole.calls(); ++stopAt) {
        SCOPED_TRACE(stopAt);
        StoppingFileSystem fs(stopAt);
        renameStoppingAt(fs);
        const QMap<QString, QByteArray> left = stateOf(folder);
        EXPECT_TRUE(left.contains("STRINGS.SPG") || left.contains("Warm Strings.SPG"));
        for (auto it = left.begin(); it != left.end(); ++it) {
            if (it.key() == "STRINGS.SPG")
                EXPECT_EQ(it.value(), preset);
            else if (it.key() == "Warm Strings.SPG")
                EXPECT_EQ(it.value(), renamed);
            else
                EXPECT_TRUE(isCopyTemporaryName(it.key())) << it.key().toStdString();
        }
    }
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
}  // namespace qzn::test::rename_fault_matrix
