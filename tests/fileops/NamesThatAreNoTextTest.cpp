#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QTest>

#include "fileops/DeleteFixture.h"
#include "platform/files/Trash.h"
#include "platform/files/core/NativeName.h"

namespace qzn::test {
namespace {

// A name with a byte that is no UTF-8.
const QByteArray kPreset("Str\xFFings.SPG");
const QByteArray kText("caf\xE9.txt");

// The main window with its real commands over files whose names are no text, driven by
// clicks and by keys to the widget with the focus. Computer files go to the desktop's own
// trash, in the test program's home.
class NamesThatAreNoText : public DeleteWindow {
protected:
    DesktopTrash desktopTrash;
    QString trashFolder = DesktopTrash::homeTrashFolder();

    void SetUp() override {
        DeleteWindow::SetUp();
        ASSERT_EQ(trashFolder, qEnvironmentVariable("XDG_DATA_HOME") + "/Trash");
        QDir(trashFolder).removeRecursively();
        tp.trash.passTo = &desktopTrash;
    }
    // The sandbox is removed by names read as text, which do not reach these files.
    void TearDown() override {
        for (const QString& folder : {cm->DocumentsFolder, tp.home() + "/stick/QUORIN",
                                      recycleBin(), trashFolder + "/files"})
            for (const QByteArray& name : {kPreset, kText})
                ::unlink((QFile::encodeName(folder) + '/' + name).constData());
        for (const QByteArray& name : {kPreset, kText})
            ::unlink((QFile::encodeName(trashFolder) + "/info/" + name + ".trashinfo").constData());
        QDir(trashFolder).removeRecursively();
        DeleteWindow::TearDown();
    }

    // Writes a file under a name given by its bytes.
    static void writeNative(const QString& folder, const QByteArray& name,
                            const QByteArray& bytes) {
        ASSERT_TRUE(QDir().mkpath(folder));
        const QByteArray path = QFile::encodeName(folder) + '/' + name;
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, bytes.constData(), bytes.size()), bytes.size());
        ::close(fd);
    }
    static bool holdsNative(const QString& folder, const QByteArray& name) {
        return ::access((QFile::encodeName(folder) + '/' + name).constData(), F_OK) == 0;
    }
    static QByteArray readNative(const QString& folder, const QByteArray& name) {
        const int fd = ::open((QFile::encodeName(folder) + '/' + name).constData(), O_RDONLY);
        if (fd < 0) return QByteArray();
        QByteArray bytes(4096, '\0');
        const ssize_t n = ::read(fd, bytes.data(), bytes.size());
        ::close(fd);
        return bytes.left(n < 0 ? 0 : n);
    }
    // The row whose entry names the file with these bytes.
    static int rowOfNative(const FileListBox* list, const QByteArray& name) {
        for (int i = 0; i < list->ListCount(); ++i)
            if (nativePath(list->List(i)) == name) return i;
        return -1;
    }
    void bothSides() {
        writeNative(cm->DocumentsFolder, kPreset, organBytes("S", "Strings"));
        writeNative(cm->DocumentsFolder, kText, "words");
        writeNative(tp.home() + "/stick/QUORIN", kPreset, organBytes("S", "Strings"));
        writeNative(tp.home() + "/stick/QUORIN", kText, "words");
        fillComputerList({"plain.txt"});
        stickFiles({{"PLAIN.TXT", "p"}});
    }
};

// Each such file is listed on both sides and a click tells about it as about any file.
TEST_F(NamesThatAreNoText, AreListedAndToldAboutByTheirBytes) {
    bothSides();
    for (FileListBox* list : {w->flbDocs, w->flbUSB}) {
        SCOPED_TRACE(list->objectName().toStdString());
        const int preset = rowOfNative(list, kPreset);
        ASSERT_GE(preset, 0);
        press(list, preset);
        const QString info = w->lblFileInfoDisplay->text();
        EXPECT_TRUE(info.startsWith("File Version: 2\r\nPreset Name: Strings\r\nModified: "))
            << info.toStdString();
        EXPECT_TRUE(info.endsWith("\r\nFile Size: 0KB")) << info.toStdString();
        EXPECT_FALSE(info.contains("Modified: \r\n"));
        const int text = rowOfNative(list, kText);
        ASSERT_GE(text, 0);
        press(list, text);
        EXPECT_TRUE(w->lblFileInfoDisplay->text().endsWith("\r\nFile Size: 0KB"));
        EXPECT_FALSE(w->lblFileInfoDisplay->text().contains("Modified: \r\n"));
    }
    EXPECT_TRUE(tp.messageBox.shown().empty());
}

// The Delete key sends such a file where it sends any other: the computer's to the
// desktop's trash, the stick's to the program's own bin, under the bytes of its name.
TEST_F(NamesThatAreNoText, TheDeleteKeySendsThemWhereItSendsAnyFile) {
    bothSides();
    tp.messageBox.answerAll({MsgAnswerCode::Yes, MsgAnswerCode::Yes});
    press(w->flbDocs, rowOfNative(w->flbDocs, kPreset));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    press(w->flbUSB, rowOfNative(w->flbUSB, kPreset));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);

    EXPECT_EQ(boxTitles(), QStringList({"DELETE FILE", "DELETE FILE"}));
    EXPECT_FALSE(holdsNative(cm->DocumentsFolder, kPreset));
    EXPECT_TRUE(holdsNative(cm->DocumentsFolder, kText));
    EXPECT_TRUE(holdsNative(trashFolder + "/files", kPreset));
    EXPECT_EQ(readNative(trashFolder + "/files", kPreset), organBytes("S", "Strings"));
    EXPECT_FALSE(holdsNative(usbFolder, kPreset));
    EXPECT_TRUE(holdsNative(usbFolder, kText));
    EXPECT_EQ(readNative(recycleBin(), kPreset), organBytes("S", "Strings"));
    for (FileListBox* list : {w->flbDocs, w->flbUSB}) {
        EXPECT_EQ(rowOfNative(list, kPreset), -1);
        EXPECT_GE(rowOfNative(list, kText), 0);
    }
}

// File > Rename gives such a file a name of text, on either side.
TEST_F(NamesThatAreNoText, RenameGivesThemANameOfText) {
    bothSides();
    for (FileListBox* list : {w->flbDocs, w->flbUSB}) {
        SCOPED_TRACE(list->objectName().toStdString());
        tp.inputBox.answer("cafe");
        press(list, rowOfNative(list, kText));
        ASSERT_TRUE(w->mnuFileRename->isEnabled());
        w->mnuFileRename->trigger();
        EXPECT_FALSE(holdsNative(list->Path(), kText));
        EXPECT_EQ(readFile(list->Path() + "/cafe.TXT"), "words");
    }
    EXPECT_TRUE(tp.messageBox.shown().empty());
}

}  // namespace
}  // namespace qzn::test
