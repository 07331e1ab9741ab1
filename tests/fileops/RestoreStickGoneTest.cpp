#include <cerrno>
#include <ostream>

#include "fileops/RestoreFixture.h"
#include "support/FaultyFileSystem.h"

namespace qzn::test {
namespace {

// Hands every call on, and first runs `before` with the call and its path: a test pulls the
// stick there, at the very call it chooses.
class WatchedFileSystem : public FaultyFileSystem {
public:
    std::function<void(Op, const QByteArray& path)> before;

    int openAt(int folder, const char* path, int flags, mode_t mode) override {
        if (before) before(Op::Open, path);
        return FaultyFileSystem::openAt(folder, path, flags, mode);
    }
    int unlinkAt(int folder, const char* path, int flags) override {
        if (before) before(Op::Unlink, path);
        return FaultyFileSystem::unlinkAt(folder, path, flags);
    }
    int renameNoReplace(int fromFolder, const char* from, int toFolder, const char* to) override {
        if (before) before(Op::RenameNoReplace, to);
        return FaultyFileSystem::renameNoReplace(fromFolder, from, toFolder, to);
    }
};

// Three files on the stick go to the bin, then the backup's preset and two others come in.
class RestoreStickGone : public RestoreWindow {
public:
    WatchedFileSystem fs;
    bool pulled = false;

    void SetUp() override {
        RestoreWindow::SetUp();
        w->CopyFileSystem = &fs;
        plugWithBackup({{"Alpha.SPG", organBytes("S", "Alpha")},
                        {"notes.txt", "notes"},
                        {"song.mp3", QByteArray(5000, 'm')}},
                       {{"SUPSET07.LPG", organBytes("S", "Old Seven")},
                        {"old1.txt", "old one"},
                        {"old2.txt", "old two"}});
    }

    QString stickRoot() const { return QFileInfo(organFolder).path(); }
    QString pulledAside() const { return stickRoot() + ".pulled"; }

    // As a stick goes: its folder can no longer be reached, and the drive leaves the table.
    void pull() {
        if (pulled) return;
        pulled = true;
        ASSERT_TRUE(QDir().rename(stickRoot(), pulledAside()));
        drives.unplug(letter);
    }

    // Whether a path names a file of the stick's organ folder.
    bool onStick(const QByteArray& path) const {
        return path.startsWith(QFile::encodeName(organFolder + "/"));
    }
};

using Op = FaultyFileSystem::Op;

struct GoneCase {
    const char* name;
    // The call at which the stick goes: the `n`-th of kind `op` whose path `path` matches.
    Op op;
    int n;
    std::function<bool(const RestoreStickGone&, const QByteArray& path)> path;
    const char* whatStays;
};
void PrintTo(const GoneCase& c, std::ostream* os) { *os << c.name; }

const GoneCase kGoneCases[] = {
    {"BeforeTheFirstFileIsCopiedToTheBin", Op::Open, 1,
     [](const RestoreStickGone& t, const QByteArray& path) { return t.onStick(path); },
     "None of the THUMBDRIVE's earlier files had been moved to the program's recycle bin yet: "
     "they are still on the THUMBDRIVE, and the backup folder is unchanged."},
    {"WhileTheCopiedFilesAreRemovedFromTheStick", Op::Unlink, 2,
     [](const RestoreStickGone& t, const QByteArray& path) { return t.onStick(path); },
     "1 of the THUMBDRIVE's 3 earlier files are in the program's recycle bin; the other 2 are "
     "still on the THUMBDRIVE. The backup folder is unchanged."},
    {"WhenTheFirstRestoredFileIsPlaced", Op::RenameNoReplace, 1,
     [](const RestoreStickGone&, const QByteArray& path) { return path == "SUPSET01.LPG"; },
     "All 3 of the THUMBDRIVE's earlier files are in the program's recycle bin, and the backup "
     "folder is unchanged."},
};

class RestoreStickGoneAt : public RestoreStickGone,
                           public ::testing::WithParamInterface<GoneCase> {};

TEST_P(RestoreStickGoneAt, TheNoticeSaysHowManyOfTheSticksFilesAreInTheBin) {
    const GoneCase& c = GetParam();
    int seen = 0;
    fs.before = [&](Op op, const QByteArray& path) {
        if (op == c.op && c.path(*this, path) && ++seen == c.n) pull();
    };
    tp.messageBox.answer(Yes);
    tp.messageBox.answer(Ok);
    clickRow(kRestoreButton);

    ASSERT_TRUE(pulled);
    ASSERT_EQ(boxTitles().count("THUMBDRIVE REMOVED"), 1) << boxTitles().join(", ").toStdString();
    EXPECT_EQ(boxTexts().back(),
              "The thumbdrive was removed or changed, so the command stopped.\r\r" +
                  QString::fromLatin1(c.whatStays));
    ASSERT_TRUE(QDir().rename(pulledAside(), stickRoot()));
    expectNothingLost();
}

INSTANTIATE_TEST_SUITE_P(EachMoment, RestoreStickGoneAt, ::testing::ValuesIn(kGoneCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qzn::test
