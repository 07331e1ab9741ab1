#include <QApplication>
#include <QFile>
#include <QTest>
#include <functional>
#include <ostream>
#include <utility>

#include "fileops/DeleteFixture.h"
#include "platform/files/Trash.h"

namespace qzn::test {
namespace {

const QString kGone = QStringLiteral("This file is no longer there.");

// What the user does to an entry of a list while looking around.
enum class Gesture { Click, CtrlClick, RightClick, DragStart, ArrowKeys };

struct GestureCase {
    const char* name;
    Gesture gesture;
    bool showsTheEntry;  // the file information then speaks of the entry
};

void PrintTo(const GestureCase& c, std::ostream* os) { *os << c.name; }

// The main window with its real commands; its lists name files that are gone.
class GoneFiles : public DeleteWindow, public ::testing::WithParamInterface<GestureCase> {
protected:
    void SetUp() override {
        DeleteWindow::SetUp();
        carryDrags();
    }

    void act(FileListBox* list, const QString& entry) {
        switch (GetParam().gesture) {
            case Gesture::Click:
                click(list, entry);
                break;
            case Gesture::CtrlClick:
                click(list, entry, Qt::ControlModifier);
                break;
            case Gesture::RightClick:
                rightPress(list, entry);
                break;
            case Gesture::DragStart:
                dragFrom(list, entry);
                break;
            case Gesture::ArrowKeys: {
                // From the entry above it down onto it, then back up with the selection.
                const int row = rowOf(list, entry);
                click(list, list->List(row - 1));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
                EXPECT_EQ(list->ListIndex(), row);
                EXPECT_EQ(w->lblFileInfoDisplay->text(), kGone);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up, Qt::ShiftModifier);
                break;
            }
        }
    }
};

// The lists are not read again while a command runs, so they name files it has moved or
// renamed meanwhile (as they name files another program moved). Looking at such an entry
// says that it is gone, and raises no box.
TEST_P(GoneFiles, SayTheFileIsGoneWithoutABox) {
    fillComputerList({"notes.txt"});
    stickFiles({{"A.txt", "a"}});
    const QStringList gone = {"SUPSET01.LPG", "Song.EMR", "Walk.mp3", "Z.txt"};
    for (const QString& name : gone) {
        writeAt(cm->DocumentsFolder, name, organBytes("S", "Strings"));
        writeAt(usbFolder, name, organBytes("S", "Strings"));
    }
    w->flbDocs->Refresh();
    w->flbUSB->Refresh();
    for (const QString& name : gone) {
        ASSERT_TRUE(QFile::remove(cm->DocumentsFolder + "/" + name));
        ASSERT_TRUE(QFile::remove(usbFolder + "/" + name));
    }
    for (FileListBox* list : {w->flbDocs, w->flbUSB}) {
        for (const QString& name : gone) {
            SCOPED_TRACE(list->objectName().toStdString() + " " + name.toStdString());
            w->lblFileInfoDisplay->setText("earlier");
            act(list, name);
            EXPECT_TRUE(tp.messageBox.shown().empty());
            tp.messageBox.clear();
            if (GetParam().showsTheEntry) {
                EXPECT_EQ(w->lblFileInfoDisplay->text(), kGone);
            }
        }
    }
    EXPECT_EQ(cm->RoutineDepth, 0);
}

INSTANTIATE_TEST_SUITE_P(Gestures, GoneFiles,
                         ::testing::Values(GestureCase{"Click", Gesture::Click, true},
                                           GestureCase{"CtrlClick", Gesture::CtrlClick, true},
                                           GestureCase{"RightClick", Gesture::RightClick, false},
                                           GestureCase{"DragStart", Gesture::DragStart, true},
                                           GestureCase{"ArrowKeys", Gesture::ArrowKeys, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The desktop's trash, in a folder of the test's own, that lets the user act after the
// first file it takes, as the command's event pump lets them between two files.
class PausingTrash : public Trash {
public:
    QString folder;
    std::function<void()> afterTheFirst;

    bool moveToTrash(const QString& path, QString* reason) override {
        QDir().mkpath(folder);
        const bool moved = QFile::rename(path, folder + "/" + QFileInfo(path).fileName());
        if (!moved && reason) *reason = QStringLiteral("the trash refused it");
        if (afterTheFirst) std::exchange(afterTheFirst, nullptr)();
        return moved;
    }
};

class LookingAroundDuringADelete : public DeleteWindow {
protected:
    void SetUp() override {
        DeleteWindow::SetUp();
        carryDrags();
        trash.folder = tp.home() + "/trash";
        tp.trash.passTo = &trash;
    }
    PausingTrash trash;
};

TEST_F(LookingAroundDuringADelete, TheFileItMovedSaysItIsGone) {
    for (const char* name : {"a.SPG", "b.SPG", "c.SPG"})
        writeAt(cm->DocumentsFolder, name, organBytes("S", "Strings"));
    fillComputerList({});
    tp.messageBox.answer(MsgAnswerCode::Yes);
    QStringList seen;
    trash.afterTheFirst = [&] {
        EXPECT_TRUE(cm->busy());
        click(w->flbDocs, "a.SPG");
        seen << w->lblFileInfoDisplay->text();
        rightPress(w->flbDocs, "a.SPG");
        dragFrom(w->flbDocs, "a.SPG");
        click(w->flbDocs, "c.SPG");
        seen << w->lblFileInfoDisplay->text().section("\r\n", 0, 1);
    };
    select(w->flbDocs, {"a.SPG", "b.SPG", "c.SPG"});
    fileDelete();

    EXPECT_EQ(boxTitles(), QStringList({"DELETE FILE"}));
    EXPECT_EQ(seen, QStringList({kGone, "File Version: 2\r\nPreset Name: Strings"}));
    EXPECT_EQ(namesIn(trash.folder), QStringList({"a.SPG", "b.SPG", "c.SPG"}));
    EXPECT_FALSE(cm->busy());
}

}  // namespace
}  // namespace qzn::test
