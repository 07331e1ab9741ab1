#pragma once

#include <QListWidget>
#include <QString>
#include <cstdint>
#include <functional>

#include "platform/text/WinColor.h"

class QDrag;

namespace qzn {

// A multi-selection list of the plain files of one folder that match a pattern, as the
// Windows file list box shows them (the pattern language and the order are ListPattern's
// and FileLister's). Setting Path or Pattern re-reads the folder at once; PathChange and
// PatternChange are raised inside the assignment, and only when the value changed.
//
// The user's actions raise the Windows list's events, synchronously and in its order. A left
// press raises MouseDown, then takes the focus (GotFocus), then selects, then raises Click; a
// right or middle press raises MouseDown alone and moves neither the focus nor the selection.
// A double-click on an entry raises DblClick. Keys raise KeyDown with the Windows key code
// and then, for a key that types a character, KeyPress; a character left non-zero by the
// handlers does nothing either, so the list never searches as the user types and Qt's
// select-all and clipboard keys never act here. Only the focus the user brings (a press, Tab)
// raises GotFocus and LostFocus: a popup, message box or dialog closing does not. The program's
// own changes of the selection raise no Click.
//
// Dragging a selection raises OLEStartDrag and carries our own payload; a drop raises
// OLEDragDrop only for a payload from this program's lists, and only ever as a copy.
class FileListBox : public QListWidget {
    Q_OBJECT
public:
    explicit FileListBox(QWidget* parent = nullptr);

    QString Path() const { return path_; }
    // A folder that cannot be listed throws its run-time error (76 Path not found when it is
    // missing) and leaves the list on the folder it showed.
    void setPath(const QString& path);
    QString Pattern() const { return pattern_; }
    void setPattern(const QString& pattern);
    // Reads the folder again; the selection is cleared.
    void Refresh();

    QString List(int index) const;  // empty outside the list
    int ListIndex() const { return currentRow(); }
    void setListIndex(int index) { setCurrentRow(index, QItemSelectionModel::NoUpdate); }
    int ListCount() const { return count(); }
    bool Selected(int index) const;
    void setSelected(int index, bool selected);

    // Runs with the folder each time the list is about to read one.
    std::function<void(const QString& folder)> beforeReading;

    // Windows colour values: red in the lowest byte.
    void setColors(std::int32_t fore, std::int32_t back);

    // The payload's type, which no other program puts on a drag.
    static QString dragMimeType();
    // Runs a drag once its payload is set; tests put in one that does not wait for the
    // pointer, which a headless desktop never moves.
    std::function<void(QDrag&)> dragRunner;

signals:
    void PathChange();
    void PatternChange();
    void Click();
    void DblClick();
    void GotFocus();
    void LostFocus();
    void KeyDown(int& KeyCode, int& Shift);
    void KeyPress(int& KeyAscii);
    void MouseDown(int Button, int Shift, float X, float Y);
    void OLEStartDrag();
    void OLEDragDrop();

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QStringList namesIn(const QString& folder) const;
    void show(const QStringList& names);
    void raiseMouseDown(const QMouseEvent& event);
    // The selection and the focus entry, to tell whether Qt's handling changed them.
    QList<int> selectionState() const;
    bool isOurDrag(const QMimeData* data) const;

    QString path_;
    QString pattern_ = QStringLiteral("*.*");
    QList<int> selectionAtClick_;
};

// The list's text and background, in Windows colour values.
void applyListColors(QWidget* w, std::int32_t fore, std::int32_t back);

}  // namespace qzn
