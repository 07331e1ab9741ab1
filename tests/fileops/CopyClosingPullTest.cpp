#include <QCoreApplication>
#include <QDir>

#include "fileops/CopyFixture.h"
#include "shell/AcceptedStick.h"

namespace qzn::test {
namespace {

// Which way the copy goes, and so whether the stick is its target or its source.
enum class Way { ToTheStick, FromTheStick };

struct PullCase {
    const char* name;
    Way way;
};

void PrintTo(const PullCase& c, std::ostream* os) { *os << c.name; }

// A stick in a fake drive, accepted by the scan, with the copy's closing box open when it
// is pulled out.
class PulledAtTheClosingBox : public CopyWindow, public ::testing::WithParamInterface<PullCase> {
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

// The refresh after the closing box finds the stick's folder gone: the command's one notice
// says so, no error box, and every copy made stays.
TEST_P(PulledAtTheClosingBox, GivesTheOneNoticeAndKeepsTheCopies) {
    const bool toTheStick = GetParam().way == Way::ToTheStick;
    writeAt(tp.home() + "/stick/QUORIN", "SUPSET03.LPG", organBytes("S", "Strings"));
    writeAt(tp.home() + "/stick/QUORIN", "a.TXT", "the stick's");
    fillThumbdriveList({});
    writeAt(cm->DocumentsFolder, "Strings.SPG", "mine");
    fillComputerList({"a.txt"});
    tp.messageBox.answer([&] {
        pull();
        return MsgAnswerCode::Ok;
    });
    tp.messageBox.answer(MsgAnswerCode::Ok);

    if (toTheStick) {
        select(w->flbDocs, {"a.txt"});
        editCopy();
        click(w->flbUSB, "a.TXT");
    } else {
        select(w->flbUSB, {"SUPSET03.LPG"});
        editCopy();
        click(w->flbDocs, "a.txt");
    }
    editPaste();
    // The removal's own handling follows, and says nothing more.
    QCoreApplication::processEvents();

    EXPECT_EQ(boxTitles(), QStringList({"DUPLICATE FILES", "THUMBDRIVE REMOVED"}));
    EXPECT_EQ(boxText("THUMBDRIVE REMOVED"),
              "The thumbdrive was removed or changed, so the command stopped.\r\r"
              "The copy had ended before it was removed: the files it copied stay.");
    if (toTheStick)
        EXPECT_EQ(readFile(tp.home() + "/pulled/QUORIN/a (1).TXT"), "x");
    else
        EXPECT_EQ(readFile(cm->DocumentsFolder + "/Strings (1).SPG"), organBytes("S", "Strings"));
    EXPECT_FALSE(cm->busy());
}

INSTANTIATE_TEST_SUITE_P(Ways, PulledAtTheClosingBox,
                         ::testing::Values(PullCase{"ToTheStick", Way::ToTheStick},
                                           PullCase{"FromTheStick", Way::FromTheStick}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qzn::test
