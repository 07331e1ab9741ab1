/*
 * A dialog that shows one file in the view chosen from the View menu and reports on the byte under
 * the caret in its status bar. The first show schedules Form_Activate, which runs loadOnce again
 * for as long as a view switch asks for a restart. Each pass reads the whole file, renders it
 * piece by piece while now and then letting events in, then shows the text and keeps the bytes.
 * Because events run mid-load, busy_, restart_ and closed_ carry state between the load and
 * handlers entered during it. Timer1 runs only after a finished load and is stopped by view
 * switches, unread files and closing.
 */
#include "tools/frmFileViewer.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/desktop/MessageBox.h"
#include "platform/files/core/FileSystem.h"
#include "platform/files/core/SafeFileOps.h"
#include "shell/CodeModule.h"
#include "shell/EventGuard.h"
#include "shell/Routine.h"
#include "thumbdrive/ScreenPointer.h"
#include "tools/core/ViewerPacing.h"
#include "widgets/ByteTextView.h"
#include "widgets/Twips.h"

namespace qzn {

using viewer::ViewMode;

namespace {

// Shown in panel 1 at the start of each load and each view switch.
const QString kLoading = QStringLiteral("LOADING, Just a moment please...");
constexpr int kDesignWidthTwips = 8265;
constexpr int kDesignHeightTwips = 10410;
constexpr int kFontPoints = 9;
// Each renderNext call takes 1 MiB. Events are let in only when the pacer is due, so a piece cut
// between checks just loops on.
constexpr qint64 kPieceBytes = 1024 * 1024;
// The load lets events in at most once every 50 ms.
constexpr qint64 kPumpIntervalMs = 50;
// Timer1's interval once a file has loaded.
constexpr int kReadoutIntervalMs = 500;

// A pipe, a device, a socket or a folder is never opened for its content: nothing failed, the
// user only learns what the entry is.
void tellNotRegularFile(CodeModule& cm, const QString& path) {
    // The path is set between cm's QUOTE strings.
    cm.MsgBox(QStringLiteral("The file ") + cm.QUOTE + path + cm.QUOTE +
                  QStringLiteral(" is not a regular file (it may be a pipe or a device), so the "
                                 "viewer does not read it."),
              MsgStyleCode::Exclamation, QStringLiteral("FILE VIEWER"));
}

}  // namespace

frmFileViewer::frmFileViewer(CodeModule& cm, ViewerSession& session, const QString& fileToView,
                             ViewerServices services, QWidget* parent)
    : QDialog(parent),
      cm_(cm),
      session_(session),
      fileToView_(fileToView),
      services_(std::move(services)) {
    // Without a clock from the caller the load paces by the steady clock.
    if (!services_.millisecondsNow) services_.millisecondsNow = steadyMilliseconds;
    setObjectName(QStringLiteral("frmFileViewer"));
    setWindowTitle(QStringLiteral("FILE VIEWER"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    buildControls();
    buildMenus();
    // The design size in twips, converted to pixels.
    resize(twipsToPixels(kDesignWidthTwips), twipsToPixels(kDesignHeightTwips));
}

frmFileViewer::~frmFileViewer() = default;

void frmFileViewer::buildControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    txtDisplay = new ByteTextView(this);
    txtDisplay->setObjectName(QStringLiteral("txtDisplay"));
    QPalette pal = txtDisplay->palette();
    pal.setColor(QPalette::Base, QColor(224, 224, 224));
    txtDisplay->setPalette(pal);
    layout->addWidget(txtDisplay, 1);

    sbarViewer = new QStatusBar(this);
    sbarViewer->setObjectName(QStringLiteral("sbarViewer"));
    sbarViewer->setSizeGripEnabled(false);
    QFont barFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    barFont.setPointSizeF(9.75);
    sbarViewer->setFont(barFont);
    // Panels are numbered 1 and 2, as setPanel and panelText take them.
    for (int i = 1; i <= 2; ++i) {
        panels_[i] = new QLabel(sbarViewer);
        panels_[i]->setObjectName(QStringLiteral("sbarViewerPanel%1").arg(i));
        panels_[i]->setTextFormat(Qt::PlainText);
    }
    panels_[1]->setText(QStringLiteral("Loading, please wait"));
    panels_[2]->setText(QStringLiteral("Byte #"));
    panels_[2]->setToolTip(
        QStringLiteral("This displays the BYTE position of the cursor when in Mod: Ascii view"));
    // Panel 2 is held to a fixed width and sits at the right as a permanent widget.
    panels_[2]->setFixedWidth(twipsToPixels(1440));
    sbarViewer->addWidget(panels_[1], 1);
    sbarViewer->addPermanentWidget(panels_[2]);
    layout->addWidget(sbarViewer);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kReadoutIntervalMs);
    connect(Timer1, &QTimer::timeout, this,
            [this] { guardedHandler(cm_, [&] { Timer1_Timer(); }); });

    // Clicks, double-clicks and keys all pass here, the window's keys before the display's.
    txtDisplay->installEventFilter(this);
    // The viewport gets its own filter because a scroll area's mouse events arrive at the
    // viewport, not at the view.
    txtDisplay->viewport()->installEventFilter(this);
    setMinimumSize(twipsToPixels(3000), twipsToPixels(3000));
}

void frmFileViewer::buildMenus() {
    menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    // Set as the layout's menu bar so it sits above the display.
    layout()->setMenuBar(menuBar);

    QMenu* file = menuBar->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    mnuFileOpen = file->addAction(QStringLiteral("Open"));
    mnuFileOpen->setObjectName(QStringLiteral("mnuFileOpen"));

    QMenu* edit = menuBar->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    mnuEditSelAll = edit->addAction(QStringLiteral("Select All"));
    mnuEditSelAll->setObjectName(QStringLiteral("mnuEditSelAll"));
    mnuEditSelAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    mnuEditSelAll->setShortcutContext(Qt::WindowShortcut);
    // Added to the dialog as well, so Ctrl+A works anywhere in the window.
    addAction(mnuEditSelAll);
    connect(mnuEditSelAll, &QAction::triggered, this,
            [this] { guardedHandler(cm_, [&] { mnuEditSelAll_Click(); }); });

    QMenu* view = menuBar->addMenu(QStringLiteral("View"));
    view->setObjectName(QStringLiteral("mnuView"));
    viewGroup_ = new QActionGroup(this);
    viewGroup_->setExclusive(true);
    // One row per view item, with the member to fill in and the routine name that switchView runs
    // under.
    const struct {
        QAction* frmFileViewer::*item;
        const char* name;
        const char* caption;
        const char* routine;
    } items[] = {
        {&frmFileViewer::mnuViewAscii, "mnuViewAscii", "ASCII", "frmFileViewer.mnuViewAscii_Click"},
        {&frmFileViewer::mnuViewAsciiPresets, "mnuViewAsciiPresets", "ASCII - Presets",
         "frmFileViewer.mnuViewAsciiPresets_Click"},
        {&frmFileViewer::mnuViewMod, "mnuViewMod", "Mod-Ascii", "frmFileViewer.mnuViewMod_Click"},
        {&frmFileViewer::mnuViewHex, "mnuViewHex", "HEX", "frmFileViewer.mnuViewHex_Click"},
    };
    for (const auto& it : items) {
        QAction* action = view->addAction(QString::fromLatin1(it.caption));
        action->setObjectName(QString::fromLatin1(it.name));
        action->setCheckable(true);
        // The exclusive group keeps one view checked at a time.
        viewGroup_->addAction(action);
        this->*it.item = action;
        const char* routine = it.routine;
        connect(action, &QAction::triggered, this, [this, routine, action] {
            guardedHandler(cm_, [&] { switchView(routine, action); });
        });
    }
    // Mod-Ascii is the view a new viewer opens in.
    mnuViewMod->setChecked(true);

    mnuFind = menuBar->addAction(QStringLiteral("Find"));
    mnuFind->setObjectName(QStringLiteral("mnuFind"));
    connect(mnuFind, &QAction::triggered, this,
            [this] { guardedHandler(cm_, [&] { mnuFind_Click(); }); });
}

// Checked in this order, and Mod-Ascii is the answer when none of the others is checked.
ViewMode frmFileViewer::checkedView() const {
    if (mnuViewAscii->isChecked()) return ViewMode::Ascii;
    if (mnuViewAsciiPresets->isChecked()) return ViewMode::AsciiPresets;
    if (mnuViewHex->isChecked()) return ViewMode::Hex;
    return ViewMode::ModAscii;
}

QString frmFileViewer::panelText(int panel) const { return panels_[panel]->text(); }

void frmFileViewer::setPanel(int panel, const QString& text) { panels_[panel]->setText(text); }

// ---- Opening and loading ---------------------------------------------------------------

void frmFileViewer::Form_Load() {
    // Marks the viewer open in cm_ and places the window: from row 2 of the saved positions (never
    // below the minimum size) when positions are remembered, else centred.
    runRoutine(cm_, QStringLiteral("frmFileViewer.Form_Load"), [&](Routine& r) {
        cm_.FileViewerOpen = true;
        r.step(QString(), [&] { showHourglass(); });
        r.step(QString(), [&] {
            if (cm_.RememberWindowPositions) {
                const auto& row = cm_.WindowPositions[2];
                move(twipsToPixels(row[1]), twipsToPixels(row[2]));
                resize(std::max(minimumWidth(), twipsToPixels(row[3])),
                       std::max(minimumHeight(), twipsToPixels(row[4])));
            } else if (const QScreen* s = screen()) {
                // A 1920-pixel screen and an 800-pixel window give x = 960 - 400 = 560.
                const QRect area = s->geometry();
                move(area.width() / 2 - width() / 2, area.height() / 2 - height() / 2);
            }
        });
        // Cleared so the first Form_Activate is not taken for a running load.
        busy_ = false;
        r.step(QString(), [&] {
            QFont f = txtDisplay->font();
            f.setPointSize(kFontPoints);
            txtDisplay->setFont(f);
        });
    });
}

void frmFileViewer::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show starts a load; later shows, after a minimise for example, do nothing.
    if (firstShown_) return;
    firstShown_ = true;
    // Queued rather than called so showEvent returns and the window comes up before the load holds
    // the loop.
    QTimer::singleShot(0, this, [this] { guardedHandler(cm_, [&] { Form_Activate(); }); });
}

void frmFileViewer::Form_Activate() {
    // processEvents inside a load can bring this call back; the running load handles a view change
    // through restart_ instead.
    if (busy_ || closed_) return;
    runRoutine(cm_, QStringLiteral("frmFileViewer.Form_Activate"), [&](Routine& r) {
        // However the load ends, the pointer comes back and the next one may start.
        struct EndOfLoad {
            frmFileViewer& v;
            ~EndOfLoad() {
                v.busy_ = false;
                v.restart_ = false;
                restoreDefaultPointer();
            }
        } endOfLoad{*this};
        // Each Restart means a view item was chosen mid-load; the loop reads the file again and
        // renders it in the new view.
        while (loadOnce(r) == LoadEnd::Restart) {
        }
    });
}

// Closing outranks a restart, so a closed window never loads again.
frmFileViewer::LoadEnd frmFileViewer::interruption() const {
    if (closed_) return LoadEnd::Closed;
    if (restart_) return LoadEnd::Restart;
    return LoadEnd::Finished;
}

frmFileViewer::LoadEnd frmFileViewer::loadOnce(Routine& r) {
    // The view is read once here; a view chosen after this point reaches the load only through
    // restart_.
    busy_ = true;
    restart_ = false;
    setPanel(1, kLoading);
    filePath_ = fileToView_;
    const ViewMode mode = checkedView();
    QByteArray bytes;
    const bool read = readFile(r, bytes);
    // Reading may show message boxes, which let events in, so the window may be closed or the view
    // changed by now.
    if (interruption() != LoadEnd::Finished) return interruption();
    if (!read) return LoadEnd::Finished;
    QByteArray text;
    const LoadEnd rendered = renderInPieces(bytes, mode, text);
    if (rendered != LoadEnd::Finished) return rendered;
    showLoadedFile(r, std::move(text), bytes.size());
    // finishLoad gives the final answer because its message box can still close the window or
    // change the view.
    return finishLoad(r, std::move(bytes));
}

// Reads the whole file at once and closes it. False when it was not read: a failure the
// user passed over, or a big file the user chose not to load; the display then says so.
bool frmFileViewer::readFile(Routine& r, QByteArray& bytes) {
    QString failure;
    try {
        // Declared with the caller's out-parameters so the catch below can show the failure
        // recorded so far.
        return readWholeFile(r, bytes, failure);
    } catch (const LeaveRoutine&) {
        // Left from the error box (debug mode's Abort): the display says why it is empty.
        if (!closed_) showUnreadFile(QStringLiteral("Cannot open file: ") + failure);
        // Rethrown so the routine still ends the way the error box asked.
        throw;
    }
}

bool frmFileViewer::readWholeFile(Routine& r, QByteArray& bytes, QString& failure) {
    FileSystem& fs = *services_.fileSystem;
    UserFile file;
    // Keeps the error's description for the display panel.
    r.onError = [&](const RuntimeError& e) {
        failure = e.description();
        return ErrorAction::Report;
    };
    const QString task = QStringLiteral("Open file: ") + filePath_;
    qint64 size = 0;
    const bool opened = r.step(task, [&] {
        file = UserFile();
        // Looked at before it is opened: a FIFO put in the file's place would hold the whole
        // program until some other program writes to it, and a device may act on an open.
        file = openUserFileForRead(filePath_, NonPlainFile::ReadAsEmpty, fs);
        size = file.size;
    });
    // Cleared so later steps of the routine do not write into `failure`.
    r.onError = nullptr;
    if (!opened) {
        if (!closed_) showUnreadFile(QStringLiteral("Cannot open file: ") + failure);
        return false;
    }
    // An entry that is not a regular file opens as an empty, invalid handle instead of failing.
    if (!file.fd.valid()) {
        tellNotRegularFile(cm_, filePath_);
        if (!closed_) showUnreadFile(QStringLiteral("Cannot open file: not a regular file"));
        return false;
    }
    // Only files above 256 MiB ask; a No keeps them unread.
    if (size > viewer::kAskAboveBytes && !confirmBigFile(size)) {
        if (!closed_)
            showUnreadFile(QStringLiteral("Not loaded: ") + QString::number(size) +
                           QStringLiteral(" bytes"));
        return false;
    }
    r.onError = [&](const RuntimeError& e) {
        failure = e.description();
        return ErrorAction::Report;
    };
    const bool wasRead =
        r.step(task, [&] { bytes = viewer::readOpenFile(file.fd.get(), size, fs); });
    r.onError = nullptr;
    if (!wasRead && !closed_) showUnreadFile(QStringLiteral("Cannot open file: ") + failure);
    return wasRead;
}

bool frmFileViewer::confirmBigFile(qint64 size) {
    // The box shows with the normal pointer; the hourglass comes back only on Yes while the window
    // is still open.
    restoreDefaultPointer();
    const int answer = cm_.MsgBox(
        QStringLiteral("This file holds ") + QString::number(size) +
            QStringLiteral(" bytes. The viewer keeps the whole file in memory, and loading it "
                           "may take a long time.") +
            cm_.CRCR + QStringLiteral("Load it anyway?"),
        MsgStyleCode::YesNo | MsgStyleCode::Question | MsgStyleCode::DefaultButton2,
        QStringLiteral("FILE VIEWER"));
    if (answer == MsgAnswerCode::Yes && !closed_) showHourglass();
    return answer == MsgAnswerCode::Yes;
}

// Renders a piece at a time and lets the window's events in now and then, so the window
// answers and a device event, a View item or the close box can end the load.
frmFileViewer::LoadEnd frmFileViewer::renderInPieces(const QByteArray& bytes, ViewMode mode,
                                                     QByteArray& text) {
    viewer::ViewRenderer renderer(mode, bytes);
    // The interval counts from here, so a render shorter than 50 ms lets no events in at all.
    EventPacer pacer(services_.millisecondsNow, kPumpIntervalMs);
    // processEvents may delete the dialog; the guarded pointer turns null then, and no member is
    // touched after that.
    QPointer<frmFileViewer> self(this);
    while (!renderer.done()) {
        renderer.renderNext(kPieceBytes);
        if (!pacer.due()) continue;
        QCoreApplication::processEvents();
        if (!self) return LoadEnd::Closed;
        // A close or a view change seen mid-render ends it, and the partial text is dropped.
        if (interruption() != LoadEnd::Finished) return interruption();
    }
    text = renderer.takeText();
    return LoadEnd::Finished;
}

void frmFileViewer::showUnreadFile(const QString& reason) {
    // The readout timer stops and the kept bytes go, so the readout has nothing from an earlier
    // file.
    Timer1->stop();
    txtDisplay->setCodes(QByteArray());
    bytes_.clear();
    fileSize_ = 0;
    // The title still names the file and its record length, even though nothing was read.
    setWindowTitle(filePath_ + QStringLiteral(" - Record Length=") +
                   QString::number(viewer::recordLengthForPath(filePath_)));
    restoreDefaultPointer();
    setPanel(1, reason);
}

void frmFileViewer::showLoadedFile(Routine& r, QByteArray text, qint64 count) {
    // The text is moved into the display, which owns it from here on.
    r.step(QString(), [&] { txtDisplay->setCodes(std::move(text)); });
    const int recordLength = viewer::recordLengthForPath(filePath_);
    // Selects the first record; an unknown extension gives length 0 and so no selection.
    r.step(QString(), [&] { txtDisplay->setSelection(0, recordLength); });
    r.step(QString(), [&] {
        setWindowTitle(filePath_ + QStringLiteral(" - Record Length=") +
                       QString::number(recordLength));
    });
    r.step(QString(), [&] { txtDisplay->setFocus(); });
    restoreDefaultPointer();
    r.step(QString(), [&] {
        setPanel(1,
                 QStringLiteral("File size: ") + QString::number(count) + QStringLiteral(" bytes"));
    });
}

frmFileViewer::LoadEnd frmFileViewer::finishLoad(Routine& r, QByteArray bytes) {
    const qint64 count = bytes.size();
    // The box runs its own event loop, which is why the check below is needed.
    r.step(QString(), [&] { cm_.MsgBox(QString::number(count) + QStringLiteral(" bytes read")); });
    // The box let events in: the window may have closed or another view been chosen.
    if (interruption() != LoadEnd::Finished) return interruption();
    // The bytes are kept only after that check, so a window closed during the box keeps the empty
    // bytes_ Form_Unload left.
    fileSize_ = count;
    bytes_ = std::move(bytes);
    // A 2000-byte file shows 975 bytes, so the shared cursor is held to 0 through 974; a file of
    // 1025 bytes or fewer holds it at 0.
    session_.HexCursor = std::clamp<qint64>(session_.HexCursor, 0, viewer::hex::lastCursor(count));
    Timer1->start();
    return LoadEnd::Finished;
}

// While a load runs, only restart_ is set and the running load starts again. Otherwise
// Form_Activate runs here at once.
void frmFileViewer::switchView(const char* routine, QAction* item) {
    if (closed_) return;
    runRoutine(cm_, QString::fromLatin1(routine), [&](Routine& r) {
        r.step(QString(), [&] { Timer1->stop(); });
        showHourglass();
        r.step(QString(), [&] { setPanel(1, kLoading); });
        // Checked before the load reads checkedView, which then finds this view.
        item->setChecked(true);
        // A load that runs starts again in this view as soon as it sees the change.
        if (busy_) {
            restart_ = true;
            return;
        }
        Form_Activate();
        restoreDefaultPointer();
    });
}

// ---- Closing ---------------------------------------------------------------------------

void frmFileViewer::done(int result) {
    // Every close through done() unloads once; the closed_ test keeps a second call from unloading
    // again.
    if (!closed_) Form_Unload();
    QDialog::done(result);
}

void frmFileViewer::Form_Unload() {
    runRoutine(cm_, QStringLiteral("frmFileViewer.Form_Unload"), [&](Routine& r) {
        // A destructor, so FileViewerOpen clears last, even when a step of the routine throws.
        struct Closed {
            CodeModule& cm;
            ~Closed() { cm.FileViewerOpen = false; }
        } closedLast{cm_};
        // A load that runs sees this and ends without touching the window again.
        closed_ = true;
        Timer1->stop();
        // Frees the file's bytes at once rather than when the dialog is destroyed.
        bytes_.clear();
        if (cm_.RememberWindowPositions) r.step(QString(), [&] { storePosition(); });
    });
}

void frmFileViewer::storePosition() {
    auto& row = cm_.WindowPositions[2];
    // Stored in twips in row 2, columns 1 to 4, the same cells Form_Load reads back.
    row[1] = static_cast<std::int32_t>(pixelsToTwips(x()));
    row[2] = static_cast<std::int32_t>(pixelsToTwips(y()));
    row[3] = static_cast<std::int32_t>(pixelsToTwips(width()));
    row[4] = static_cast<std::int32_t>(pixelsToTwips(height()));
}

void frmFileViewer::keyPressEvent(QKeyEvent* event) {
    // The viewer closes by its close box only.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace qzn
