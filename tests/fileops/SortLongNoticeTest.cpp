#include "fileops/SortFixture.h"

namespace qzn::test {
namespace {

class SortLongNotice : public SortWindow {};

// Every new name taken by an entry the sort leaves alone: the refusal names the first twenty
// and counts the others, so its box stays within the screen.
TEST_F(SortLongNotice, TheRefusalNamesTwentyTakenNamesAndCountsTheRest) {
    std::vector<StickFile> files;
    for (int i = 0; i < 25; ++i)
        files.push_back({QStringLiteral("SUPSET%1.LPG").arg(i + 50), "S",
                         QStringLiteral("Preset %1").arg(QChar(u'A' + i))});
    const auto before = makeStick(files);
    for (int i = 1; i <= 25; ++i)
        QDir().mkpath(usbFolder + QStringLiteral("/SUPSET%1.LPG").arg(i, 2, 10, QChar(u'0')));
    tp.messageBox.answerAll({MsgAnswerCode::Yes, MsgAnswerCode::Ok});
    clickSort();

    ASSERT_EQ(boxes().size(), 2u);
    QStringList taken;
    for (int i = 1; i <= 20; ++i)
        taken << QStringLiteral("SUPSET%1.LPG").arg(i, 2, 10, QChar(u'0'));
    EXPECT_EQ(boxes()[1].text,
              "The sort was not started: these names are already taken on the thumbdrive by "
              "files it does not sort:\r\r" +
                  taken.join(u'\r') + "\r... and 5 more files");
    EXPECT_EQ(readFile(usbFolder + "/SUPSET50.LPG"), before["SUPSET50.LPG"]);
}

}  // namespace
}  // namespace qzn::test
