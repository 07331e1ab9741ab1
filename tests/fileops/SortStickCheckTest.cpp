#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "fileops/SortFixture.h"
#include "support/Unprivileged.h"

namespace qzn::test {
namespace {

constexpr int Yes = MsgAnswerCode::Yes;
constexpr int Ok = MsgAnswerCode::Ok;

class SortStickCheck : public SortWindow {
protected:
    // A file of the stick whose name is not valid text, with bytes of its own.
    QByteArray writeUnnamable(const QByteArray& name, const QByteArray& bytes) {
        const QByteArray path = QFile::encodeName(usbFolder) + '/' + name;
        FILE* f = std::fopen(path.constData(), "wb");
        EXPECT_NE(f, nullptr);
        if (f) {
            std::fwrite(bytes.constData(), 1, bytes.size(), f);
            std::fclose(f);
        }
        return path;
    }
    static QByteArray bytesAt(const QByteArray& path) {
        QByteArray bytes;
        if (FILE* f = std::fopen(path.constData(), "rb")) {
            char buffer[256];
            for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
                bytes.append(buffer, qsizetype(n));
            std::fclose(f);
        }
        return bytes;
    }
};

// A preset whose name is not valid text is left where it is, as it is, and named in one
// notice; every other file is sorted.
TEST_F(SortStickCheck, AFileWhoseNameIsNoTextIsSetAsideAndNamedInOneNotice) {
    const auto before = makeStick({{"SUPSET07.LPG", "S", "Zither"}, {"SUPSET04.LPG", "S", "Bass"}});
    const QByteArray odd = organBytes("S", "Odd one") + "its own payload";
    const QByteArray oddPath = writeUnnamable("SUPSET0\xff.LPG", odd);
    w->flbUSB->Refresh();
    errorAnswer = MsgAnswerCode::Ignore;
    answerByKind(3);
    clickSort();

    ASSERT_EQ(boxes().size(), 3u);
    EXPECT_EQ(boxes()[1].title, kSortTitle);
    EXPECT_EQ(boxes()[1].text,
              "1 files on the THUMBDRIVE have names that are not valid text, so "
              "this program cannot sort them: \"" +
                  QFile::decodeName("SUPSET0\xff.LPG") +
                  "\".\r\rThey stay on the THUMBDRIVE as they are; every other "
                  "file is sorted.");
    EXPECT_TRUE(boxes()[2].text.startsWith("Sorting complete")) << boxes()[2].text.toStdString();
    EXPECT_EQ(bytesAt(oddPath), odd);
    EXPECT_EQ(readFile(usbFolder + "/SUPSET01.LPG"), before["SUPSET04.LPG"]);
    EXPECT_EQ(readFile(usbFolder + "/SUPSET02.LPG"), before["SUPSET07.LPG"]);
    EXPECT_FALSE(workFolderExists());
    // The sandbox is removed by names that are text.
    ::unlink(oddPath.constData());
}

// A stick no file can be written to: one notice before anything moves, and no error box.
TEST_F(SortStickCheck, AStickThatCannotBeWrittenStopsBeforeAnythingMoves) {
    const auto before = makeStick({{"SUPSET07.LPG", "S", "Zither"}, {"SUPSET04.LPG", "S", "Bass"}});
    handToUnprivileged(tp.home());
    ASSERT_EQ(::chmod(QFile::encodeName(usbFolder).constData(), 0555), 0);
    runUnprivileged([&] {
        // The child has none of the parent's threads, Qt's painting helpers among them.
        w->setUpdatesEnabled(false);
        errorAnswer = MsgAnswerCode::Ignore;
        answerByKind(2);
        clickSort();
        ASSERT_EQ(boxes().size(), 2u);
        EXPECT_EQ(boxes()[1].title, kSortTitle);
        EXPECT_EQ(boxes()[1].text,
                  "The THUMBDRIVE cannot be written to: it may be write-protected or mounted "
                  "read-only.\r\rNothing was changed.");
        EXPECT_TRUE(tp.messageBox.scriptUsedUp());
        EXPECT_EQ(stateOf(usbFolder), before);
        EXPECT_FALSE(workFolderExists());
        EXPECT_FALSE(cm->busy());
    });
    ::chmod(QFile::encodeName(usbFolder).constData(), 0755);
}

}  // namespace
}  // namespace qzn::test
