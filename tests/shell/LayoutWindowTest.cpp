#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <map>

#include "platform/registry/Registry.h"
#include "shell/frmMain.h"
#include "support/FirstActivation.h"
#include "support/TestPlatform.h"
#include "widgets/Twips.h"

namespace qzn::test {
namespace {

QRect px(double left, double top, double width, double height) {
    return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}

// The main window after its start-up, shown, and resized as the user resizes it.
class MainWindowLayout : public ::testing::Test {
protected:
    TestPlatform tp;
    std::unique_ptr<CodeModule> cm;
    std::unique_ptr<frmMain> w;

    void SetUp() override { tp.registerInstall(tp.home()); }

    void start(const QByteArray& settings = QByteArray()) {
        if (!settings.isEmpty())
            writeFile(tp.environment.documents + "/Quorin File Manager/QZN.ini", settings);
        cm = tp.makeCodeModule();
        w = std::make_unique<frmMain>(*cm);
        w->Form_Load();
        ASSERT_TRUE(showAfterStartUp(*w));
    }

    QWidget* client() const { return w->centralWidget(); }
    // The control, or a part of it such as a button, is what the middle of its place shows.
    bool showsOnTop(QWidget* control) const {
        QWidget* hit = client()->childAt(control->geometry().center());
        return hit == control || control->isAncestorOf(hit);
    }

    // Whether a control is drawn over a sibling: siblings stack in the order of their parent's
    // children, the last on top. (`childAt` cannot tell: it passes over a control that lets
    // the mouse through, as the browser does, wherever it is in the stack.)
    static bool drawnAbove(const QWidget* above, const QWidget* below) {
        EXPECT_EQ(above->parentWidget(), below->parentWidget());
        const QObjectList& stack = above->parentWidget()->children();
        return stack.indexOf(above) > stack.indexOf(below);
    }

    // Drags the window to a client area of the given size, in pixels.
    void resizeClient(int width, int height) {
        w->resize(width, height + w->height() - client()->height());
    }

    std::map<QString, QRect> placesOfAllControls() const {
        std::map<QString, QRect> places;
        for (const QWidget* c : client()->findChildren<QWidget*>())
            places[c->objectName() + QString::number(c->property("Index").toInt())] = c->geometry();
        return places;
    }
};

TEST_F(MainWindowLayout, ResizingTheWindowPlacesEveryControlForItsOuterSize) {
    start();
    resizeClient(1700, 800);
    ASSERT_EQ(client()->size(), QSize(1700, 800));
    // Outer size 25740 x 12885 twips: three columns of 8410.
    EXPECT_EQ(w->outerSize(), (OuterSize{25740, 12885}));
    const struct {
        QWidget* control;
        QRect place;
    } expected[] = {
        {w->picButtonBar, px(0, 0, 25500, 615)},
        {w->dirDocs, px(120, 1200, 8410, 10335)},
        {w->flbDocs, px(8545, 1080, 8410, 10335)},
        {w->flbUSB, px(16970, 1080, 8410, 9045)},
        {w->txtDocPath, px(3000, 720, 13955, 360)},
        {w->txtUSBPath, px(16970, 720, 8410, 360)},
        {w->lblDriveInfo, px(17030, 10125, 2175, 255)},
        {w->lblDriveInfoDisplay, px(17030, 10305, 2055, 1215)},
        {w->lblFileInfo, px(19190, 10125, 855, 255)},
        {w->lblFileInfoDisplay, px(19190, 10305, 2775, 1215)},
        {w->btnUSB_Docs[0], px(11160, 0, 1575, 555)},
        {w->btnUSB_Docs[1], px(12780, 0, 1335, 555)},
        {w->btnUSB_Docs[2], px(16970, 0, 1335, 555)},
        {w->btnUSB_Docs[3], px(18395, 0, 1575, 555)},
        {w->btnUSB_Docs[4], px(20060, 0, 1575, 555)},
        {w->btnRenameVol, px(21725, 0, 1095, 555)},
        {w->btnSort, px(22910, 0, 795, 555)},
        {w->btnCompare, px(23795, 0, 1035, 555)},
        {w->mmcMain, px(7330, 11595, 1200, 375)},
        {w->pbarMain, px(8545, 11595, 8410, 405)},
        {w->sbarMain, px(0, 11535, 25500, 465)},
        // Where they were designed, whatever the size.
        {w->dlbDocs, px(120, 720, 2880, 360)},
        {w->bzrMain, px(14520, 720, 1095, 255)},
        {w->btnButtonBar[4], px(4080, 0, 1020, 555)},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.control->objectName().toStdString());
        EXPECT_EQ(e.control->geometry(), e.place);
    }
    // Laid out again at the same size, nothing moves.
    const auto before = placesOfAllControls();
    w->Form_Resize();
    EXPECT_EQ(placesOfAllControls(), before);
}

TEST_F(MainWindowLayout, TheWindowKeepsItsMinimumButNeverOutgrowsTheScreen) {
    start();
    resizeClient(200, 100);
    const QRect available = w->screen()->availableGeometry();
    const QSize frame = w->frameGeometry().size() - w->size();
    // The designed minimum client area is 1580 x 522 pixels; this screen is narrower.
    ASSERT_LT(available.width(), 1580);
    EXPECT_EQ(w->frameGeometry().width(), available.width());
    EXPECT_EQ(client()->width(), available.width() - frame.width());
    EXPECT_EQ(client()->height(), 522);
    EXPECT_EQ(w->outerSize().height, 8715);
    // The layout ran for the enforced size: the status bar at the bottom, the buttons on the bar.
    EXPECT_EQ(w->sbarMain->geometry().bottom(), client()->height() - 1);
    EXPECT_GT(w->btnUSB_Docs[2]->x(), w->btnUSB_Docs[1]->geometry().right());
    EXPECT_EQ(w->lblDriveInfo->y(), twipsToPixels(8715 - 2760));
}

TEST_F(MainWindowLayout, NothingMovesWhileMinimisedAndRestoringLaysTheWindowOutAgain) {
    start();
    resizeClient(1700, 800);
    const auto laidOut = placesOfAllControls();

    w->setWindowState(Qt::WindowMinimized);
    ASSERT_TRUE(w->isMinimized());
    resizeClient(1600, 700);
    ASSERT_EQ(client()->size(), QSize(1600, 700));
    EXPECT_EQ(placesOfAllControls(), laidOut);

    w->setWindowState(Qt::WindowNoState);
    EXPECT_EQ(w->flbUSB->geometry(),
              px(150 + 2 * (25740 - 1500 - 510) / 3.0, 1080, (24240 - 510) / 3.0, 7545));
    EXPECT_EQ(w->sbarMain->geometry().top(), 700 - 31);
}

TEST_F(MainWindowLayout, PathBoxesStayAboveTheInertBrowserWhereverTheyMeetIt) {
    start();
    const QPoint browser = w->bzrMain->geometry().center();
    // Narrow, the thumbdrive's path box runs over it; wide, the computer's.
    const std::pair<int, QLineEdit*> cases[] = {{1300, w->txtUSBPath}, {1700, w->txtDocPath}};
    for (const auto& [width, pathBox] : cases) {
        SCOPED_TRACE(width);
        resizeClient(width, 700);
        ASSERT_EQ(client()->width(), width);
        ASSERT_TRUE(pathBox->geometry().contains(browser));
        EXPECT_TRUE(drawnAbove(pathBox, w->bzrMain));
    }
    EXPECT_TRUE(w->bzrMain->isVisible());
}

TEST_F(MainWindowLayout, MediaControlAndProgressBarShowAboveTheStatusBar) {
    start();
    resizeClient(1700, 800);
    w->mmcMain->show();
    w->pbarMain->show();
    for (QWidget* shown : std::initializer_list<QWidget*>{w->mmcMain, w->pbarMain}) {
        SCOPED_TRACE(shown->objectName().toStdString());
        ASSERT_TRUE(w->sbarMain->geometry().contains(shown->geometry().center()));
        EXPECT_TRUE(showsOnTop(shown));
    }
    resizeClient(1600, 750);
    for (QWidget* shown : std::initializer_list<QWidget*>{w->mmcMain, w->pbarMain})
        EXPECT_TRUE(showsOnTop(shown));
}

// Start-up places the window by its outer rectangle, frame and menu bar included.
TEST_F(MainWindowLayout, StartUpCentresTheDesignedOuterSizeOnTheScreen) {
    start();
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size() * 15;
    // Half the screen less half the designed outer size, 18375 x 11820 twips; the minimum
    // enlarges the window afterwards, from the same left and top edges.
    EXPECT_EQ(w->pos(), QPoint(twipsToPixels(screen.width() / 2.0 - 18375 / 2.0),
                               twipsToPixels(screen.height() / 2.0 - 11820 / 2.0)));
}

TEST_F(MainWindowLayout, AWindowAtItsMinimumIsDrawnBackOntoTheScreenWhole) {
    // Remembered 300 pixels from the left and 100 from the top, 200 x 200 pixels outside.
    start(
        "Rem Win Posit=True\r\n[WINDOW POSITIONS]\r\nWin Index=1\r\nWin Left=4500\r\nWin "
        "Top=1500\r\nWin Width=3000\r\nWin Height=3000\r\nEOF\r\n");
    const QRect available = w->screen()->availableGeometry();
    EXPECT_TRUE(available.contains(w->frameGeometry())) << w->frameGeometry().x();
    EXPECT_EQ(w->frameGeometry().width(), available.width());
    EXPECT_EQ(w->y(), 100);  // it fitted below its top edge already

    // A window larger than its minimum stays where it was put, off the screen or not.
    w->move(-50, 40);
    resizeClient(available.width() + 200, 600);
    EXPECT_EQ(w->pos(), QPoint(-50, 40));
}

TEST_F(MainWindowLayout, RememberedRectangleOfZerosIsRaisedToTheMinimum) {
    start(
        "Rem Win Posit=True\r\n[WINDOW POSITIONS]\r\nWin Index=1\r\nWin Left=0\r\nWin Top=0\r\n"
        "Win Width=0\r\nWin Height=0\r\nEOF\r\n");
    ASSERT_TRUE(cm->RememberWindowPositions);
    EXPECT_EQ(w->pos(), QPoint(0, 0));
    EXPECT_EQ(client()->height(), 522);
    EXPECT_GT(client()->width(), 0);
    EXPECT_EQ(client()->minimumSize(), client()->size());
}

TEST_F(MainWindowLayout, MenuBarHoldsEveryMenuAndItemInItsOrder) {
    start();
    const std::vector<std::pair<QString, QStringList>> expected = {
        {"&File",
         {"&Open", "Re&name", "&Convert", "&Delete", "Ne&w Folder", "Empty &Bin", "-",
          "&Print Preset Pool", "-", "For&mat", "-", "&Quit"}},
        {"&Edit",
         {"&Refresh", "&Find", "Re&name Presets", "-", "&Copy", "&Paste", "-", "Preferences"}},
        {"&Help", {"&About", "User's Manual"}},
        {"\"SU\"", {}},
        {"\"A\"", {}},
        {"\"E\"", {}},
        {"\"ALL\"", {}},
        {"Make Files", {}},
    };
    const QList<QAction*> top = w->menuBar()->actions();
    ASSERT_EQ(top.size(), static_cast<qsizetype>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].first.toStdString());
        EXPECT_EQ(top[i]->text(), expected[i].first);
        QStringList items;
        if (QMenu* menu = top[i]->menu())
            for (QAction* a : menu->actions()) items << (a->isSeparator() ? "-" : a->text());
        EXPECT_EQ(items, expected[i].second);
    }
}

}  // namespace
}  // namespace qzn::test
