#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <functional>

#include "tools/core/ViewerRendering.h"

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QMenuBar;
class QStatusBar;
class QTimer;

namespace qzn {

class ByteTextView;
class CodeModule;
class FileSystem;
class Routine;

// What the viewer keeps from one opening to the next within a run.
struct ViewerSession {
    qint64 HexCursor = 0;
};

// How a viewer reads and paces its load; the program's own unless a test puts in others.
// The file system is always given: the command that shows the viewer starts with the
// platform's.
struct ViewerServices {
    FileSystem* fileSystem = nullptr;
    std::function<qint64()> millisecondsNow;
};

// The file viewer: one file shown byte by byte in one of four views, with the byte under
// the caret read out in the status bar. It reads the file once, closes it and keeps the
// bytes, so a stick is never held busy while a file is shown.
class frmFileViewer : public QDialog {
    Q_OBJECT
public:
    // `fileToView` is read at each load, so the command that shows the viewer owns it.
    frmFileViewer(CodeModule& cm, ViewerSession& session, const QString& fileToView,
                  ViewerServices services, QWidget* parent);
    ~frmFileViewer() override;

    ByteTextView* txtDisplay = nullptr;
    QStatusBar* sbarViewer = nullptr;
    QTimer* Timer1 = nullptr;
    QMenuBar* menuBar = nullptr;
    QAction* mnuFileOpen = nullptr;
    QAction* mnuEditSelAll = nullptr;
    QAction* mnuViewAscii = nullptr;
    QAction* mnuViewAsciiPresets = nullptr;
    QAction* mnuViewMod = nullptr;
    QAction* mnuViewHex = nullptr;
    QAction* mnuFind = nullptr;

    // The window's opening: placement, pointer and font, before it shows.
    void Form_Load();
    // Loads the file in the checked view; no second load starts while one runs.
    void Form_Activate();
    void Timer1_Timer();
    void mnuFind_Click();
    void mnuEditSelAll_Click();

    QString panelText(int panel) const;
    bool ViewerBusy() const { return busy_; }
    qint64 ViewerFileSize() const { return fileSize_; }
    const QString& ViewerFilePath() const { return filePath_; }
    viewer::ViewMode checkedView() const;

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class LoadEnd { Finished, Restart, Closed };

    void buildControls();
    void buildMenus();
    void switchView(const char* routine, QAction* item);
    LoadEnd loadOnce(Routine& r);
    bool readFile(Routine& r, QByteArray& bytes);
    bool readWholeFile(Routine& r, QByteArray& bytes, QString& failure);
    bool confirmBigFile(qint64 size);
    LoadEnd renderInPieces(const QByteArray& bytes, viewer::ViewMode mode, QByteArray& text);
    LoadEnd interruption() const;
    void showUnreadFile(const QString& reason);
    void showLoadedFile(Routine& r, QByteArray text, qint64 count);
    LoadEnd finishLoad(Routine& r, QByteArray bytes);
    void Form_Unload();
    void storePosition();
    void setPanel(int panel, const QString& text);
    void txtDisplay_Click();
    void txtDisplay_DblClick();
    // Each gives true when the key goes no further.
    bool Form_KeyDown(int key, Qt::KeyboardModifiers mods);
    bool txtDisplay_KeyDown(int key, Qt::KeyboardModifiers mods);
    void changeWidth(int pixels);

    CodeModule& cm_;
    ViewerSession& session_;
    const QString& fileToView_;
    ViewerServices services_;
    QLabel* panels_[3] = {};
    QActionGroup* viewGroup_ = nullptr;

    bool busy_ = false;
    bool closed_ = false;
    bool restart_ = false;
    bool firstShown_ = false;
    bool afterDoubleClick_ = false;
    QString filePath_;
    QByteArray bytes_;
    qint64 fileSize_ = 0;
    unsigned char viewerByte_ = 0;
};

}  // namespace qzn
