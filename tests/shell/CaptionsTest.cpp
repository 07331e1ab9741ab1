/*
 * Checks, with the main window loaded, activated and shown at its designed size, that button and
 * label captions fit inside the rectangles they are drawn in. expectShowsWhole measures a text
 * with QFontMetrics::boundingRect, using the same area and flags the control draws with, and
 * requires the result to lie inside that area. Each test picks, control by control, the area and
 * flags that control actually uses.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionButton>

#include "platform/registry/Registry.h"
#include "shell/frmMain.h"
#include "support/FirstActivation.h"
#include "support/TestPlatform.h"
#include "widgets/WrappingButton.h"

namespace qzn::test {
namespace {

// Whether a text, drawn with the given flags in the given font, stays inside its area.
void expectShowsWhole(const QString& control, const QFont& font, const QRect& area, int flags,
                      QString text) {
    SCOPED_TRACE(control.toStdString() + ": " + text.toStdString());
    // A single '&' marks a mnemonic and is not drawn, so it is taken out before the text is
    // measured.
    text.remove(u'&');
    const QRect needed = QFontMetrics(font).boundingRect(area, flags, text);
    EXPECT_TRUE(area.contains(needed)) << "needs " << needed.width() << " x " << needed.height()
                                       << ", has " << area.width() << " x " << area.height();
}

class Captions : public ::testing::Test {
protected:
    TestPlatform tp;
    std::unique_ptr<CodeModule> cm;
    std::unique_ptr<frmMain> w;

    void SetUp() override {
        tp.registerInstall();
        cm = tp.makeCodeModule();
        w = std::make_unique<frmMain>(*cm);
        w->Form_Load();
        passFirstActivation(*w);
        w->show();
    }
};

TEST_F(Captions, EveryButtonShowsItsCaptionWholeAtTheDesignedSize) {
    EXPECT_EQ(w->font().pointSize(), 8);
    const QList<QPushButton*> buttons = w->picButtonBar->findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 13);
    for (const QPushButton* b : buttons) {
        // A caption the button keeps on one line must fit on that line.
        const auto* wrapping = qobject_cast<const WrappingButton*>(b);
        QStyleOptionButton option;
        option.initFrom(b);
        const QRect area =
            wrapping ? wrapping->captionRect()
                     : b->style()->subElementRect(QStyle::SE_PushButtonContents, &option, b);
        const int flags = wrapping ? WrappingButton::kCaptionFlags : int(Qt::AlignCenter);
        expectShowsWhole(b->objectName(), b->font(), area, flags, b->text());
    }
}

TEST_F(Captions, TheLongestCaptionsBreakBetweenWordsOnly) {
    // The no-break space keeps "USB Drive" together; a break inside a word would clip it.
    for (const QPushButton* b : {w->btnUSB_Docs[0], w->btnUSB_Docs[3], w->btnRenameVol}) {
        const auto* wrapping = qobject_cast<const WrappingButton*>(b);
        ASSERT_NE(wrapping, nullptr) << b->objectName().toStdString();
        const QRect area = wrapping->captionRect();
        const QFontMetrics metrics(b->font());
        QString caption = b->text();
        caption.remove(u'&');
        EXPECT_GT(metrics.horizontalAdvance(caption), area.width())
            << "fits on one line: " << caption.toStdString();
        for (const QString& word : caption.split(u' '))
            EXPECT_LE(metrics.horizontalAdvance(word), area.width()) << word.toStdString();
    }
}

TEST_F(Captions, EveryLabelShowsItsTextWholeAtTheDesignedSize) {
    for (const QLabel* l :
         {w->lblDriveInfo, w->lblFileInfo, w->lblDriveInfoDisplay, w->lblFileInfoDisplay}) {
        // Word-wrapped labels are measured with TextWordWrap, others with TextSingleLine, so a
        // label that may not wrap must fit on one line.
        const int flags =
            int(l->alignment()) | (l->wordWrap() ? int(Qt::TextWordWrap) : int(Qt::TextSingleLine));
        expectShowsWhole(l->objectName(), l->font(), l->contentsRect(), flags, l->text());
    }
}

}  // namespace
}  // namespace qzn::test
