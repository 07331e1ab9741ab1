#include "shell/frmMain.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "panes/frmContext.h"
#include "widgets/Twips.h"

namespace qzn {

namespace {

// A control of the client area, named and placed at its design rectangle.
template <class Control>
Control* makeControl(QWidget* parent, const char* name, double left, double top, double width,
                     double height) {
    auto* c = new Control(parent);
    c->setObjectName(QLatin1String(name));
    placeInTwips(c, left, top, width, height);
    return c;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, double left,
                        double width) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    placeInTwips(b, left, 0, width, 555);
    return b;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text,
                  std::uint32_t backColor = 0, bool hasBack = false) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (hasBack) {
        l->setAutoFillBackground(true);
        QPalette pal = l->palette();
        pal.setColor(QPalette::Window, colorFromWin(static_cast<std::int32_t>(backColor)));
        l->setPalette(pal);
    }
    return l;
}

QAction* makeAction(QMenu* menu, const char* name, const QString& caption,
                    const QKeySequence& shortcut = QKeySequence()) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    if (!shortcut.isEmpty()) a->setShortcut(shortcut);
    return a;
}

}  // namespace

frmMain::frmMain(CodeModule& cm, QWidget* parent) : QMainWindow(parent), cm_(cm) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Quorin File Manager"));
    buildControls();
    buildMenus();
    connectPanes();
    connectThumbdrive();
    // The design client area; start-up places the window and the layout keeps its minimum.
    resize(twipsToPixels(18135), twipsToPixels(10935));
}

// The popup menus' window is the panes' own; it is destroyed with the main window.
frmMain::~frmMain() = default;

void frmMain::buildControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);

    picButtonBar = new QWidget(client);
    picButtonBar->setObjectName(QStringLiteral("picButtonBar"));
    placeInTwips(picButtonBar, 0, 0, 18135, 615);

    const char* filterCaptions[5] = {"A&ll Files", "&Presets", "&Music", "MP&3", "Mi&di"};
    for (int i = 0; i < 5; ++i) {
        btnButtonBar[i] = makeButton(picButtonBar, "btnButtonBar",
                                     QString::fromLatin1(filterCaptions[i]), 1020.0 * i, 1020);
        btnButtonBar[i]->setProperty("Index", i);
    }
    // The filter in force is the one whose caption is bold; "A&ll Files" as designed.
    QFont bold = btnButtonBar[0]->font();
    bold.setBold(true);
    btnButtonBar[0]->setFont(bold);

    struct Design {
        const char* caption;
        double left;
        double width;
    };
    const Design backupRow[5] = {{"&Update FROM Thumbdrive", 5940, 1575},
                                 {"Restore TO &Thumbdrive", 7680, 1335},
                                 {"&Add ALL to Computer", 10080, 1335},
                                 {"Add &USB Presets to Pool", 11520, 1575},
                                 {"Add &USB Recordings", 13200, 1575}};
    for (int i = 0; i < 5; ++i) {
        btnUSB_Docs[i] =
            makeButton(picButtonBar, "btnUSB_Docs", QString::fromLatin1(backupRow[i].caption),
                       backupRow[i].left, backupRow[i].width);
        btnUSB_Docs[i]->setProperty("Index", i);
    }
    btnRenameVol = makeButton(
        picButtonBar, "btnRenameVol",
        QStringLiteral("&Rename USB") + QChar(0x00A0) + QStringLiteral("Drive"), 14880, 1095);
    btnSort = makeButton(picButtonBar, "btnSort", QStringLiteral("&Sort"), 16080, 795);
    btnCompare = makeButton(picButtonBar, "btnCompare", QStringLiteral("&Compare"), 16980, 1035);

    dlbDocs = makeControl<DriveListBox>(client, "dlbDocs", 120, 720, 2880, 360);
    txtDocPath = makeControl<QLineEdit>(client, "txtDocPath", 3000, 720, 7125, 360);
    txtUSBPath = makeControl<QLineEdit>(client, "txtUSBPath", 10140, 720, 4995, 360);
    dirDocs = makeControl<DirListBox>(client, "dirDocs", 120, 1200, 4995, 9270);
    flbDocs = makeControl<FileListBox>(client, "flbDocs", 5130, 1080, 4995, 9390);
    flbUSB = makeControl<FileListBox>(client, "flbUSB", 10140, 1080, 4995, 7950);

    lblDriveInfo = makeLabel(client, "lblDriveInfo", QStringLiteral("DRIVE INFO:"));
    placeInTwips(lblDriveInfo, 10200, 9060, 2175, 255);
    lblFileInfo = makeLabel(client, "lblFileInfo", QStringLiteral("FILE INFO:"));
    placeInTwips(lblFileInfo, 12360, 9060, 855, 255);
    lblDriveInfoDisplay = makeLabel(client, "lblDriveInfoDisplay",
                                    QStringLiteral("DRIVE INFORMATION DISPLAY"), 0x00E1FFE1, true);
    placeInTwips(lblDriveInfoDisplay, 10200, 9240, 2055, 1215);
    lblFileInfoDisplay = makeLabel(client, "lblFileInfoDisplay",
                                   QStringLiteral("FILE INFORMATION DISPLAY"), 0x00E1E1FF, true);
    placeInTwips(lblFileInfoDisplay, 12360, 9240, 2775, 1215);

    // The media control is completed with playback; until then it is an empty, hidden place.
    mmcMain = makeControl<QWidget>(client, "mmcMain", 3900, 10530, 1200, 375);
    mmcMain->hide();
    pbarMain = makeControl<QProgressBar>(client, "pbarMain", 5145, 10515, 4980, 405);
    pbarMain->hide();
    // The version page's browser shows the fetched page's title in its small place.
    bzrMain = makeLabel(client, "bzrMain", QString());
    placeInTwips(bzrMain, 14520, 720, 1095, 255);

    sbarMain = statusBar();
    sbarMain->setObjectName(QStringLiteral("sbarMain"));
    for (int i = 1; i <= 3; ++i) {
        sbarPanels[i] = new QLabel(sbarMain);
        sbarPanels[i]->setObjectName(QStringLiteral("sbarPanel%1").arg(i));
        sbarPanels[i]->setTextFormat(Qt::PlainText);
        sbarMain->addWidget(sbarPanels[i], i == 3 ? 2 : 1);
    }
}

void frmMain::buildMenus() {
    QMenuBar* bar = menuBar();
    // The series items are shown and hidden in the bar itself; a desktop's global menu
    // would take the bar out of the window (and asking the desktop for one costs start-up
    // a round trip on the message bus).
    bar->setNativeMenuBar(false);
    mnuFile = bar->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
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

    auto topLevel = [&](const char* name, const QString& caption) {
        QAction* a = bar->addAction(caption);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    mnuSU = topLevel("mnuSU", QStringLiteral("\"SU\""));
    mnuA = topLevel("mnuA", QStringLiteral("\"A\""));
    mnuE = topLevel("mnuE", QStringLiteral("\"E\""));
    mnuALL = topLevel("mnuALL", QStringLiteral("\"ALL\""));
    mnuSU->setVisible(false);
    mnuA->setVisible(false);
    mnuE->setVisible(false);
    mnuMakeFiles = topLevel("mnuMakeFiles", QStringLiteral("Make Files"));
}

}  // namespace qzn
