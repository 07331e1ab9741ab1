#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QObject>
#include <QString>
#include <QTest>
#include <QTimer>
#include <functional>

namespace qzn {
class FileListBox;
}

namespace qzn::test {

// Runs `act` on the modal window of type W once it opens, as soon as `context`'s thread
// returns to an event loop; a window `act` leaves open fails the test and is closed, so no
// test waits on it.
template <class W>
void whenOpen(QObject* context, std::function<void(W&)> act) {
    QTimer::singleShot(0, context, [act] {
        auto* window = qobject_cast<W*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr) << "the window did not open";
        // Keys go where the user's would: to the window once the desktop activated it.
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([window] { return window->isActiveWindow(); }));
        act(*window);
        if (window->isVisible()) {
            ADD_FAILURE() << "the window stayed open";
            window->done(QDialog::Rejected);
        }
    });
}

// The row of the list that shows `name`; -1 when none does.
int rowOf(const FileListBox* list, const QString& name);

// Presses the button on `name`'s row and moves the pointer down by three drag distances
// before releasing it: a drag as the list sees one.
void dragFrom(FileListBox* list, const QString& name);

}  // namespace qzn::test
