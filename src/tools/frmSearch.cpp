/*
 * Searches the preset and recording files in the folder shown by the main window's documents or
 * thumbdrive list for a text, held as bytes built by ps::textBytes. The constructor builds the
 * fixed-size dialog from twips sizes. Form_Load places it and picks the location that matches the
 * active list. Each Search click runs one SearchRun inside a Routine: it reads the choices, makes
 * one pass per checked file kind, then shows a closing count box. Every close goes through done,
 * which first has Form_Unload store the outer rectangle when positions are remembered.
 */
#include "tools/frmSearch.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/desktop/MessageBox.h"
#include "platform/files/core/SafeFileOps.h"
#include "platform/files/core/WinListing.h"
#include "shell/EventGuard.h"
#include "shell/Routine.h"
#include "shell/frmMain.h"
#include "tools/core/PresetSearch.h"
#include "widgets/Twips.h"

namespace qzn {

namespace {

namespace ps = presetsearch;

// The client area in twips; the constructor converts it to pixels for a fixed size, so the dialog
// cannot be resized.
constexpr double kSearchClientWidth = 4455;
constexpr double kSearchClientHeight = 2175;
// Where the dialog opens below the main window when positions are not remembered.
constexpr double kOffsetLeft = 397;
constexpr double kOffsetTop = 8235;
// The row of cm_.WindowPositions for this dialog: column 1 is left, 2 is top, 3 is width and 4 is
// height, all in twips.
constexpr int kSearchRow = 4;

// A copy of the base font at 9.75 points, so the dialog's own font is left unchanged.
QFont searchControlFont(const QFont& base) {
    QFont font = base;
    font.setPointSizeF(9.75);
    return font;
}

// Each control is a child of the dialog, so the dialog owns it. A QLineEdit gets no caption
// because `if constexpr` drops the setText call for it, which leaves the search text empty at
// start.
template <class Control>
Control* makeSearchControl(QWidget* parent, const char* name, const QString& caption, double left,
                           double top, double width, double height) {
    auto* c = new Control(parent);
    c->setObjectName(QLatin1String(name));
    if constexpr (!std::is_same_v<Control, QLineEdit>) c->setText(caption);
    c->setFont(searchControlFont(parent->font()));
    placeInTwips(c, left, top, width, height);
    return c;
}

// One click of Search: both passes over the chosen folder, then the closing box. Ends early
// when a match box is answered No.
class SearchRun {
public:
    SearchRun(CodeModule& cm, Routine& r, const frmMain& main, const frmSearch& d)
        : cm_(cm), r_(r), main_(main), dialog_(d) {}

    // The closing box shows even when nothing could be searched: with no stick or text that cannot
    // be encoded, count_ stays 0 and the "none" box appears. Presets are searched before
    // recordings.
    void run() {
        readChoices();
        if (mayFindAnything()) {
            if (dialog_.chkFileType[0]->isChecked()) pass(ps::FileKind::Presets);
            if (dialog_.chkFileType[1]->isChecked()) pass(ps::FileKind::Recordings);
        }
        closingBox();
    }

private:
    // The first radio button means Documents; any other state, even neither checked, means
    // Thumbdrive. bytes_ stays empty when the text cannot be encoded, and mayFindAnything then
    // stops the search.
    void readChoices() {
        location_ =
            dialog_.optLookIn[0]->isChecked() ? ps::Location::Documents : ps::Location::Thumbdrive;
        text_ = dialog_.txtSearch->text();
        bytes_ = ps::textBytes(text_);
        options_.matchCase = dialog_.chkMatchCase->isChecked();
        options_.wholeWord = dialog_.chkWhole->isChecked();
        countOnly_ = dialog_.chkCountOnly->isChecked();
    }

    // Without a stick the thumbdrive list shows the program's own folder, whose files are no
    // organ files; and a text the organ's code page cannot hold is in no name.
    bool mayFindAnything() const {
        if (location_ == ps::Location::Thumbdrive && !cm_.UsbPresent) return false;
        return bytes_.has_value();
    }

    // The list's path is read inside the step, and a missing folder throws PathNotFound. When the
    // step fails, only this file kind is skipped, and the other checked kind still gets its pass.
    void pass(ps::FileKind kind) {
        QString folder;
        QStringList names;
        const FileListBox* list =
            location_ == ps::Location::Documents ? main_.flbDocs : main_.flbUSB;
        const bool listed = r_.step(QStringLiteral("Search folder: ") + list->Path(), [&] {
            folder = list->Path();
            if (!QFileInfo(folder).isDir()) throw RuntimeError(Err::PathNotFound);
            names = listMatching(folder + u'/' + ps::listingPattern(kind), ListKind::PlainFiles);
        });
        if (!listed) return;
        for (const QString& name : names) searchFile(folder, name, kind);
    }

    // seriesFor gives no series for names that do not count as this kind at this location, and
    // those files are skipped. Only the first bytesNeeded bytes of a file are read, because the
    // names sit at the file's start.
    void searchFile(const QString& folder, const QString& name, ps::FileKind kind) {
        const std::optional<organfile::Series> series = ps::seriesFor(location_, kind, name);
        if (!series) return;
        const QString path = folder + u'/' + name;
        QByteArray content;
        // One read, and the file is closed again before any box is shown.
        const bool read = r_.step(QStringLiteral("Search file: ") + path, [&] {
            content = readFileStart(path, ps::bytesNeeded(*series, kind), *cm_.platform().files);
        });
        if (!read) return;
        // Every match adds to count_, so Count Only changes only whether a box shows, not the
        // total.
        for (const ps::Match& m : ps::scanFile(content, *series, kind, *bytes_, options_)) {
            ++count_;
            if (!countOnly_) reportMatch(name, m);
        }
    }

    // Answering No calls r_.leave, which ends the run without looking at the remaining matches or
    // files.
    void reportMatch(const QString& name, const ps::Match& m) {
        cm_.MsgTitle = QLatin1String(ps::kMatchTitle);
        cm_.MsgStyle = ps::kMatchStyle;
        cm_.MsgText = ps::matchBoxText(text_, name, m);
        // Its answer is the run's own; MsgAnswer keeps the last closing box's.
        const int answer = cm_.platform().messageBox->show(cm_.MsgText, cm_.MsgStyle, cm_.MsgTitle);
        if (answer == MsgAnswerCode::No) r_.leave();
    }

    // count_ over 0 shows the found box with the count, as built by foundBoxText; 0 shows the
    // fixed "none" text.
    void closingBox() {
        r_.step(QString(), [&] {
            if (count_ > 0)
                cm_.Ask(QLatin1String(ps::kFoundTitle), ps::kFoundStyle,
                        ps::foundBoxText(text_, count_));
            else
                cm_.Ask(QLatin1String(ps::kNoneTitle), ps::kNoneStyle,
                        QLatin1String(ps::kNoneText));
        });
    }

    CodeModule& cm_;
    Routine& r_;
    const frmMain& main_;
    const frmSearch& dialog_;
    ps::Location location_ = ps::Location::Documents;
    QString text_;
    std::optional<QByteArray> bytes_;
    ps::Options options_;
    bool countOnly_ = true;
    int count_ = 0;
};

}  // namespace

// Search clicks go through guardedHandler. The event filter on the search text gives it
// Esc-to-close and select-all on focus.
frmSearch::frmSearch(frmMain& main)
    : QDialog(&main, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                         Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      main_(main),
      cm_(main.cm()) {
    setObjectName(QStringLiteral("frmSearch"));
    setWindowTitle(QStringLiteral("FIND"));
    setFont(main.font());
    setFixedSize(twipsToPixels(kSearchClientWidth), twipsToPixels(kSearchClientHeight));
    buildControls();
    connect(btnSearch, &QPushButton::clicked, this,
            [this] { guardedHandler(cm_, [this] { btnSearch_Click(); }); });
    txtSearch->installEventFilter(this);
}

void frmSearch::buildControls() {
    Label1[0] = makeSearchControl<QLabel>(this, "Label1", QStringLiteral("Search Location:"), 1560,
                                          120, 1575, 255);
    chkCountOnly = makeSearchControl<QCheckBox>(this, "chkCountOnly", QStringLiteral("Count Only"),
                                                120, 120, 1335, 255);
    optLookIn[0] = makeSearchControl<QRadioButton>(this, "optLookIn", QStringLiteral("Documents"),
                                                   3120, 120, 1215, 255);
    optLookIn[1] = makeSearchControl<QRadioButton>(this, "optLookIn", QStringLiteral("Thumbdrive"),
                                                   3120, 360, 1215, 255);
    txtSearch = makeSearchControl<QLineEdit>(this, "txtSearch", QString(), 1560, 720, 2775, 285);
    chkFileType[0] = makeSearchControl<QCheckBox>(
        this, "chkFileType", QStringLiteral("Preset Files"), 120, 1080, 1695, 255);
    chkFileType[1] = makeSearchControl<QCheckBox>(
        this, "chkFileType", QStringLiteral("Recording Files"), 120, 1320, 1815, 255);
    chkMatchCase = makeSearchControl<QCheckBox>(this, "chkMatchCase", QStringLiteral("Match Case"),
                                                2880, 1080, 1455, 255);
    chkWhole = makeSearchControl<QCheckBox>(this, "chkWhole", QStringLiteral("Whole Word"), 2880,
                                            1320, 1455, 255);
    // Built directly rather than with makeSearchControl, so the button keeps the dialog's font
    // instead of the 9.75-point one.
    btnSearch = new QPushButton(QStringLiteral("Search"), this);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    placeInTwips(btnSearch, 120, 1680, 4215, 375);
    Label1[1] = makeSearchControl<QLabel>(this, "Label1", QStringLiteral("Search for Text:"), 120,
                                          720, 1575, 255);
    // Each control that shares an array name carries its array index in an "Index" property, 0 or
    // 1.
    for (int i = 0; i < 2; ++i) {
        Label1[i]->setProperty("Index", i);
        Label1[i]->setTextFormat(Qt::PlainText);
        optLookIn[i]->setProperty("Index", i);
        chkFileType[i]->setProperty("Index", i);
    }

    chkCountOnly->setChecked(true);
    chkFileType[0]->setChecked(true);
    chkFileType[1]->setChecked(true);
    chkWhole->setToolTip(QStringLiteral(
        "If checked, the search will look for a WHOLE WORD matching the entered text. "
        "Otherwise it will return ANY segment matching the search Text"));
    chkMatchCase->setToolTip(QStringLiteral(
        "If checked, letters match only in the same case. Otherwise upper and lower case "
        "letters match each other"));
    // As the default button, Search is clicked by Enter from the search text. autoDefault off
    // keeps the default from moving when the focus lands on another button.
    btnSearch->setAutoDefault(false);
    btnSearch->setDefault(true);

    // The tab order follows the layout from top to bottom, ending on Search.
    setTabOrder(chkCountOnly, optLookIn[0]);
    setTabOrder(optLookIn[0], optLookIn[1]);
    setTabOrder(optLookIn[1], txtSearch);
    setTabOrder(txtSearch, chkFileType[0]);
    setTabOrder(chkFileType[0], chkFileType[1]);
    setTabOrder(chkFileType[1], chkMatchCase);
    setTabOrder(chkMatchCase, chkWhole);
    setTabOrder(chkWhole, btnSearch);
}

// With remembered positions, only the stored left and top are applied; the size stays fixed.
// Otherwise the dialog opens at a fixed twips offset from the main window's corner.
void frmSearch::Form_Load() {
    runRoutine(cm_, QStringLiteral("frmSearch.Form_Load"), [&](Routine& r) {
        r.step(QString(), [&] {
            if (cm_.RememberWindowPositions) {
                const auto& row = cm_.WindowPositions[kSearchRow];
                move(twipsToPixels(row[1]), twipsToPixels(row[2]));
            } else {
                move(main_.x() + twipsToPixels(kOffsetLeft), main_.y() + twipsToPixels(kOffsetTop));
            }
        });
        r.step(QString(), [&] {
            // The location follows the list that was last active: "flbUSB" selects Thumbdrive, and
            // anything else selects Documents.
            const bool thumbdrive = cm_.ActiveListName == QLatin1String("flbUSB");
            optLookIn[thumbdrive ? 1 : 0]->setChecked(true);
        });
    });
}

// A new SearchRun for each click, so the match count starts again at 0.
void frmSearch::btnSearch_Click() {
    runRoutine(cm_, QStringLiteral("frmSearch.btnSearch_Click"),
               [&](Routine& r) { SearchRun(cm_, r, main_, *this).run(); });
}

// frameGeometry includes the window frame, so the stored width and height are the outer size.
// Values are converted to twips and cut to int32.
void frmSearch::Form_Unload() {
    runRoutine(cm_, QStringLiteral("frmSearch.Form_Unload"), [&](Routine& r) {
        r.step(QString(), [&] {
            if (!cm_.RememberWindowPositions) return;
            auto& row = cm_.WindowPositions[kSearchRow];
            const QRect outer = frameGeometry();
            row[1] = static_cast<std::int32_t>(pixelsToTwips(outer.x()));
            row[2] = static_cast<std::int32_t>(pixelsToTwips(outer.y()));
            row[3] = static_cast<std::int32_t>(pixelsToTwips(outer.width()));
            row[4] = static_cast<std::int32_t>(pixelsToTwips(outer.height()));
        });
    });
}

// accept, reject and the close button all end here, so the rectangle is stored on every way out.
void frmSearch::done(int result) {
    Form_Unload();
    QDialog::done(result);
}

// The focus goes to the search text each time the dialog shows; the event filter then selects its
// whole text.
void frmSearch::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    txtSearch->setFocus(Qt::ActiveWindowFocusReason);
}

// Esc does nothing from the dialog's other controls: only the search text closes it.
void frmSearch::keyPressEvent(QKeyEvent* event) {
    // Accepting the key stops QDialog's own Esc handling, which would otherwise reject the dialog.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The search text: Esc typed in it closes the dialog, and its whole text is selected whenever
// it takes the focus, however it came there.
bool frmSearch::eventFilter(QObject* watched, QEvent* event) {
    // Esc in the search text closes the dialog through reject and done. Returning true keeps the
    // key from reaching the line edit.
    if (watched == txtSearch && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    if (watched == txtSearch && event->type() == QEvent::FocusIn) {
        // The base handler runs first so the line edit still gets its focus-in. Its result is
        // returned unchanged after the text is selected.
        const bool handled = QDialog::eventFilter(watched, event);
        txtSearch->selectAll();
        return handled;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace qzn
