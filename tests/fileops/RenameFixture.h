#pragma once

#include <QTest>
#include <deque>

#include "fileops/CopyFixture.h"

namespace qzn::test {

// One input box as the program showed it.
struct AskedName {
    QString prompt;
    QString defaultText;
    bool operator==(const AskedName&) const = default;
};

// Answers input boxes from a script and records each prompt with its title and the text its
// box started with. A box with no scripted answer fails the test and is cancelled.
class RecordingInputBox : public InputBox {
public:
    void answer(const QString& text) { answers_.push_back(text); }
    std::vector<AskedName> asked;
    QStringList titles;
    bool scriptUsedUp() const { return answers_.empty(); }

protected:
    QString present(const QString& prompt, const QString& title,
                    const QString& defaultText) override {
        asked.push_back({prompt, defaultText});
        titles << title;
        if (answers_.empty()) {
            ADD_FAILURE() << "Unscripted input box: " << prompt.toStdString();
            return QString();
        }
        const QString text = answers_.front();
        answers_.pop_front();
        return text;
    }

private:
    std::deque<QString> answers_;
};

// The ways a user gives File > Rename.
enum class Way { Menu, Popup, CtrlN };

inline const char* nameOf(Way way) {
    switch (way) {
        case Way::Menu:
            return "Menu";
        case Way::Popup:
            return "Popup";
        case Way::CtrlN:
            return "CtrlN";
    }
    return "";
}

// The main window with the real rename, over a computer folder and a folder standing for the
// stick's organ folder, with scripted input and message boxes.
class RenameWindow : public CopyWindow {
protected:
    RecordingInputBox input;
    QString computerFolder;

    void SetUp() override {
        tp.platform.inputBox = &input;
        CopyWindow::SetUp();
        computerFolder = cm->DocumentsFolder + "/Organ";
    }

    // Organ files of series S whose stored name is "OLD", shown in the computer list.
    void putOnComputer(const QStringList& names, const QByteArray& bytes = organBytes("S", "OLD")) {
        for (const QString& name : names) writeAt(computerFolder, name, bytes);
        QDir().mkpath(computerFolder);
        w->dirDocs->setPath(computerFolder);
        w->flbDocs->Refresh();
    }
    void putOnStick(const QStringList& names, const QByteArray& bytes = organBytes("S", "OLD")) {
        usbFolder = tp.home() + "/stick/QUORIN";
        for (const QString& name : names) writeAt(usbFolder, name, bytes);
        QDir().mkpath(usbFolder);
        cm->UsbPresent = true;
        w->flbUSB->setPath(usbFolder);
    }

    void renameVia(FileListBox* list, const QString& entry, Way way) {
        click(list, entry);
        switch (way) {
            case Way::Menu:
                ASSERT_TRUE(w->mnuFileRename->isEnabled());
                w->mnuFileRename->trigger();
                break;
            case Way::Popup:
                choose = "Rename";
                rightPress(list, entry);
                choose.clear();
                break;
            case Way::CtrlN:
                QTest::keyClick(list, Qt::Key_N, Qt::ControlModifier);
                break;
        }
    }

    QList<ShownBox> boxes() const {
        return QList<ShownBox>(tp.messageBox.shown().begin(), tp.messageBox.shown().end());
    }
};

inline bool operator==(const ShownBox& a, const ShownBox& b) {
    return a.title == b.title && a.text == b.text && a.style == b.style;
}
inline void PrintTo(const ShownBox& b, std::ostream* os) {
    *os << "{" << b.title.toStdString() << ", " << b.text.toStdString() << ", " << b.style << "}";
}
inline void PrintTo(const AskedName& a, std::ostream* os) {
    *os << "{" << a.prompt.toStdString() << ", " << a.defaultText.toStdString() << "}";
}

}  // namespace qzn::test
