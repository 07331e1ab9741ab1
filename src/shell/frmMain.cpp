/*
 * Builds the main window. buildControls places every control at its design rectangle inside a
 * central client widget, and buildMenus adds the menus and the top-level series items. The
 * constructor then runs each subsystem's connect step and finally gives the window its designed
 * outer size. Every make helper sets an object name and a place in twips, so controls can be found
 * by name. Controls that form an array share one name and carry an Index property. Each control is
 * parented to the client widget or to the button bar, so Qt deletes it with the window.
 */
#include "shell/frmMain.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "platform/text/WinColor.h"
#include "shell/LayoutPlacement.h"
#include "widgets/Twips.h"
#include "widgets/WrappingButton.h"

namespace qzn {

namespace {

template <class Control>
Control* makeControl(QWidget* parent, const char* name, const TwipsRect& design) {
    // Control must be constructible from a parent widget alone.
    auto* c = new Control(parent);
    c->setObjectName(QLatin1String(name));
    placeInTwips(c, design);
    return c;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption,
                        const TwipsRect& design) {
    // Returned as QPushButton, the type the window's button members hold.
    auto* b = new WrappingButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    placeInTwips(b, design);
    return b;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, const TwipsRect& design) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    placeInTwips(l, design);
    return l;
}

// The information displays break their text between words, as labels of the design do.
QLabel* makeDisplay(QWidget* parent, const char* name, const QString& text, const TwipsRect& design,
                    std::uint32_t backColor) {
    // makeLabel gives plain text, top-left alignment and the place; wrapping and the back colour
    // are added on top of that.
    QLabel* l = makeLabel(parent, name, text, design);
    l->setWordWrap(true);
    l->setAutoFillBackground(true);
    QPalette pal = l->palette();
    // Without autofill, the palette's Window colour would never be painted behind the label.
    pal.setColor(QPalette::Window, colorFromWin(static_cast<std::int32_t>(backColor)));
    l->setPalette(pal);
    return l;
}

QAction* makeAction(QMenu* menu, const char* name, const QString& caption,
                    const QKeySequence& shortcut = QKeySequence()) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    // An empty sequence leaves the action without any shortcut.
    if (!shortcut.isEmpty()) a->setShortcut(shortcut);
    return a;
}

// The design was drawn for an 8-point sans serif narrower than the desktops' default
// font, in which the captions no longer fit their buttons and labels.
QFont designFont() {
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")});
    // A point size, so the size in pixels follows the screen's resolution.
    font.setPointSize(8);
    return font;
}

}  // namespace

frmMain::frmMain(CodeModule& cm, QWidget* parent) : QMainWindow(parent), cm_(cm) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Quorin File Manager"));
    // Set on the window, this font passes to every child that sets none of its own. The bold
    // filter button copies it before making it bold.
    setFont(designFont());
    // Controls and menus must exist before the connect steps below, which reach them through these
    // members.
    buildControls();
    buildMenus();
    holdCommandsWhileBusy();
    connectPanes();
    connectFileops();
    connectTools();
    connectThumbdrive();
    connectShellDialogs();
    connectShell();
    connectLayout();
    // Start-up places the window; the layout keeps its minimum from its first showing on.
    setOuterSize(kDesignOuterSize);
}

frmMain::~frmMain() = default;

void frmMain::buildControls() {
    // The design rectangles, not mainLayout's, so every control starts where the window was
    // designed.
    const MainLayout design = designLayout();
    auto* client = new QWidget(this);
    // The client widget holds every control; the menu bar sits outside it.
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);

    // The button bar is the parent of every button below, so their rectangles are measured from
    // the bar's corner.
    picButtonBar = makeControl<QWidget>(client, "picButtonBar", design.picButtonBar);

    // In each caption, & marks the mnemonic letter, as it does in the menus.
    const char* filterCaptions[5] = {"A&ll Files", "&Presets", "&Music", "MP&3", "Mi&di"};
    for (int i = 0; i < 5; ++i) {
        btnButtonBar[i] =
            makeButton(picButtonBar, "btnButtonBar", QString::fromLatin1(filterCaptions[i]),
                       design.btnButtonBar[i]);
        // The Index property tells apart the buttons that share one name; values 0 to 4 match the
        // array slots.
        btnButtonBar[i]->setProperty("Index", i);
    }
    // The filter in force is the one whose caption is bold; "A&ll Files" as designed.
    QFont bold = btnButtonBar[0]->font();
    bold.setBold(true);
    btnButtonBar[0]->setFont(bold);

    const char* backupCaptions[5] = {"&Update FROM Thumbdrive", "Restore TO &Thumbdrive",
                                     "&Add ALL to Computer", "Add &USB Presets to Pool",
                                     "Add &USB Recordings"};
    for (int i = 0; i < 5; ++i) {
        btnUSB_Docs[i] = makeButton(picButtonBar, "btnUSB_Docs",
                                    QString::fromLatin1(backupCaptions[i]), design.btnUSB_Docs[i]);
        btnUSB_Docs[i]->setProperty("Index", i);
    }
    btnRenameVol =
        makeButton(picButtonBar, "btnRenameVol",
                   QStringLiteral("&Rename USB") + QChar(0x00A0) + QStringLiteral("Drive"),
                   design.btnRenameVol);
    btnSort = makeButton(picButtonBar, "btnSort", QStringLiteral("&Sort"), design.btnSort);
    btnCompare =
        makeButton(picButtonBar, "btnCompare", QStringLiteral("&Compare"), design.btnCompare);

    // The pane controls hang off the client widget, not the bar, so their rectangles are relative
    // to the client area.
    dlbDocs = makeControl<DriveListBox>(client, "dlbDocs", design.dlbDocs);
    txtDocPath = makeControl<QLineEdit>(client, "txtDocPath", design.txtDocPath);
    txtUSBPath = makeControl<QLineEdit>(client, "txtUSBPath", design.txtUSBPath);
    dirDocs = makeControl<DirListBox>(client, "dirDocs", design.dirDocs);
    flbDocs = makeControl<FileListBox>(client, "flbDocs", design.flbDocs);
    flbUSB = makeControl<FileListBox>(client, "flbUSB", design.flbUSB);

    lblDriveInfo =
        makeLabel(client, "lblDriveInfo", QStringLiteral("DRIVE INFO:"), design.lblDriveInfo);
    lblFileInfo =
        makeLabel(client, "lblFileInfo", QStringLiteral("FILE INFO:"), design.lblFileInfo);
    lblDriveInfoDisplay =
        makeDisplay(client, "lblDriveInfoDisplay", QStringLiteral("DRIVE INFORMATION DISPLAY"),
                    design.lblDriveInfoDisplay, 0x00E1FFE1);
    lblFileInfoDisplay =
        makeDisplay(client, "lblFileInfoDisplay", QStringLiteral("FILE INFORMATION DISPLAY"),
                    design.lblFileInfoDisplay, 0x00E1E1FF);

    // The version page is fetched without a web engine, so its browser is an inert place
    // holder. Beneath the path boxes it overlaps at most widths, it never hides a path.
    bzrMain = makeLabel(client, "bzrMain", QString(), design.bzrMain);
    // Clicks pass through to whatever lies beneath, and lower() puts the label under the siblings
    // made before it.
    bzrMain->setAttribute(Qt::WA_TransparentForMouseEvents);
    bzrMain->lower();

    // The status bar belongs to the client area, whose bottom strip it shares with the
    // media control and the progress bar shown over it.
    sbarMain = makeControl<QStatusBar>(client, "sbarMain", design.sbarMain);
    // Panels 1 to 3 are filled and slot 0 stays null. The third gets stretch 2, so it takes twice
    // the room of each of the others.
    for (int i = 1; i <= 3; ++i) {
        sbarPanels[i] = new QLabel(sbarMain);
        sbarPanels[i]->setObjectName(QStringLiteral("sbarPanel%1").arg(i));
        sbarPanels[i]->setTextFormat(Qt::PlainText);
        sbarMain->addWidget(sbarPanels[i], i == 3 ? 2 : 1);
    }

    mmcMain = makeControl<MediaControl>(client, "mmcMain", design.mmcMain);
    // Both start hidden, over the status bar's strip.
    mmcMain->hide();
    pbarMain = makeControl<QProgressBar>(client, "pbarMain", design.pbarMain);
    pbarMain->hide();
}

void frmMain::buildMenus() {
    QMenuBar* bar = menuBar();
    // The series items are shown and hidden in the bar itself; a desktop's global menu
    // would take the bar out of the window. (The program's main() also tells Qt before the
    // bar is made, which spares start-up asking the desktop for one over the message bus.)
    bar->setNativeMenuBar(false);
    mnuFile = bar->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    // Each shortcut belongs to its own action, so it takes effect without its menu open.
    mnuFileOpen = makeAction(mnuFile, "mnuFileOpen", QStringLiteral("&Open"),
                             QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuFileRename = makeAction(mnuFile, "mnuFileRename", QStringLiteral("Re&name"),
                               QKeySequence(Qt::CTRL | Qt::Key_N));
    mnuFileConvert = makeAction(mnuFile, "mnuFileConvert", QStringLiteral("&Convert"),
                                QKeySequence(Qt::CTRL | Qt::Key_T));
    mnuFileDelete = makeAction(mnuFile, "mnuFileDelete", QStringLiteral("&Delete"),
                               QKeySequence(Qt::Key_Delete));
    mnuFileNewFldr = makeAction(mnuFile, "mnuFileNewFldr", QStringLiteral("Ne&w Folder"));
    mnuFileEmpty = makeAction(mnuFile, "mnuFileEmpty", QStringLiteral("Empty &Bin"));
    // Separators get object names too, so each one can be found by name like the items.
    mnuFile->addSeparator()->setObjectName(QStringLiteral("mnuFileSep1"));
    mnuFilePrint = makeAction(mnuFile, "mnuFilePrint", QStringLiteral("&Print Preset Pool"),
                              QKeySequence(Qt::CTRL | Qt::Key_P));
    mnuFile->addSeparator()->setObjectName(QStringLiteral("mnuFileSep2"));
    mnuFileFormat = makeAction(mnuFile, "mnuFileFormat", QStringLiteral("For&mat"));
    mnuFile->addSeparator()->setObjectName(QStringLiteral("mnuFileSep3"));
    mnuFileQuit = makeAction(mnuFile, "mnuFileQuit", QStringLiteral("&Quit"),
                             QKeySequence(Qt::CTRL | Qt::Key_Q));

    mnuEdit = bar->addMenu(QStringLiteral("&Edit"));
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    mnuEditRefresh =
        makeAction(mnuEdit, "mnuEditRefresh", QStringLiteral("&Refresh"), QKeySequence(Qt::Key_F5));
    mnuEditFind = makeAction(mnuEdit, "mnuEditFind", QStringLiteral("&Find"),
                             QKeySequence(Qt::CTRL | Qt::Key_F));
    mnuEditRename = makeAction(mnuEdit, "mnuEditRename", QStringLiteral("Re&name Presets"),
                               QKeySequence(Qt::CTRL | Qt::Key_R));
    mnuEdit->addSeparator()->setObjectName(QStringLiteral("mnuEditSep1"));
    mnuEditCopy = makeAction(mnuEdit, "mnuEditCopy", QStringLiteral("&Copy"),
                             QKeySequence(Qt::CTRL | Qt::Key_C));
    mnuEditPaste = makeAction(mnuEdit, "mnuEditPaste", QStringLiteral("&Paste"),
                              QKeySequence(Qt::CTRL | Qt::Key_V));
    mnuEdit->addSeparator()->setObjectName(QStringLiteral("mnuEditSep2"));
    mnuEditPrefs = makeAction(mnuEdit, "mnuEditPrefs", QStringLiteral("Preferences"),
                              QKeySequence(Qt::Key_F12));

    mnuHelp = bar->addMenu(QStringLiteral("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelpAbout = makeAction(mnuHelp, "mnuHelpAbout", QStringLiteral("&About"));
    mnuHelpManual = makeAction(mnuHelp, "mnuHelpManual", QStringLiteral("User's Manual"),
                               QKeySequence(Qt::Key_F1));

    // Actions added straight to the bar act as top-level items with no menu under them.
    auto topLevel = [&](const char* name, const QString& caption) {
        QAction* a = bar->addAction(caption);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    mnuSU = topLevel("mnuSU", QStringLiteral("\"SU\""));
    mnuA = topLevel("mnuA", QStringLiteral("\"A\""));
    mnuE = topLevel("mnuE", QStringLiteral("\"E\""));
    mnuALL = topLevel("mnuALL", QStringLiteral("\"ALL\""));
    // SU, A and E start hidden; ALL and Make Files start visible.
    mnuSU->setVisible(false);
    mnuA->setVisible(false);
    mnuE->setVisible(false);
    mnuMakeFiles = topLevel("mnuMakeFiles", QStringLiteral("Make Files"));
}

}  // namespace qzn
