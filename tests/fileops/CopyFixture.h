#pragma once

#include <QDir>
#include <QMap>

#include "panes/SelectionFixture.h"
#include "platform/desktop/MessageBox.h"
#include "thumbdrive/core/OrganFile.h"

namespace qzn::test {

// The main window with the real copy and paste commands, a computer folder (Documents) and
// a folder standing for the stick's organ folder, driven by clicks and the Edit menu.
class CopyWindow : public SelectionWindow {
protected:
    bool keepsTheWindowsOwnFileCommands() const override { return true; }

    // An organ preset or recording file of series `letter` carrying `storedName`.
    static QByteArray organBytes(const char* letter, const QString& storedName) {
        QByteArray bytes = organfile::headerBytes(*organfile::seriesOf(QLatin1String(letter)));
        bytes += storedName.toLatin1().leftJustified(organfile::kStoredNameLength, ' ');
        bytes += "\r" + QByteArray(64, '\x01');
        return bytes;
    }
    void writeAt(const QString& folder, const QString& name, const QByteArray& bytes) {
        writeFile(folder + "/" + name, bytes);
    }

    // Every entry of a folder with its bytes, to show nothing was lost or changed.
    static QMap<QString, QByteArray> stateOf(const QString& folder) {
        QMap<QString, QByteArray> state;
        const QStringList names =
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString& name : names) state.insert(name, readFile(folder + "/" + name));
        return state;
    }
    static QStringList namesIn(const QString& folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }

    void editCopy() {
        ASSERT_TRUE(w->mnuEditCopy->isEnabled());
        w->mnuEditCopy->trigger();
    }
    void editPaste() {
        ASSERT_TRUE(w->mnuEditPaste->isEnabled());
        w->mnuEditPaste->trigger();
    }
    QStringList boxTitles() const {
        QStringList titles;
        for (const ShownBox& box : tp.messageBox.shown()) titles << box.title;
        return titles;
    }
    QString boxText(const QString& title) const {
        for (const ShownBox& box : tp.messageBox.shown())
            if (box.title == title) return box.text;
        return QString();
    }
};

}  // namespace qzn::test
