#include <sys/stat.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include "fileops/DeleteFixture.h"
#include "platform/files/Trash.h"
#include "platform/ui/QtMessageBox.h"
#include "support/Unprivileged.h"
#include "support/UserGestures.h"

namespace qzn::test {
namespace {

// The height the real box takes for `text`, and the height of the screen it opens on.
std::pair<int, int> shownHeight(const QString& text, int style, const QString& title) {
    int boxHeight = 0;
    int screenHeight = 0;
    QObject context;
    whenOpen<QMessageBox>(&context, [&](QMessageBox& box) {
        boxHeight = box.frameGeometry().height();
        screenHeight = box.screen()->availableGeometry().height();
        box.button(QMessageBox::Ok)->click();
    });
    QtMessageBox real;
    real.show(text, style, title);
    return {boxHeight, screenHeight};
}

// Delete through the real desktop trash of files in a folder the user may not change, deep
// in the documents folder: the trash refuses every one of them for the same reason.
class DeleteFromReadOnlyFolder : public DeleteWindow {
protected:
    DesktopTrash desktopTrash;
    QString deep;
    QStringList names;

    void SetUp() override {
        DeleteWindow::SetUp();
        tp.trash.passTo = &desktopTrash;
        deep = cm->DocumentsFolder +
               "/Organ Library/Concert Season 2026/Rehearsals with the Brass Section/"
               "Recordings of the Second Evening/Takes kept for the Final Mix";
        for (int i = 1; i <= 25; ++i) {
            names << QStringLiteral("Take %1 of the Evening.mp3").arg(i, 2, 10, QChar(u'0'));
            writeAt(deep, names.back(), "take");
        }
        handToUnprivileged(tp.home());
        // The trash itself can be made: it is the folder that refuses.
        const QString dataFolder = qEnvironmentVariable("XDG_DATA_HOME");
        QDir().mkpath(dataFolder);
        handToUnprivileged(dataFolder);
        ASSERT_EQ(::chmod(QFile::encodeName(deep).constData(), 0555), 0);
    }
    void TearDown() override {
        ::chmod(QFile::encodeName(deep).constData(), 0755);
        DeleteWindow::TearDown();
    }
};

// Each kept file takes one line, the reason they share is said once, and the box that lists
// them fits on the screen with its OK button.
TEST_F(DeleteFromReadOnlyFolder, TheNoticeOfKeptFilesListsANameALineAndFitsTheScreen) {
    const QString keptText = tp.home() + "/kept notice.txt";
    runUnprivileged([&] {
        // The child has none of the parent's threads, Qt's painting helpers among them.
        w->setUpdatesEnabled(false);
        w->dirDocs->setPath(deep);
        tp.messageBox.answerAll({MsgAnswerCode::Yes, MsgAnswerCode::Ok});
        click(w->flbDocs, names.front());
        click(w->flbDocs, names.back(), Qt::ShiftModifier);
        fileDelete();

        ASSERT_EQ(boxTitles(), QStringList({"DELETE FILE", "DELETE FILE"}));
        const ShownBox kept = tp.messageBox.shown()[1];
        const QStringList lines = kept.text.split(u'\r');
        ASSERT_EQ(lines.size(), 2 + 20 + 1) << kept.text.toStdString();
        EXPECT_EQ(lines[0],
                  "25 files were NOT deleted and are still where they were: the Recycle Bin on "
                  "your Computer did not take them (Permission denied).");
        EXPECT_EQ(lines[1], "");
        for (int i = 0; i < 20; ++i) EXPECT_EQ(lines[2 + i], '"' + names[i] + '"');
        EXPECT_EQ(lines[22], "... and 5 more files");
        EXPECT_EQ(namesIn(deep), names);
        writeFile(keptText, kept.text.toUtf8());
    });
    // The real box, shown here where painting has its threads.
    const auto [boxHeight, screenHeight] = shownHeight(QString::fromUtf8(readFile(keptText)),
                                                       MsgStyleCode::Exclamation, "DELETE FILE");
    EXPECT_GT(boxHeight, 0);
    EXPECT_LE(boxHeight, screenHeight);
}

}  // namespace
}  // namespace qzn::test
