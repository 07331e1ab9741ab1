/*
 * Checks how a numeric message box style becomes a QMessageBox layout and how carriage returns
 * become line breaks. It also checks how the shown QtMessageBox and QtInputBox dialogs behave.
 * Because show and ask block in a modal event loop, each dialog test first queues its action with
 * whenDialogShows. That action then inspects and answers the dialog from inside the loop.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "platform/ui/QtInputBox.h"
#include "platform/ui/QtMessageBox.h"

namespace qzn {
namespace {

using B = QMessageBox::StandardButton;

struct StyleCase {
    int style;
    QList<B> buttons;
    QMessageBox::Icon icon;
    B defaultButton;
    int escapeAnswer;  // 0: Esc and the close box do nothing
};

class MessageBoxStyle : public ::testing::TestWithParam<StyleCase> {};

TEST_P(MessageBoxStyle, MapsOntoQMessageBox) {
    const StyleCase& c = GetParam();
    const MessageBoxLayout layout = messageBoxLayout(c.style);
    EXPECT_EQ(layout.buttons, c.buttons);
    EXPECT_EQ(layout.icon, c.icon);
    EXPECT_EQ(layout.defaultButton, c.defaultButton);
    EXPECT_EQ(answerCode(layout.escapeButton), c.escapeAnswer);
}

INSTANTIATE_TEST_SUITE_P(
    AllButtonSets, MessageBoxStyle,
    ::testing::Values(
        StyleCase{0, {B::Ok}, QMessageBox::NoIcon, B::Ok, MsgAnswerCode::Ok},
        StyleCase{1, {B::Ok, B::Cancel}, QMessageBox::NoIcon, B::Ok, MsgAnswerCode::Cancel},
        StyleCase{2, {B::Abort, B::Retry, B::Ignore}, QMessageBox::NoIcon, B::Abort, 0},
        StyleCase{
            3, {B::Yes, B::No, B::Cancel}, QMessageBox::NoIcon, B::Yes, MsgAnswerCode::Cancel},
        StyleCase{4, {B::Yes, B::No}, QMessageBox::NoIcon, B::Yes, 0},
        StyleCase{5, {B::Retry, B::Cancel}, QMessageBox::NoIcon, B::Retry, MsgAnswerCode::Cancel}));

// The style number adds a button set, an icon and a default. 274 is 256 + 16 + 2:
// Abort/Retry/Ignore with the Critical icon and the second button, Retry, as default. 292 is 256 +
// 32 + 4: Yes/No with the Question icon and No as default.
INSTANTIATE_TEST_SUITE_P(
    IconsAndDefaults, MessageBoxStyle,
    ::testing::Values(StyleCase{16, {B::Ok}, QMessageBox::Critical, B::Ok, MsgAnswerCode::Ok},
                      StyleCase{36, {B::Yes, B::No}, QMessageBox::Question, B::Yes, 0},
                      StyleCase{48, {B::Ok}, QMessageBox::Warning, B::Ok, MsgAnswerCode::Ok},
                      StyleCase{64, {B::Ok}, QMessageBox::Information, B::Ok, MsgAnswerCode::Ok},
                      StyleCase{
                          274, {B::Abort, B::Retry, B::Ignore}, QMessageBox::Critical, B::Retry, 0},
                      StyleCase{292, {B::Yes, B::No}, QMessageBox::Question, B::No, 0},
                      StyleCase{3 + 512,
                                {B::Yes, B::No, B::Cancel},
                                QMessageBox::NoIcon,
                                B::Cancel,
                                MsgAnswerCode::Cancel},
                      // A default beyond the last button falls back to the first.
                      StyleCase{256, {B::Ok}, QMessageBox::NoIcon, B::Ok, MsgAnswerCode::Ok},
                      StyleCase{4 + 512, {B::Yes, B::No}, QMessageBox::NoIcon, B::Yes, 0}));

// Each \r and each \r\n pair becomes one \n, while \n\r counts as two breaks, and markup passes
// through untouched.
TEST(MessageBoxText, CarriageReturnsBreakLines) {
    const struct {
        QString in, out;
    } cases[] = {
        {"a\rb", "a\nb"}, {"a\r\nb", "a\nb"},   {"a\r\rb", "a\n\nb"}, {"a\r\n\r\nb", "a\n\nb"},
        {"a\nb", "a\nb"}, {"a\n\rb", "a\n\nb"}, {"end\r", "end\n"},   {"<b>x</b>", "<b>x</b>"},
    };
    for (const auto& c : cases) EXPECT_EQ(withQtLineBreaks(c.in), c.out) << c.in.toStdString();
}

// Runs `action` on the modal dialog of type T as soon as it is up.
template <typename T>
void whenDialogShows(std::function<void(T*)> action) {
    // A zero timer runs from the event loop that the modal dialog spins, and it queues itself
    // again until the active modal widget is a T. So it must be set up before the blocking call,
    // and action is copied because it runs after this function returns.
    QTimer::singleShot(0, [action] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            action(dialog);
        } else {
            whenDialogShows<T>(action);
        }
    });
}

class QtMessageBoxShown : public ::testing::Test {
protected:
    QtMessageBox box;
};

TEST_F(QtMessageBoxShown, ShowsPlainTextWithLineBreaksAndAnswersTheClickedButton) {
    QString text, title;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    whenDialogShows<QMessageBox>([&](QMessageBox* shown) {
        text = shown->text();
        title = shown->windowTitle();
        format = shown->textFormat();
        icon = shown->icon();
        shown->button(QMessageBox::Retry)->click();
    });
    // Style 274 gives the Critical icon and the Abort, Retry and Ignore buttons. The <b> tags come
    // back as plain text, and an empty title shows the program's name.
    const int answer = box.show("Cannot copy\r\r<b>A.mid</b>\r\nRetry?", 274, QString());
    EXPECT_EQ(answer, MsgAnswerCode::Retry);
    EXPECT_EQ(text, "Cannot copy\n\n<b>A.mid</b>\nRetry?");
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(title, "Quorin_File_Manager");
    EXPECT_EQ(icon, QMessageBox::Critical);
}

TEST_F(QtMessageBoxShown, EscapeAndCloseDoNothingWithoutACancelButton) {
    bool stillUpAfterEscape = false, stillUpAfterClose = false;
    B defaultButton = B::NoButton;
    // Style 292 is Yes/No with No as default and no Cancel, so Escape and close must leave the box
    // up; clicking Yes then ends it.
    whenDialogShows<QMessageBox>([&](QMessageBox* shown) {
        defaultButton = shown->standardButton(shown->defaultButton());
        QTest::keyClick(shown, Qt::Key_Escape);
        stillUpAfterEscape = shown->isVisible();
        shown->close();
        stillUpAfterClose = shown->isVisible();
        shown->button(QMessageBox::Yes)->click();
    });
    EXPECT_EQ(box.show("Delete?", 292, "Confirm"), MsgAnswerCode::Yes);
    EXPECT_TRUE(stillUpAfterEscape);
    EXPECT_TRUE(stillUpAfterClose);
    EXPECT_EQ(defaultButton, B::No);
}

TEST_F(QtMessageBoxShown, EscapeAnswersCancelWhereThereIsOne) {
    for (int style :
         {MsgStyleCode::OkCancel, MsgStyleCode::YesNoCancel, MsgStyleCode::RetryCancel}) {
        whenDialogShows<QMessageBox>(
            [](QMessageBox* shown) { QTest::keyClick(shown, Qt::Key_Escape); });
        // Each of these styles has a Cancel button, which Escape answers.
        EXPECT_EQ(box.show("Go on?", style, "t"), MsgAnswerCode::Cancel) << style;
    }
}

TEST_F(QtMessageBoxShown, CloseBoxAnswersOkOnAnOkOnlyBox) {
    whenDialogShows<QMessageBox>([](QMessageBox* shown) { shown->close(); });
    // On a box whose only button is Ok, closing it answers Ok.
    EXPECT_EQ(box.show("Done.", MsgStyleCode::Information, "t"), MsgAnswerCode::Ok);
}

TEST(QtInputBoxShown, ReturnsTheTypedTextOrEmptyOnCancel) {
    QtInputBox input;
    QString offered, title, label;
    Qt::TextFormat format = Qt::AutoText;
    whenDialogShows<QInputDialog>([&](QInputDialog* shown) {
        offered = shown->textValue();
        title = shown->windowTitle();
        label = shown->labelText();
        if (auto* l = shown->findChild<QLabel*>()) format = l->textFormat();
        shown->setTextValue("Bank 3");
        shown->accept();
    });
    // The \r becomes a line break in the label, which is shown as plain text so "<Bank 2>" is not
    // read as a tag. The empty title becomes the program's name.
    EXPECT_EQ(input.ask("New name for\r<Bank 2>:", "", "Bank 2"), "Bank 3");
    EXPECT_EQ(offered, "Bank 2");
    EXPECT_EQ(title, "Quorin_File_Manager");
    EXPECT_EQ(label, "New name for\n<Bank 2>:");
    EXPECT_EQ(format, Qt::PlainText);

    whenDialogShows<QInputDialog>([](QInputDialog* shown) {
        shown->setTextValue("typed, then cancelled");
        shown->reject();
    });
    // Cancelling answers an empty string even though text was typed.
    EXPECT_EQ(input.ask("Name:", "Rename", "x"), "");
}

}  // namespace
}  // namespace qzn
