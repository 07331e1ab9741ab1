#pragma once

#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "panes/SelectionFixture.h"
#include "thumbdrive/core/OrganFile.h"
#include "tools/frmPresetRename.h"
#include "widgets/NameEdit.h"

namespace qzn::test {

// A preset file of series `letter`: the header, the stored name, and every preset name at
// its place ("A1 name" ...), with bytes between them that are not spaces. `lastSlot` ends
// the file just after that slot's name.
inline QByteArray presetFile(const char* letter, const QByteArray& stored,
                             const char* lastSlot = "E10") {
    const organfile::Series s = *organfile::seriesOf(QLatin1String(letter));
    QByteArray bytes = organfile::headerBytes(s) + stored.leftJustified(16, ' ');
    const int end =
        organfile::presetNamePosition(letter, "PRESET", lastSlot) - 1 + s.presetNameWidth;
    bytes = bytes.leftJustified(end, '\x01');
    for (int bank = 0; bank < 5; ++bank)
        for (int n = s.firstNumber; n <= 10; ++n) {
            const QString slot = organfile::slotName(bank, n);
            const int at = organfile::presetNamePosition(letter, "PRESET", slot) - 1;
            if (at + s.presetNameWidth > end) continue;
            bytes.replace(at, s.presetNameWidth,
                          (" " + slot.toLatin1() + " name").leftJustified(s.presetNameWidth, ' '));
        }
    return bytes;
}

inline QByteArray field(const QByteArray& bytes, const char* letter, const char* slot, int width) {
    return bytes.mid(organfile::presetNamePosition(letter, "PRESET", slot) - 1, width);
}

class PresetEditor : public SelectionWindow {
protected:
    QString folder;
    QString path;

    // A file in a computer folder, clicked in the list so that it is the current entry.
    void showComputerFile(const QString& name, const QByteArray& bytes) {
        folder = cm->DocumentsFolder + "/Presets";
        path = writeFile(folder + "/" + name, bytes);
        w->dirDocs->setPath(folder);
        w->flbDocs->Refresh();
        click(w->flbDocs, name);
    }

    // Opens the editor by Ctrl+R and runs `drive` on it while it is shown; whatever `drive`
    // leaves open is then closed without a question, so no test can hang on it.
    void withEditor(const std::function<void(frmPresetRename&)>& drive) {
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        // The key goes where the user's would: to the widget with the focus.
        QWidget* focused = w->focusWidget();
        ASSERT_NE(focused, nullptr);
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto* editor = qobject_cast<frmPresetRename*>(QApplication::activeModalWidget());
            if (!editor) {
                ADD_FAILURE() << "the editor is not open";
                return;
            }
            ran = true;
            editor->activateWindow();
            if (!QTest::qWaitForWindowActive(editor)) ADD_FAILURE() << "the editor is not active";
            drive(*editor);
            if (editor->isVisible()) editor->done(0);
        });
        QTest::keyClick(focused, Qt::Key_R, Qt::ControlModifier);
        EXPECT_TRUE(ran);
    }

    static NameEdit* box(frmPresetRename& e, int index) { return e.txtPresetName.at(index); }
    // Types each character as the keyboard gives it, whatever its code.
    static void type(QWidget* box, const QString& text) {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(box, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(box, &release);
        }
    }
    static void retype(NameEdit* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        type(box, text);
    }
    static void enter(NameEdit* box) { QTest::keyClick(box, Qt::Key_Return); }
    static QColor base(NameEdit* box) { return box->palette().color(QPalette::Base); }
    static void clickButton(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
};

}  // namespace qzn::test
