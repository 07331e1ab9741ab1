/*
 * Builds the preferences dialog, fills it from the shared settings and writes the settings back
 * only on OK. The caller constructs it, calls Form_Load to copy the settings into the controls,
 * then calls exec. Control handlers run through guardedHandler and runRoutine, so their failures
 * stay inside routines. The colour samples keep their own copies of the colours in foreColor_ and
 * backColor_, and OK copies these into the settings. It then applies the colours and series to the
 * main window and writes the settings file. seriesTyped_ and loadDefaultRectangles_ carry the
 * user's edits between the handlers and OK.
 */
#include "shell/frmPreferences.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <functional>

#include "platform/desktop/ColorPicker.h"
#include "platform/text/WinColor.h"
#include "shell/EventGuard.h"
#include "shell/Routine.h"
#include "shell/core/PreferenceRules.h"
#include "shell/frmMain.h"
#include "widgets/ControlEvents.h"
#include "widgets/FileListBox.h"
#include "widgets/Twips.h"

namespace qzn {

namespace {

// Run-time errors of a control asked to show a value it has no place for.
constexpr int kInvalidPropertyValue = 380;
constexpr int kNoSuchControlElement = 340;

// Creates a named child control, owned by its Qt parent, placed in twips relative to that parent.
template <class Control>
Control* makePreferencesControl(QWidget* parent, const char* name, double left, double top,
                                double width, double height) {
    auto* c = new Control(parent);
    c->setObjectName(QLatin1String(name));
    placeInTwips(c, left, top, width, height);
    return c;
}

template <class Control>
Control* makeCaptioned(QWidget* parent, const char* name, const QString& caption, double left,
                       double top, double width, double height) {
    auto* c = makePreferencesControl<Control>(parent, name, left, top, width, height);
    c->setText(caption);
    return c;
}

// The series box tells an item the user chose (from the list, or by the arrow keys) from the
// item the box picks by itself when typed text spells an item's text: it does so as it loses
// the focus and as it takes Enter. Typed text is never an item, so Enter here is OK for the
// text as typed, and what the box picks while it loses the focus is no choice.
class SeriesBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    // When set, Enter runs it instead of the box's own Enter handling.
    std::function<void()> onEnter;
    // True only while the box's own focus-out handling runs, the time when it may pick an item by
    // itself.
    bool matchingTypedText() const { return matching_; }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && onEnter) {
            event->accept();
            onEnter();
            return;
        }
        QComboBox::keyPressEvent(event);
    }
    // The rollback sets matching_ for the base handler's whole run and restores it afterwards.
    void focusOutEvent(QFocusEvent* event) override {
        const QScopedValueRollback matching(matching_, true);
        QComboBox::focusOutEvent(event);
    }

private:
    bool matching_ = false;
};

}  // namespace

// A fixed-size dialog owned by the main window.
frmPreferences::frmPreferences(frmMain& main)
    : QDialog(&main, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                         Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      main_(main),
      cm_(main.cm()) {
    setObjectName(QStringLiteral("frmPreferences"));
    setWindowTitle(QStringLiteral("PREFERENCES"));
    // A window does not take its parent's font; the dialog is drawn in the main window's.
    setFont(main.font());
    setFixedSize(twipsToPixels(3615), twipsToPixels(4695));
    buildControls();

    // Only the user's own clicks reach the window-positions handler: filling the box as the
    // window opens must not touch the remembered rectangles.
    connect(chkWindowPosit, &QCheckBox::clicked, this,
            [this] { guardedHandler(cm_, [this] { chkWindowPosit_Click(); }); });
    connect(btnOK, &QPushButton::clicked, this,
            [this] { guardedHandler(cm_, [this] { btnOK_Click(); }); });
    connect(btnCancel, &QPushButton::clicked, this,
            [this] { guardedHandler(cm_, [this] { btnCancel_Click(); }); });
    // textEdited fires only for the user's typing, so setCurrentIndex in Form_Load never marks the
    // text as typed.
    connect(cbxSeries->lineEdit(), &QLineEdit::textEdited, this, [this] { seriesTyped_ = true; });
    // cbxSeries is created as a SeriesBox in buildControls, called above, which is what gives
    // access to its Enter and matching members.
    auto* seriesBox = static_cast<SeriesBox*>(cbxSeries);
    // A choice from the list clears the typed mark, but the box's own pick during focus-out leaves
    // it set.
    connect(cbxSeries, &QComboBox::activated, this, [this, seriesBox] {
        if (!seriesBox->matchingTypedText()) seriesTyped_ = false;
    });
    seriesBox->onEnter = [this] { btnOK->click(); };
    // Labels 1 to 3 and the box's line edit send their events through eventFilter first.
    for (int i = 1; i <= 3; ++i) lblFldrFileList[i]->installEventFilter(this);
    cbxSeries->lineEdit()->installEventFilter(this);
}

void frmPreferences::buildControls() {
    Label1 =
        makeCaptioned<QLabel>(this, "Label1", QStringLiteral("Organ Series"), 120, 120, 3375, 255);
    Label1->setTextFormat(Qt::PlainText);

    chkWindowPosit = makeCaptioned<QCheckBox>(
        this, "chkWindowPosit", QStringLiteral("Remember Window Positions"), 120, 780, 3015, 255);
    chkAutoSelect = makeCaptioned<QCheckBox>(this, "chkAutoSelect",
                                             QStringLiteral("Automatically Select All Text"), 120,
                                             1100, 2895, 255);
    chkAutoBackup = makeCaptioned<QCheckBox>(this, "chkAutoBackup",
                                             QStringLiteral("Automatically Backup Thumbdrive"), 120,
                                             1440, 3375, 255);

    Frame1 = makePreferencesControl<QGroupBox>(this, "Frame1", 120, 1800, 3135, 855);
    Frame1->setTitle(QStringLiteral("FILE COPY"));
    optNumSeq[0] = makeCaptioned<QRadioButton>(
        Frame1, "optNumSeq", QStringLiteral("Restart Number Sequence"), 120, 240, 2775, 255);
    optNumSeq[0]->setToolTip(
        QStringLiteral("This will start looking at #001 to find an unused number."));
    optNumSeq[1] = makeCaptioned<QRadioButton>(
        Frame1, "optNumSeq", QStringLiteral("Continue Number Sequence"), 120, 480, 2895, 255);
    optNumSeq[1]->setToolTip(
        QStringLiteral("This will start looking at the next number to find an unused number."));
    // The two options share a name and are told apart by their Index property, 0 or 1, which
    // matches NumberSeq.
    for (int i = 0; i < 2; ++i) optNumSeq[i]->setProperty("Index", i);

    btnCancel = makeCaptioned<QPushButton>(this, "btnCancel", QStringLiteral("&Cancel"), 120, 4200,
                                           1095, 375);
    btnOK = makeCaptioned<QPushButton>(this, "btnOK", QStringLiteral("&OK"), 2400, 4200, 1095, 375);
    btnOK->setDefault(true);

    Frame2 = makePreferencesControl<QGroupBox>(this, "Frame2", 120, 2760, 3375, 1335);
    Frame2->setTitle(QStringLiteral("COLORS"));
    Frame2->setToolTip(
        QStringLiteral("The purpose for using colors on the Folder and File lists is to help "
                       "distinguish one from another. Hold SHIFT to select the FONT color."));
    // Slot 0 is empty so that the sample indices 1 to 3 match lblFldrFileList and the colour
    // arrays.
    const char* samples[4] = {nullptr, "FOLDER LIST", "COMPUTER FILE LIST", "THUMBDRIVE FILE LIST"};
    for (int i = 1; i <= 3; ++i) {
        QLabel* l =
            makeCaptioned<QLabel>(Frame2, "lblFldrFileList", QString::fromLatin1(samples[i]), 120,
                                  240 + 360 * (i - 1), 3135, 255);
        l->setProperty("Index", i);
        l->setTextFormat(Qt::PlainText);
        l->setAlignment(Qt::AlignCenter);
        l->setFrameStyle(QFrame::Box | QFrame::Plain);
        l->setLineWidth(1);
        // Without auto-fill the label would not paint the Window colour that setSampleColors sets
        // as the background.
        l->setAutoFillBackground(true);
        l->setToolTip(QStringLiteral("SHIFT + CLICK to select the FONT color"));
        lblFldrFileList[i] = l;
    }

    cbxSeries = makePreferencesControl<SeriesBox>(this, "cbxSeries", 120, 360, 3375, 315);
    cbxSeries->setEditable(true);
    // Typed text stays typed text: it never becomes an item of the box.
    cbxSeries->setInsertPolicy(QComboBox::NoInsert);
    cbxSeries->addItems({QStringLiteral("Select Your Organ Series"),
                         QStringLiteral("\"SU\" Series"), QStringLiteral("\"A\" Series"),
                         QStringLiteral("\"E\" Series")});

    // Each control is chained to the next in this order, so Tab ends on the series box although it
    // sits at the top.
    QWidget* tabOrder[] = {chkWindowPosit, chkAutoSelect, chkAutoBackup, optNumSeq[0],
                           optNumSeq[1],   btnCancel,     btnOK,         cbxSeries};
    for (std::size_t i = 1; i < std::size(tabOrder); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

// Keeps the chosen colours for OK and shows them on the sample label. index must be 1 to 3.
void frmPreferences::setSampleColors(int index, std::int32_t fore, std::int32_t back) {
    foreColor_[index] = fore;
    backColor_[index] = back;
    QPalette pal = lblFldrFileList[index]->palette();
    pal.setColor(QPalette::WindowText, colorFromWin(fore));
    pal.setColor(QPalette::Window, colorFromWin(back));
    lblFldrFileList[index]->setPalette(pal);
}

// -1 means typed text that is not an item. Otherwise it is the item index, where 0 is the "Select
// Your Organ Series" prompt.
int frmPreferences::chosenSeries() const { return seriesTyped_ ? -1 : cbxSeries->currentIndex(); }

// Must run before exec. A setting out of range stops its own step with a run-time error, and the
// other steps go on.
void frmPreferences::Form_Load() {
    runRoutine(cm_, QStringLiteral("frmPreferences.Form_Load"), [&](Routine& r) {
        r.step(QString(), [&] {
            // A hand-edited settings file can name a series the box has no item for.
            if (cm_.OrganSeriesSetting < -1 || cm_.OrganSeriesSetting >= cbxSeries->count())
                throw RuntimeError(kInvalidPropertyValue, QStringLiteral("Invalid property value"));
            // -1, the typed-text setting, is accepted and leaves no item current.
            cbxSeries->setCurrentIndex(cm_.OrganSeriesSetting);
            seriesTyped_ = false;
        });
        r.step(QString(), [&] { chkWindowPosit->setChecked(cm_.RememberWindowPositions); });
        r.step(QString(), [&] { chkAutoSelect->setChecked(cm_.AutoSelectAllText); });
        r.step(QString(), [&] { chkAutoBackup->setChecked(cm_.AutoBackup); });
        r.step(QString(), [&] {
            // Only the two options exist. Example: NumberSeq 2 raises error 340 naming element
            // '2'.
            if (cm_.NumberSeq < 0 || cm_.NumberSeq > 1)
                throw RuntimeError(
                    kNoSuchControlElement,
                    QStringLiteral("Control array element '%1' doesn't exist").arg(cm_.NumberSeq));
            optNumSeq[cm_.NumberSeq]->setChecked(true);
        });
        r.step(QString(),
               [&] { setSampleColors(1, cm_.CompFolderForeColor, cm_.CompFolderBackColor); });
        r.step(QString(),
               [&] { setSampleColors(2, cm_.CompFilesForeColor, cm_.CompFilesBackColor); });
        r.step(QString(),
               [&] { setSampleColors(3, cm_.UsbFilesForeColor, cm_.UsbFilesBackColor); });
    });
    // Set after the routine, so focus lands on the first checkbox whatever the steps met.
    chkWindowPosit->setFocus();
}

// Only user clicks reach this handler. The last click decides whether OK reloads the default
// rectangles.
void frmPreferences::chkWindowPosit_Click() {
    runRoutine(cm_, QStringLiteral("frmPreferences.chkWindowPosit_Click"), [&](Routine& r) {
        // Nothing changes before OK, so Cancel leaves the remembered rectangles as they were.
        r.step(QString(), [&] { loadDefaultRectangles_ = chkWindowPosit->isChecked(); });
    });
}

// Shift chooses the text colour and no Shift chooses the background. The other colour of that
// sample is kept as it was.
void frmPreferences::lblFldrFileList_MouseDown(int Index, Qt::MouseButton, int Shift, int, int) {
    runRoutine(cm_, QStringLiteral("frmPreferences.lblFldrFileList_MouseDown"), [&](Routine& r) {
        r.step(QString(), [&] {
            ColorPicker& picker = *cm_.platform().colorPicker;
            if (choosesFontColor(Shift))
                setSampleColors(Index, picker.chooseColor(foreColor_[Index]), backColor_[Index]);
            else
                setSampleColors(Index, foreColor_[Index], picker.chooseColor(backColor_[Index]));
        });
    });
}

// Copies every control into the settings first, then applies colours and series to the main
// window, writes the settings file and closes the dialog with accept.
void frmPreferences::btnOK_Click() {
    runRoutine(cm_, QStringLiteral("frmPreferences.btnOK_Click"), [&](Routine& r) {
        r.step(QString(), [&] { cm_.OrganSeriesSetting = chosenSeries(); });
        r.step(QString(), [&] { cm_.RememberWindowPositions = chkWindowPosit->isChecked(); });
        r.step(QString(), [&] { cm_.AutoSelectAllText = chkAutoSelect->isChecked(); });
        r.step(QString(), [&] { cm_.AutoBackup = chkAutoBackup->isChecked(); });
        r.step(QString(), [&] {
            // Done after RememberWindowPositions is stored, and only when the checkbox was clicked
            // in this session.
            if (loadDefaultRectangles_) loadDefaultWindowRectangles(cm_.WindowPositions);
        });
        // The first option gives 0 and the second gives 1, matching their Index property.
        r.step(QString(), [&] { cm_.NumberSeq = optNumSeq[0]->isChecked() ? 0 : 1; });

        r.step(QString(), [&] {
            cm_.CompFolderForeColor = foreColor_[1];
            cm_.CompFolderBackColor = backColor_[1];
        });
        r.step(QString(), [&] {
            applyListColors(main_.dirDocs, cm_.CompFolderForeColor, cm_.CompFolderBackColor);
        });
        r.step(QString(), [&] {
            cm_.CompFilesForeColor = foreColor_[2];
            cm_.CompFilesBackColor = backColor_[2];
        });
        r.step(QString(),
               [&] { main_.flbDocs->setColors(cm_.CompFilesForeColor, cm_.CompFilesBackColor); });
        r.step(QString(), [&] {
            cm_.UsbFilesForeColor = foreColor_[3];
            cm_.UsbFilesBackColor = backColor_[3];
        });
        r.step(QString(),
               [&] { main_.flbUSB->setColors(cm_.UsbFilesForeColor, cm_.UsbFilesBackColor); });

        // The menus move on to the chosen series at once; ALL waits for the next start.
        r.step(QString(), [&] { main_.showSeriesSetting(cm_.OrganSeriesSetting); });

        r.step(QString(), [&] { cm_.WriteIniFile(false); });
        // Accepting ends the exec the caller is waiting in.
        r.step(QString(), [&] { accept(); });
    });
}

// Rejects without touching any setting, so every edit is dropped.
void frmPreferences::btnCancel_Click() {
    runRoutine(cm_, QStringLiteral("frmPreferences.btnCancel_Click"),
               [&](Routine& r) { r.step(QString(), [&] { reject(); }); });
}

// A press on a sample label opens the colour picker and is consumed. The position is passed in
// twips, and the shift state comes from the modifiers.
bool frmPreferences::eventFilter(QObject* watched, QEvent* event) {
    // Enter in the series box is OK for the text as typed. The box would first make typed
    // text that spells an item into that item, which typed text never is.
    if (watched == cbxSeries->lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            btnOK->click();
            return true;
        }
    }
    // Any mouse button counts. Presses on other watched objects fall through to QDialog.
    if (event->type() == QEvent::MouseButtonPress) {
        for (int i = 1; i <= 3; ++i) {
            if (watched != lblFldrFileList[i]) continue;
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QPointF at = mouse->position();
            const int shift = shiftStateOf(mouse->modifiers());
            guardedHandler(cm_, [&] {
                lblFldrFileList_MouseDown(i, mouse->button(), shift,
                                          static_cast<int>(pixelsToTwips(qRound(at.x()))),
                                          static_cast<int>(pixelsToTwips(qRound(at.y()))));
            });
            // Consumed, so the label does no more with the press.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Esc presses the Cancel button, as the window's cancel button is pressed by it.
void frmPreferences::keyPressEvent(QKeyEvent* event) {
    // Only a bare Esc cancels, while Esc with modifiers goes to QDialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        btnCancel->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace qzn
