#include <QProgressBar>
#include <QTest>

#include "fileops/RestoreFixture.h"

namespace qzn::test {
namespace {

using DeleteStickSwap = RestoreWindow;

// A delete of many stick files, the stick pulled and another with the same label put in,
// mounted at the same folder: the delete stops with the one notice, and the other stick's
// files, though they carry the same names, stay untouched.
TEST_F(DeleteStickSwap, AnotherStickAtTheSameFolderStopsTheDeleteWithOneNotice) {
    QMap<QString, QByteArray> files;
    for (int i = 1; i <= 6; ++i)
        files.insert(QStringLiteral("SUPSET0%1.LPG").arg(i),
                     organBytes("S", QStringLiteral("First %1").arg(i)));
    plugStick(files);
    const QString root = QFileInfo(organFolder).path();
    QMap<QString, QByteArray> other;
    for (auto it = files.begin(); it != files.end(); ++it)
        other.insert(it.key(), organBytes("S", "Second stick"));

    bool swapped = false;
    QObject::connect(w->pbarMain, &QProgressBar::valueChanged, w.get(), [&](int value) {
        if (value != 2 || swapped) return;
        swapped = true;
        ASSERT_TRUE(drives.unplug(letter));
        ASSERT_TRUE(QDir().rename(root, root + "-away"));
        makeStick("stick", {"QUORIN/"});
        for (auto it = other.begin(); it != other.end(); ++it)
            writeFile(organFolder + "/" + it.key(), it.value());
        FakeDrive another = drive(root, "ORGAN1", 0x55667788);
        another.letter = letter;
        ASSERT_EQ(drives.plug(another), letter);
    });
    tp.messageBox.answerAll({MsgAnswerCode::Yes, MsgAnswerCode::Ok});

    for (int row = 0; row < w->flbUSB->ListCount(); ++row)
        QTest::mouseClick(w->flbUSB->viewport(), Qt::LeftButton,
                          row == 0 ? Qt::NoModifier : Qt::ControlModifier,
                          w->flbUSB->visualItemRect(w->flbUSB->item(row)).center());
    ASSERT_EQ(w->focusWidget(), w->flbUSB);
    QTest::keyClick(w->focusWidget(), Qt::Key_Delete);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();

    ASSERT_TRUE(swapped);
    EXPECT_EQ(boxTitles(), QStringList({"DELETE FILE", "THUMBDRIVE REMOVED"}));
    EXPECT_EQ(boxTexts().value(1),
              "The thumbdrive was removed or changed, so the command stopped.\r\r"
              "Nothing was changed.");
    EXPECT_EQ(stateOf(organFolder), other);
    // As the notice says: every file of the first stick is still on it, whole.
    EXPECT_EQ(stateOf(root + "-away/QUORIN"), files);
    EXPECT_FALSE(cm->busy());
}

}  // namespace
}  // namespace qzn::test
