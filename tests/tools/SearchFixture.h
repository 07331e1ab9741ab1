#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMap>
#include <QTimer>
#include <functional>

#include "panes/SelectionFixture.h"
#include "thumbdrive/core/OrganFile.h"
#include "tools/core/PresetSearch.h"
#include "tools/frmSearch.h"

namespace qzn::test {

// An organ preset or recording file of `letter`'s series: the header, the stored name and,
// from the first preset name on, preset names of spaces unless `names` (by slot) says
// otherwise. `length` cuts or pads the file; 0 makes it end after its last preset name.
inline QByteArray organFile(char letter, presetsearch::FileKind kind, const QByteArray& storedName,
                            const QMap<QString, QByteArray>& names = {}, qsizetype length = 0) {
    const organfile::Series series = *organfile::seriesOf(QString(QChar(letter)));
    QByteArray bytes = organfile::headerBytes(series);
    bytes += storedName.leftJustified(organfile::kStoredNameLength, ' ');
    const qint64 needed = presetsearch::bytesNeeded(series, kind);
    bytes += QByteArray(needed - bytes.size(), ' ');
    for (const presetsearch::Slot& slot : presetsearch::slotsOf(series, kind)) {
        if (!names.contains(slot.id)) continue;
        const QByteArray name = names.value(slot.id).leftJustified(series.presetNameWidth, ' ');
        bytes.replace(slot.position - 1, series.presetNameWidth, name);
    }
    if (length > 0) bytes = bytes.left(length).leftJustified(length, '\x01');
    return bytes;
}

// The main window over a documents folder and a stick's organ folder, with Edit > Find and
// the modal windows it opens driven the user's way.
class ToolsWindow : public SelectionWindow {
protected:
    template <class W>
    void whenOpen(std::function<void(W&)> act) {
        test::whenOpen<W>(w.get(), std::move(act));
    }

    void writeDocument(const QString& name, const QByteArray& bytes) {
        writeFile(cm->DocumentsFolder + "/" + name, bytes);
    }
    void showDocuments() {
        w->dirDocs->setPath(cm->DocumentsFolder);
        w->flbDocs->Refresh();
    }
    void writeOnStick(const QString& name, const QByteArray& bytes) {
        usbFolder = tp.home() + "/stick/QUORIN";
        writeFile(usbFolder + "/" + name, bytes);
    }
    void plugStick() {
        usbFolder = tp.home() + "/stick/QUORIN";
        QDir().mkpath(usbFolder);
        cm->UsbPresent = true;
        w->flbUSB->setPath(usbFolder);
    }

    // Edit > Find by its shortcut, with `act` done in the dialog.
    void find(std::function<void(frmSearch&)> act) {
        // The shortcut reaches the main window once the desktop has made it active again.
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        whenOpen<frmSearch>(std::move(act));
        QTest::keyClick(w.get(), Qt::Key_F, Qt::ControlModifier);
    }
    static void tick(QAbstractButton* box) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }
    // Types the search text into the box and clicks Search.
    static void search(frmSearch& d, const QString& text) {
        d.txtSearch->selectAll();
        QTest::keyClick(d.txtSearch, Qt::Key_Delete);
        for (QChar c : text) {
            if (c.unicode() < 0x80) {
                QTest::keyClick(d.txtSearch, c.toLatin1());
                continue;
            }
            // Characters no key of the test's keyboard gives come as an input method's text.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(d.txtSearch, &press);
        }
        QTest::mouseClick(d.btnSearch, Qt::LeftButton);
    }

    QStringList boxTitles() const {
        QStringList titles;
        for (const ShownBox& box : tp.messageBox.shown()) titles << box.title;
        return titles;
    }
};

}  // namespace qzn::test
