#include <QCoreApplication>
#include <QDir>

#include "fileops/CopyFixture.h"
#include "shell/AcceptedStick.h"

namespace qzn::test {
namespace {

// Which way the copy goes, and so whether the stick is its target, its source or neither.
enum class CopyWay { ToTheStick, FromTheStick, WithinTheComputer };

struct ClosingPullCase {
    const char* name;
    CopyWay way;
};

void PrintTo(const ClosingPullCase& c, std::ostream* os) { *os << c.name; }

// A stick in a fake drive, accepted by the scan, with the copy's closing box open when it
// is pulled out.
class PulledAtTheClosingBox : public CopyWindow,
                              public ::testing::WithParamInterface<ClosingPullCase> {
protected:
    void SetUp() override {
        CopyWindow::SetUp();
        FakeDrive stick;
        stick.folder = tp.home() + "/stick";
        letter = tp.drives.addDrive(stick);
        w->UsbDriveLetter = DriveLetter(letter);
        w->acceptedStick = acceptStick(letter, stick.folder, stick.folder + "/QUORIN", QString(),
                                       QString(), QString());
    }
    void pull() {
        EXPECT_TRUE(tp.drives.unplug(letter));
        EXPECT_TRUE(QDir().rename(tp.home() + "/stick", tp.home() + "/pulled"));
    }

    QChar letter;
};

// The refresh after the closing box finds the stick's folder gone: no error box, every copy
// made stays, and when the copy's own folder was on the stick the command's one notice says
// so.
TEST_P(PulledAtTheClosingBox, GivesNoErrorBoxAndKeepsTheCopies) {
    const CopyWay way = GetParam().way;
    writeAt(tp.home() + "/stick/QUORIN", "SUPSET03.LPG", organBytes("S", "Strings"));
    writeAt(tp.home() + "/stick/QUORIN", "a.TXT", "the stick's");
    fillThumbdriveList({});
    writeAt(cm->DocumentsFolder, "Strings.SPG", "mine");
    fillComputerList({"a.txt"});
    if (way == CopyWay::WithinTheComputer) tp.messageBox.answer(MsgAnswerCode::Yes);
    tp.messageBox.answer([&] {
        pull();
        return MsgAnswerCode::Ok;
    });
    tp.messageBox.answer(MsgAnswerCode::Ok);

    switch (way) {
        case CopyWay::ToTheStick:
            select(w->flbDocs, {"a.txt"});
            editCopy();
            click(w->flbUSB, "a.TXT");
            break;
        case CopyWay::FromTheStick:
            select(w->flbUSB, {"SUPSET03.LPG"});
            editCopy();
            click(w->flbDocs, "a.txt");
            break;
        case CopyWay::WithinTheComputer:
            select(w->flbDocs, {"a.txt"});
            editCopy();
            click(w->flbDocs, "a.txt");
            break;
    }
    editPaste();
    // The removal's own handling follows, and says nothing more.
    QCoreApplication::processEvents();

    switch (way) {
        case CopyWay::ToTheStick:
            EXPECT_EQ(readFile(tp.home() + "/pulled/QUORIN/a (1).TXT"), "x");
            break;
        case CopyWay::FromTheStick:
            EXPECT_EQ(readFile(cm->DocumentsFolder + "/Strings (1).SPG"),
                      organBytes("S", "Strings"));
            break;
        case CopyWay::WithinTheComputer:
            EXPECT_EQ(boxTitles(), QStringList({"DUPLICATE FILE", "DUPLICATE FILES"}));
            EXPECT_EQ(readFile(cm->DocumentsFolder + "/a (0).TXT"), "x");
            EXPECT_FALSE(cm->busy());
            return;
    }
    EXPECT_EQ(boxTitles(), QStringList({"DUPLICATE FILES", "THUMBDRIVE REMOVED"}));
    EXPECT_EQ(boxText("THUMBDRIVE REMOVED"),
              "The thumbdrive was removed or changed, so the command stopped.\r\r"
              "The copy had ended before it was removed: the files it copied stay.");
    EXPECT_FALSE(cm->busy());
}

INSTANTIATE_TEST_SUITE_P(Ways, PulledAtTheClosingBox,
                         ::testing::Values(ClosingPullCase{"ToTheStick", CopyWay::ToTheStick},
                                           ClosingPullCase{"FromTheStick", CopyWay::FromTheStick},
                                           ClosingPullCase{"WithinTheComputer",
                                                           CopyWay::WithinTheComputer}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qzn::test
