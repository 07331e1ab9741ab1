#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <set>

#include "widgets/DeferredIconStyle.h"
#include "widgets/DirListBox.h"

namespace qzn {
namespace {

// The platform's style, noting each standard icon it is asked to make.
class NotingStyle : public QProxyStyle {
public:
    explicit NotingStyle(std::set<StandardPixmap>& made) : made_(made) {}
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                       const QWidget* widget) const override {
        made_.insert(icon);
        return QProxyStyle::standardIcon(icon, option, widget);
    }

private:
    std::set<StandardPixmap>& made_;
};

// The deferring style over a noting one as the program's style for one test; the platform's
// own style comes back after it.
class DeferredIconStyleTest : public ::testing::Test {
protected:
    std::set<QStyle::StandardPixmap> made;
    QString before = QApplication::style()->name();

    void SetUp() override { QApplication::setStyle(new DeferredIconStyle(new NotingStyle(made))); }
    void TearDown() override { QApplication::setStyle(QStyleFactory::create(before)); }
};

TEST_F(DeferredIconStyleTest, AWindowMakesOnlyTheIconsItShows) {
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/Organ/Bach");
    QMainWindow window;
    for (const char* title : {"&File", "&Edit", "&Help", "\"SU\"", "\"A\"", "Make Files"})
        window.menuBar()->addMenu(QString::fromLatin1(title));
    auto* folders = new DirListBox(&window);
    window.setCentralWidget(folders);
    folders->setPath(dir.path() + "/Organ");
    window.resize(600, 300);
    window.show();
    window.grab();
    // The open folders above and the closed one below, which the list measures as it lays out
    // its rows; not the menu bar's button for menus that do not fit.
    const std::set<QStyle::StandardPixmap> folderIcons{QStyle::SP_DirOpenIcon,
                                                       QStyle::SP_DirClosedIcon};
    EXPECT_EQ(made, folderIcons);

    // Narrowed until the menus no longer fit, the window shows that button with its icon.
    window.resize(120, 300);
    window.grab();
    EXPECT_EQ(made.count(QStyle::SP_ToolBarHorizontalExtensionButton), 1u);
}

TEST_F(DeferredIconStyleTest, AnIconLooksAndMeasuresAsTheStylesOwn) {
    QStyle* deferred = QApplication::style();
    QStyle* own = static_cast<QProxyStyle*>(deferred)->baseStyle();
    for (QStyle::StandardPixmap icon :
         {QStyle::SP_DirOpenIcon, QStyle::SP_DirClosedIcon, QStyle::SP_FileIcon,
          QStyle::SP_MediaStop, QStyle::SP_ToolBarHorizontalExtensionButton,
          QStyle::SP_MessageBoxWarning}) {
        for (int size : {8, 16, 24, 64}) {
            SCOPED_TRACE(std::to_string(int(icon)) + " at " + std::to_string(size));
            const QIcon shown = deferred->standardIcon(icon);
            const QIcon expected = own->standardIcon(icon);
            EXPECT_FALSE(shown.isNull());
            EXPECT_EQ(shown.actualSize(QSize(size, size)), expected.actualSize(QSize(size, size)));
            EXPECT_TRUE(shown.pixmap(size).toImage() == expected.pixmap(size).toImage());
        }
    }
}

}  // namespace
}  // namespace qzn
