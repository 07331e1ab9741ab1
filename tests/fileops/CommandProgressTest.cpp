#include <QElapsedTimer>
#include <QProgressBar>
#include <QTest>
#include <functional>

#include "fileops/CommandContext.h"
#include "fileops/ProgressPace.h"
#include "fileops/RestoreFixture.h"
#include "platform/desktop/MessageBox.h"
#include "shell/Routine.h"
#include "support/PaintCount.h"
#include "support/UserGestures.h"

namespace qzn::test {
namespace {

// The bar and the panel follow every call, and go back to rest with the command however it
// ends; the bar never shows an end of 0, which would turn it into a busy indicator.
TEST(CommandProgress, FollowsEveryCallAndRestsWhenTheCommandEnds) {
    TestPlatform tp;
    const std::unique_ptr<CodeModule> cm = tp.makeCodeModule();
    QWidget window;
    auto* panel = new QLabel(&window);
    auto* bar = new QProgressBar(&window);
    window.show();
    {
        Routine r(*cm, QStringLiteral("test"));
        CommandProgress progress(r, *panel, *bar);
        progress.begin(0);
        EXPECT_TRUE(bar->isVisible());
        EXPECT_EQ(bar->maximum(), 1);
        progress.begin(3);
        for (int i = 1; i <= 3; ++i) {
            progress.show(i, QStringLiteral("file %1").arg(i));
            EXPECT_EQ(panel->text(), QStringLiteral("file %1").arg(i));
            EXPECT_EQ(bar->value(), i);
        }
        progress.show(7, QStringLiteral("past the end"));
        EXPECT_EQ(bar->value(), 3);
        EXPECT_FALSE(bar->updatesEnabled());  // until the next paint is due
    }
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(panel->text(), QString());
    EXPECT_TRUE(bar->updatesEnabled());
}

constexpr int kFiles = 150;

class CommandProgressWindow : public RestoreWindow {
public:
    using RestoreWindow::clickRow;
    using RestoreWindow::w;

    // Organ presets on the stick, and as many in its backup under their computer names.
    void plugWithManyPresets() {
        QMap<QString, QByteArray> onStick;
        QMap<QString, QByteArray> inBackup;
        for (int i = 1; i <= kFiles; ++i) {
            const QString stored =
                QStringLiteral("Preset %1").arg(kFiles + 1 - i, 3, 10, QChar(u'0'));
            onStick.insert(QStringLiteral("APSET%1.LPG").arg(i, 3, 10, QChar(u'0')),
                           organBytes("A", stored));
            inBackup.insert(stored + QStringLiteral(".APG"), organBytes("A", stored));
        }
        plugWithBackup(inBackup, onStick);
    }
    void selectAll(FileListBox* list) {
        ASSERT_GT(list->ListCount(), 0);
        for (int row = 0; row < list->ListCount(); ++row)
            QTest::mouseClick(list->viewport(), Qt::LeftButton,
                              row == 0 ? Qt::NoModifier : Qt::ControlModifier,
                              list->visualItemRect(list->item(row)).center());
    }
};

struct LongCommand {
    const char* name;
    int boxes;  // its question and its closing notice, answered as the user who wants it done
    std::function<void(CommandProgressWindow&)> start;
};

void PrintTo(const LongCommand& c, std::ostream* os) { *os << c.name; }

const LongCommand kLongCommands[] = {
    {"RestoreToThumbdrive", 1, [](auto& t) { t.clickRow(1); }},
    {"UpdateFromThumbdrive", 1, [](auto& t) { t.clickRow(0); }},
    {"AddPresetsToThePool", 1, [](auto& t) { t.clickRow(3); }},
    {"Sort", 2, [](auto& t) { QTest::mouseClick(t.w->btnSort, Qt::LeftButton); }},
    {"PasteOntoTheComputer", 1,
     [](auto& t) {
         t.selectAll(t.w->flbUSB);
         t.w->mnuEditCopy->trigger();
         QTest::mouseClick(t.w->flbDocs->viewport(), Qt::LeftButton, {},
                           t.w->flbDocs->visualItemRect(t.w->flbDocs->item(0)).center());
         t.w->mnuEditPaste->trigger();
     }},
    {"Delete", 1,
     [](auto& t) {
         t.selectAll(t.w->flbUSB);
         // The clicks gave the list the focus; the key goes where it is.
         ASSERT_EQ(t.w->focusWidget(), t.w->flbUSB);
         QTest::keyClick(t.w->focusWidget(), Qt::Key_Delete);
     }},
};

class EachLongCommand : public CommandProgressWindow,
                        public ::testing::WithParamInterface<LongCommand> {};

// Each long command shows its progress for every file, but lets the window paint at most
// some 30 times a second, and leaves the bar and panel 1 at rest.
TEST_P(EachLongCommand, PaintsItsProgressAtAPaceAndEndsAtRest) {
    plugWithManyPresets();
    tp.messageBox.clear();
    for (int i = 0; i < GetParam().boxes; ++i)
        tp.messageBox.answer([this] {
            const int buttons = tp.messageBox.shown().back().style & 0xF;
            return buttons == MsgStyleCode::YesNo || buttons == MsgStyleCode::YesNoCancel
                       ? int(MsgAnswerCode::Yes)
                       : int(MsgAnswerCode::Ok);
        });
    PaintCount count;
    w->pbarMain->installEventFilter(&count);
    int most = 0;
    QObject::connect(w->pbarMain, &QProgressBar::valueChanged, w.get(),
                     [&](int value) { most = std::max(most, value); });
    QElapsedTimer clock;
    clock.start();
    GetParam().start(*this);
    const qint64 took = clock.elapsed();
    w->pbarMain->removeEventFilter(&count);
    w->pbarMain->disconnect(w.get());

    EXPECT_GE(most, kFiles / 2) << "the bar did not follow the files";
    EXPECT_GT(count.paints, 0);
    EXPECT_LE(count.paints, took / ProgressPace::kLeastMsBetween + 3);
    EXPECT_FALSE(w->pbarMain->isVisible());
    EXPECT_EQ(w->sbarPanels[1]->text(), QString());
    EXPECT_FALSE(cm->busy());
}

INSTANTIATE_TEST_SUITE_P(Table, EachLongCommand, ::testing::ValuesIn(kLongCommands),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qzn::test
