/*
 * Drives full copy-and-paste runs from the Documents list onto the stick through a file system
 * that fails chosen calls or runs a test's own action at them. Each test then checks what the
 * fault left behind: the sources unchanged, only complete copies under final names, which message
 * boxes were shown, and the window no longer busy. EventfulFileSystem counts creating opens and
 * calls its hooks before creating opens, write-outs and renames, then hands each call to
 * FaultyFileSystem. CopyFaults installs it as the window's copy file system and seeds three source
 * files. The parameterized suites repeat one fault over several answers and one pulled stick over
 * each phase of a run.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <QCursor>
#include <QGuiApplication>
#include <QTimer>
#include <cerrno>
#include <functional>

#include "fileops/CopyFixture.h"
#include "platform/files/core/CopyBatch.h"
#include "platform/files/core/SafeFileOps.h"
#include "support/FaultyFileSystem.h"

namespace qzn::test {
namespace {

// A faulty file system that also runs a test's own action at a chosen call: another
// program taking a name, or the stick being pulled out.
class EventfulFileSystem : public FaultyFileSystem {
public:
    // Runs before the n-th creating open (one per file); a true result fails that open with
    // EIO.
    std::function<bool(int n)> onCreate;
    // Runs before the file system is written out.
    std::function<void()> onWriteOut;
    // Runs before a copy is moved to its final name.
    std::function<void(const QByteArray& name)> onPlace;

    int openAt(int folder, const char* path, int flags, mode_t mode) override {
        // creates_ is only advanced when the open has O_CREAT and onCreate is set, so n is 1 for
        // the first file's temporary and 2 for the second's; returning -1 with errno EIO never
        // reaches the real open.
        if ((flags & O_CREAT) && onCreate && onCreate(++creates_)) {
            errno = EIO;
            return -1;
        }
        return FaultyFileSystem::openAt(folder, path, flags, mode);
    }
    int syncFileSystem(int fd) override {
        if (onWriteOut) onWriteOut();
        return FaultyFileSystem::syncFileSystem(fd);
    }
    int renameNoReplace(int fromFolder, const char* from, int toFolder, const char* to) override {
        // The hook gets the final name before the rename is tried, so a file it writes under that
        // name is already there when the no-replace rename runs.
        if (onPlace) onPlace(to);
        return FaultyFileSystem::renameNoReplace(fromFolder, from, toFolder, to);
    }

private:
    // Never reset, so the numbering handed to onCreate runs across the whole test.
    int creates_ = 0;
};

class CopyFaults : public CopyWindow {
protected:
    EventfulFileSystem fs;

    void SetUp() override {
        CopyWindow::SetUp();
        // The stick is another file system than the computer's: the data goes by read and
        // write.
        fs.failAlways(FaultyFileSystem::Op::CopyRange, EXDEV);
        // Set before the lists are filled and the run starts, so every call of the copy goes
        // through fs and its hooks.
        w->CopyFileSystem = &fs;
        fillThumbdriveList({"x.txt"});
        fillComputerList({"a.txt", "b.txt", "c.txt"});
        writeAt(cm->DocumentsFolder, "a.txt", "first file");
        writeAt(cm->DocumentsFolder, "b.txt", QByteArray(70000, 'b'));
        writeAt(cm->DocumentsFolder, "c.txt", "third file");
    }
    void copyAllToTheStick() {
        select(w->flbDocs, {"a.txt", "b.txt", "c.txt"});
        editCopy();
        // Clicking x.txt makes the stick's list the one the paste goes to.
        click(w->flbUSB, "x.txt");
        editPaste();
    }
};

struct FaultCase {
    const char* name;
    FaultyFileSystem::Op op;
    int nth;  // the call of the second file's copy that fails
    // The reply given to the error box that the fault raises.
    int answer;
    // The stick folder's names after the run, sorted by name as namesIn returns them.
    QStringList expected;
    // Titles of every box after the first one, which is the error box.
    QStringList boxes;
};

class FaultInOneCopy : public CopyFaults, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FaultInOneCopy, LeavesSourcesAndOnlyCompleteCopies) {
    const FaultCase& c = GetParam();
    // Snapshot taken before the run, so the sources can be shown unchanged and each copy compared
    // by content.
    const auto sources = stateOf(cm->DocumentsFolder);
    fs.failNth(c.op, c.nth, EIO);
    tp.messageBox.answer(c.answer);
    // An ignored failure leads on to a COPY FILES summary that needs Ok; a retry shows no further
    // box, so it gets no second answer.
    if (c.answer == MsgAnswerCode::Ignore) tp.messageBox.answer(MsgAnswerCode::Ok);

    copyAllToTheStick();

    // The armed fault fired exactly once; with Retry the repeated call went through.
    EXPECT_EQ(fs.nthFailuresDone(), 1);
    EXPECT_EQ(namesIn(usbFolder), c.expected);
    for (const QString& name : namesIn(usbFolder)) {
        if (name == "x.txt") continue;
        // A copy name maps back to its source by swapping its last three characters for txt, so
        // a.TXT is checked against a.txt.
        EXPECT_EQ(readFile(usbFolder + "/" + name),
                  sources.value(name.left(name.size() - 3) + "txt"))
            << name.toStdString();
    }
    EXPECT_EQ(stateOf(cm->DocumentsFolder), sources);
    QStringList titles = boxTitles();
    titles.removeFirst();  // the error box
    EXPECT_EQ(titles, c.boxes);
    EXPECT_FALSE(cm->busy());
}

using Op = FaultyFileSystem::Op;
// Each copy opens the source and the folder, then creates its temporary: the second
// file's creating open is the fifth open of the run and its first write the second.
INSTANTIATE_TEST_SUITE_P(Answers, FaultInOneCopy,
                         ::testing::Values(FaultCase{"WriteIgnored",
                                                     Op::Write,
                                                     2,
                                                     MsgAnswerCode::Ignore,
                                                     {"a.TXT", "c.TXT", "x.txt"},
                                                     {"COPY FILES"}},
                                           FaultCase{"WriteOutIgnored",
                                                     Op::SyncFileSystem,
                                                     1,
                                                     MsgAnswerCode::Ignore,
                                                     {"x.txt"},
                                                     {"COPY FILES"}},
                                           FaultCase{"WriteRetried",
                                                     Op::Write,
                                                     2,
                                                     MsgAnswerCode::Retry,
                                                     {"a.TXT", "b.TXT", "c.TXT", "x.txt"},
                                                     {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ENOSPC instead of EIO, answered Ignore then Ok; the summary counts the one file that was
// dropped.
TEST_F(CopyFaults, IgnoredFailureIsReportedAsNotCopied) {
    fs.failNth(Op::Write, 2, ENOSPC);
    tp.messageBox.answerAll({MsgAnswerCode::Ignore, MsgAnswerCode::Ok});
    copyAllToTheStick();
    EXPECT_EQ(boxText("COPY FILES"), "1 files were not copied because their copy failed.");
}

TEST_F(CopyFaults, ANameTakenWhileCopyingMovesOnToTheNextFreeName) {
    // Strings.SPG goes to the stick under an organ number, and the first one tried here is
    // SUPSET01.LPG.
    writeAt(cm->DocumentsFolder, "Strings.SPG", organBytes("S", "Strings"));
    w->flbDocs->Refresh();
    bool busyDuringCopy = false;
    // One name is taken before the copy is written out, the next one just as it is placed.
    fs.onWriteOut = [&] {
        // Recorded inside the hook to show the run still counts as busy while it writes out.
        busyDuringCopy = cm->busy();
        // The guard writes the other program's file only once, so later write-outs do not
        // overwrite it.
        if (!QFile::exists(usbFolder + "/SUPSET01.LPG"))
            writeAt(usbFolder, "SUPSET01.LPG", "another program's");
    };
    fs.onPlace = [&](const QByteArray& name) {
        // Written just before the rename to SUPSET02.LPG, so that name is taken at the very moment
        // of placing.
        if (name == "SUPSET02.LPG") writeAt(usbFolder, "SUPSET02.LPG", "a third program's");
    };

    select(w->flbDocs, {"Strings.SPG"});
    editCopy();
    click(w->flbUSB, "x.txt");
    editPaste();

    EXPECT_TRUE(busyDuringCopy);
    EXPECT_EQ(readFile(usbFolder + "/SUPSET01.LPG"), "another program's");
    EXPECT_EQ(readFile(usbFolder + "/SUPSET02.LPG"), "a third program's");
    // The copy lands only after two taken names, on SUPSET03.LPG, and neither of the other files
    // is changed.
    EXPECT_EQ(readFile(usbFolder + "/SUPSET03.LPG"), organBytes("S", "Strings"));
    EXPECT_EQ(namesIn(usbFolder),
              QStringList({"SUPSET01.LPG", "SUPSET02.LPG", "SUPSET03.LPG", "x.txt"}));
    // A taken name is handled without any box.
    EXPECT_TRUE(tp.messageBox.shown().empty());
}

TEST_F(CopyFaults, AStickPulledMidRunStopsWithOneNoticeAndKeepsWhatWasPlaced) {
    const QString elsewhere = tp.home() + "/pulled";
    // n == 2 is the second file's temporary: the folder is moved away and that open fails with
    // EIO, as a pulled stick would give.
    fs.onCreate = [&](int n) {
        if (n != 2) return false;
        EXPECT_TRUE(QDir().rename(usbFolder, elsewhere));
        return true;
    };
    tp.messageBox.answer(MsgAnswerCode::Ok);
    const auto sources = stateOf(cm->DocumentsFolder);

    copyAllToTheStick();

    EXPECT_EQ(boxTitles(), QStringList({"COPY STOPPED"}));
    // a.TXT is found under its final name in the moved folder; b and c are not there.
    EXPECT_EQ(namesIn(elsewhere), QStringList({"a.TXT", "x.txt"}));
    EXPECT_EQ(readFile(elsewhere + "/a.TXT"), "first file");
    EXPECT_EQ(stateOf(cm->DocumentsFolder), sources);
    EXPECT_FALSE(cm->busy());
}

TEST_F(CopyFaults, EachFileShowsItsProgressUnderTheHourglass) {
    QStringList seen;
    fs.onCreate = [&](int) {
        // Sampled at each file's creating open, so the text, bar and cursor are those shown while
        // that file is copied.
        const QCursor* pointer = QGuiApplication::overrideCursor();
        seen << panel1() + QString(" %1/%2 %3 %4")
                               .arg(w->pbarMain->value())
                               .arg(w->pbarMain->maximum())
                               .arg(w->pbarMain->isVisible())
                               .arg(pointer && pointer->shape() == Qt::WaitCursor);
        return false;
    };
    copyAllToTheStick();
    EXPECT_EQ(seen, QStringList({"Copying file \"a.txt\" 1/3 1 1", "Copying file \"b.txt\" 2/3 1 1",
                                 "Copying file \"c.txt\" 3/3 1 1"}));
    // Once the run ends, the bar is hidden again and the wait cursor is gone.
    EXPECT_FALSE(w->pbarMain->isVisible());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(CopyFaults, APasteDuringTheCopyWaitsForItsEnd) {
    bool pasted = false;
    // Only the first creating open tries a paste, during a's copy.
    fs.onCreate = [&](int) {
        if (!pasted) {
            pasted = true;
            // Held while the copy runs; the menu item does nothing.
            EXPECT_FALSE(w->mnuEditPaste->isEnabled());
            w->mnuEditPaste->trigger();
        }
        return false;
    };
    copyAllToTheStick();
    EXPECT_TRUE(pasted);
    // Each file appears once, so the refused paste started no second run.
    EXPECT_EQ(namesIn(usbFolder), QStringList({"a.TXT", "b.TXT", "c.TXT", "x.txt"}));
    EXPECT_TRUE(tp.messageBox.shown().empty());
}

TEST_F(CopyFaults, ACopyDuringTheRunChangesNeitherItsRecordNorTheRun) {
    bool copied = false;
    fs.onCreate = [&](int) {
        if (!copied) {
            copied = true;
            // A click on the stick's list followed by Copy during the run must leave the clipboard
            // record of the Documents selection as it was.
            click(w->flbUSB, "x.txt");
            EXPECT_FALSE(w->mnuEditCopy->isEnabled());
            w->mnuEditCopy->trigger();
        }
        return false;
    };
    copyAllToTheStick();
    EXPECT_TRUE(copied);
    EXPECT_EQ(w->ClipboardListName, "flbDocs");
    EXPECT_EQ(w->CopySourceFolder, cm->DocumentsFolder);
    EXPECT_EQ(namesIn(usbFolder), QStringList({"a.TXT", "b.TXT", "c.TXT", "x.txt"}));
}

TEST_F(CopyFaults, AStickGoneBeforeAFileStopsTheRunWithOneNotice) {
    // The folder goes as the bar moves on to the second file.
    bool pulledOut = false;
    // The bar reaches 2 as the second file begins; the flag limits the move to one try, and
    // passing w ties the connection to the window.
    QObject::connect(w->pbarMain, &QProgressBar::valueChanged, w.get(), [&](int value) {
        if (value == 2 && !pulledOut) pulledOut = QDir().rename(usbFolder, tp.home() + "/pulled");
    });
    tp.messageBox.answer(MsgAnswerCode::Ok);
    copyAllToTheStick();
    EXPECT_EQ(boxTitles(), QStringList({"COPY STOPPED"}));
    EXPECT_EQ(namesIn(tp.home() + "/pulled"), QStringList({"a.TXT", "x.txt"}));
}

TEST_F(CopyFaults, ARunHoldingMuchDataIsPlacedPartWayAndEachPartOnlyOnceWrittenOut) {
    QFile big(cm->DocumentsFolder + "/b.txt");
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // b alone holds kMostBytesStaged bytes, enough to force the run to place part of its work
    // before copying c.
    ASSERT_TRUE(big.resize(CopyBatch::kMostBytesStaged));  // sparse: cheap to make, read as zeros
    big.close();
    // What bears a final name on the stick each time the file system is written out.
    QList<QStringList> atWriteOut;
    fs.onWriteOut = [&] {
        QStringList finalNames = namesIn(usbFolder);
        // Temporaries are dropped so only names already placed are seen.
        finalNames.removeIf([](const QString& n) { return isCopyTemporaryName(n); });
        atWriteOut << finalNames;
    };

    copyAllToTheStick();

    // After b's copy the run is written out and placed before c is copied; at the end c
    // is, then every placed name is written out.
    EXPECT_EQ(atWriteOut,
              QList<QStringList>(
                  {{"x.txt"}, {"a.TXT", "b.TXT", "x.txt"}, {"a.TXT", "b.TXT", "c.TXT", "x.txt"}}));
    // b.TXT keeps its full size through the part-way placing.
    EXPECT_EQ(QFileInfo(usbFolder + "/b.TXT").size(), CopyBatch::kMostBytesStaged);
    EXPECT_EQ(namesIn(usbFolder), QStringList({"a.TXT", "b.TXT", "c.TXT", "x.txt"}));
    EXPECT_TRUE(tp.messageBox.shown().empty());
}

TEST_F(CopyFaults, EachDuplicateIsPlacedAndWrittenOutBeforeTheNextQuestion) {
    // Only a.txt and b.txt are listed again; c.txt from SetUp still lies in the folder, as the
    // first recorded question shows.
    fillComputerList({"a.txt", "b.txt"});
    // What stands in the folder at each question, and whether a name was given since the
    // last write-out.
    QStringList atQuestion;
    bool placedSinceWriteOut = false;
    fs.onWriteOut = [&] { placedSinceWriteOut = false; };
    fs.onPlace = [&](const QByteArray&) { placedSinceWriteOut = true; };
    const auto answerYes = [&] {
        // The .t filter would also match a temporary such as .qzn-copy-5e1f.tmp, which is why
        // temporaries are removed next.
        QStringList names = namesIn(cm->DocumentsFolder).filter(".t", Qt::CaseInsensitive);
        names.removeIf([](const QString& n) { return isCopyTemporaryName(n); });
        // The second entry shows a (0).TXT already placed and, without the unwritten mark, already
        // written out before b's question.
        atQuestion << names.join(' ') + (placedSinceWriteOut ? " unwritten" : "");
        return MsgAnswerCode::Yes;
    };
    tp.messageBox.answer(answerYes);
    tp.messageBox.answer(answerYes);
    // Two Yes answers go to the two duplicate questions; Ok comes after them.
    tp.messageBox.answer(MsgAnswerCode::Ok);

    select(w->flbDocs, {"a.txt", "b.txt"});
    editCopy();
    // Clicking a.txt in the same list pastes beside the sources.
    click(w->flbDocs, "a.txt");
    editPaste();

    EXPECT_EQ(atQuestion, QStringList({"a.txt b.txt c.txt", "a (0).TXT a.txt b.txt c.txt"}));
    EXPECT_EQ(readFile(cm->DocumentsFolder + "/b (0).TXT"), "x");
}

// A stick pulled and another mounted at its place before the run ends: the copies' own file
// system is the one written out, through the folder the run opened.
TEST_F(CopyFaults, TheLastWriteOutGoesToTheFolderTheCopiesWentTo) {
    struct stat original {};
    // The inode identifies the folder the run opened, whatever path it is reached by later.
    ASSERT_EQ(::stat(QFile::encodeName(usbFolder).constData(), &original), 0);
    QList<ino_t> synced;
    class RecordingFolders : public EventfulFileSystem {
    public:
        QList<ino_t>* synced = nullptr;
        int syncFileSystem(int fd) override {
            struct stat st {};
            ::fstat(fd, &st);
            *synced << st.st_ino;
            return EventfulFileSystem::syncFileSystem(fd);
        }
    } recording;
    recording.synced = &synced;
    // recording replaces fs, so the read-and-write setting made in SetUp must be repeated on it.
    recording.failAlways(Op::CopyRange, EXDEV);
    recording.onPlace = [&](const QByteArray& name) {
        if (name != "c.TXT") return;
        // Just before c is placed, the folder moves away and an empty one is made at its path.
        EXPECT_TRUE(QDir().rename(usbFolder, tp.home() + "/pulled"));
        EXPECT_TRUE(QDir().mkpath(usbFolder));
    };
    w->CopyFileSystem = &recording;

    copyAllToTheStick();

    ASSERT_FALSE(synced.isEmpty());
    // Every write-out went through the moved folder and none through the new one at the same path.
    for (ino_t folder : synced) EXPECT_EQ(folder, original.st_ino);
    EXPECT_EQ(namesIn(tp.home() + "/pulled"), QStringList({"a.TXT", "b.TXT", "c.TXT", "x.txt"}));
}

// The phase of a run in which the stick is pulled out.
enum class PullAt { Staging, WriteOut, Placing, AfterTheLastPlacing };

struct PullCase {
    const char* name;
    PullAt at;
};

class StickPulled : public CopyFaults, public ::testing::WithParamInterface<PullCase> {};

TEST_P(StickPulled, EndsWithOneNoticeAndNoErrorBox) {
    FakeDrive stick;
    stick.folder = tp.home() + "/stick";
    // The stick becomes a drive with its own letter and organ folder QUORIN, so pulling it both
    // unplugs the drive and moves its folder.
    const QChar letter = tp.drives.addDrive(stick);
    w->UsbDriveLetter = DriveLetter(letter);
    w->acceptedStick = acceptStick(letter, stick.folder, stick.folder + "/QUORIN", QString(),
                                   QString(), QString());
    const QString elsewhere = tp.home() + "/pulled";
    bool pulled = false;
    // pull acts once whichever hook calls it, unplugging first and then moving the folder.
    const auto pull = [&] {
        if (pulled) return;
        pulled = true;
        EXPECT_TRUE(tp.drives.unplug(letter));
        EXPECT_TRUE(QDir().rename(stick.folder, elsewhere));
    };
    int writeOuts = 0;
    // Each phase hooks a different call; Staging pulls at the second file's creating open and
    // Placing as b.TXT is about to be placed.
    switch (GetParam().at) {
        case PullAt::Staging:
            fs.onCreate = [&](int n) {
                if (n == 2) pull();
                return false;
            };
            break;
        case PullAt::WriteOut:
            fs.onWriteOut = pull;
            break;
        case PullAt::Placing:
            fs.onPlace = [&](const QByteArray& name) {
                if (name == "b.TXT") pull();
            };
            break;
        case PullAt::AfterTheLastPlacing:
            // The second write-out is that of the names placed.
            fs.onWriteOut = [&] {
                if (++writeOuts == 2) pull();
            };
            break;
    }
    const auto sources = stateOf(cm->DocumentsFolder);
    tp.messageBox.answer(MsgAnswerCode::Ok);

    copyAllToTheStick();

    EXPECT_TRUE(pulled);
    EXPECT_EQ(boxTitles(), QStringList({"COPY STOPPED"}));
    EXPECT_EQ(stateOf(cm->DocumentsFolder), sources);
    // Whatever a phase left placed must equal its source; if the moved folder has no QUORIN, the
    // loop checks nothing.
    for (const QString& name : namesIn(elsewhere + "/QUORIN")) {
        if (name == "x.txt") continue;
        // name.left(2) keeps the letter and point of a.TXT, so it is compared with a.txt.
        EXPECT_EQ(readFile(elsewhere + "/QUORIN/" + name), sources.value(name.left(2) + "txt"))
            << name.toStdString();
    }
    EXPECT_FALSE(cm->busy());
}

INSTANTIATE_TEST_SUITE_P(
    Phases, StickPulled,
    ::testing::Values(PullCase{"Staging", PullAt::Staging}, PullCase{"WriteOut", PullAt::WriteOut},
                      PullCase{"Placing", PullAt::Placing},
                      PullCase{"AfterTheLastPlacing", PullAt::AfterTheLastPlacing}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qzn::test
