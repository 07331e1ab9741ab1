#pragma once

#include <QListWidget>
#include <QString>
#include <QStringList>

namespace qzn {

class DriveSystem;

// The folder tree of the computer side, a flat list as the Windows directory list box
// shows it: the open folder's ancestors from its drive's root down to the open folder, then
// its sub-folders. Entries are numbered from the open folder: ListIndex -1 is the open
// folder, -2 its parent and so on up to the root; 0 to ListCount - 1 are the sub-folders.
//
// Events are raised synchronously: Change inside setPath when the folder changed, Click on a
// left press on an entry or a move of the highlight with the keys, GotFocus when the user
// brings the focus here, KeyPress for each typed character (the handler swallows it by
// setting the code to 0), and MouseDown for any button before anything else happens. A
// double-click opens the entry, as the Windows control does by itself.
class DirListBox : public QListWidget {
    Q_OBJECT
public:
    explicit DirListBox(QWidget* parent = nullptr);

    // The drive table whose roots are where the ancestors start; without one they start at
    // "/".
    void setDriveSystem(DriveSystem* drives) { drives_ = drives; }

    QString Path() const { return path_; }
    // Opens a folder. A folder that cannot be listed throws its run-time error (76 Path not
    // found when it is missing) and leaves the tree as it was.
    void setPath(const QString& path);
    // Reads the open folder's sub-folders again.
    void Refresh();

    QString List(int index) const;  // full path; empty outside -ancestors .. ListCount - 1
    int ListIndex() const;
    void setListIndex(int index);
    int ListCount() const { return static_cast<int>(subFolders_.size()); }

signals:
    void Change();
    void Click();
    void GotFocus();
    void KeyPress(int& KeyAscii);
    void MouseDown(int Button, int Shift, float X, float Y);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    QString topOf(const QString& path) const;
    void show(const QString& path, const QStringList& ancestors, const QStringList& subFolders);
    void raiseMouseDown(const QMouseEvent& event);

    DriveSystem* drives_ = nullptr;
    QString path_;
    QStringList ancestors_;  // full paths, from the root down to the open folder itself
    QStringList subFolders_;
};

}  // namespace qzn
