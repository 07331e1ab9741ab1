/*
 * Checks ColorDialogPicker against a real QColorDialog. A zero-delay timer queued before
 * chooseColor runs inside the modal dialog's event loop: it records the colour the dialog opened
 * on, then either accepts a picked colour or rejects the dialog.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QTimer>

#include "platform/ui/LinuxPlatform.h"

namespace qzn {
namespace {

// The real colour dialog speaks Qt colours; the settings keep red in the lowest byte.
TEST(PreferencesColorDialog, OpensOnTheGivenColourAndGivesBackTheChoiceOrTheStartAfterCancel) {
    struct Case {
        const char* name;
        std::int32_t initial;
        QColor shownFirst;
        QColor picked;  // invalid: the user cancels
        std::int32_t expected;
    };
    const Case cases[] = {
        {"red stays in the lowest byte", 0x0000FF, QColor(255, 0, 0), QColor(0x12, 0x34, 0x56),
         0x563412},
        {"cancel gives back the start", 0xE0FFFF, QColor(255, 255, 224), QColor(), 0xE0FFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QColor openedOn;
        // Queued before the modal call, so it fires while the dialog waits for the user.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            openedOn = dialog->currentColor();
            if (c.picked.isValid()) {
                dialog->setCurrentColor(c.picked);
                dialog->accept();
            } else {
                dialog->reject();
            }
        });
        ColorDialogPicker picker;
        // E.g. 0x0000FF opens as QColor(255,0,0), and a pick of (0x12,0x34,0x56) comes back as
        // 0x563412, blue in the high byte.
        EXPECT_EQ(picker.chooseColor(c.initial), c.expected);
        EXPECT_EQ(openedOn, c.shownFirst);
    }
}

}  // namespace
}  // namespace qzn
