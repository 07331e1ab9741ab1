/*
 * Shows the preset names of one preset file in a grid of boxes, one box per bank and number, plus
 * the stored file name, and writes changed names back in place. Form_Load picks the file from the
 * main window's active list, derives its series, lays the grid out for that series and reads the
 * names. IsLoading is set around every fill, so the change handlers mark nothing then. Each typed
 * change adds the box to marked_ and colors it. Commit writes the marked fields through a
 * PresetFileWriter and unmarks only what was written and finished. Closing with a star in the
 * title asks whether to commit first.
 */
#include "tools/frmPresetRename.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QValidator>
#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/desktop/MessageBox.h"
#include "platform/files/core/PathCase.h"
#include "shell/CodeModule.h"
#include "shell/EventGuard.h"
#include "shell/Routine.h"
#include "shell/frmMain.h"
#include "tools/core/PresetNames.h"
#include "widgets/FileListBox.h"
#include "widgets/NameEdit.h"
#include "widgets/Twips.h"

namespace qzn {

namespace {

// The client area in twips, turned into a fixed pixel size in the constructor.
constexpr double kPresetRenameClientWidth = 11415;
constexpr double kPresetRenameClientHeight = 5415;
// The row of cm_.WindowPositions that holds this editor's place; entries 1 to 4 are left, top,
// width and height in twips.
constexpr int kWindowRow = 3;
// The background a box goes back to once its field matches the file, after a Commit or a Reload.
constexpr QRgb kWritten = 0xFFFFFFFF;

const QString kPresetRenameTitle = QStringLiteral("RENAME PRESETS");

// A typed-length limit below the length the box may show: a typed or pasted text is cut to
// the limit as a length limit cuts it, while the editor's own filling is taken whole. The
// box's own check of the characters comes after.
class TypedLengthValidator : public QValidator {
public:
    // Wraps whatever validator the box has when this is constructed, so it must be installed after
    // that one. The inner validator still checks the characters after the length is cut.
    TypedLengthValidator(QLineEdit* edit, int limit, std::function<bool()> typing)
        : QValidator(edit),
          inner_(edit->validator()),
          limit_(limit),
          typing_(std::move(typing)),
          shownLength_(edit->text().size()) {
        connect(edit, &QLineEdit::textChanged, this,
                [this](const QString& text) { shownLength_ = text.size(); });
    }
    // With a limit of 15 and a box showing 15 characters, typing one more at position 5 gives 16
    // characters with pos 6. The excess of 1 just before the cursor is removed, which leaves the
    // old text and pos 5. When the box showed 16 read characters and the user types over a
    // selection, the text is instead cut to its first 15.
    State validate(QString& input, int& pos) const override {
        const qsizetype excess = input.size() - limit_;
        // typing_ is false while the editor fills the box itself, so loaded text is never cut.
        if (excess > 0 && typing_()) {
            if (shownLength_ > limit_ && pos < input.size()) {
                // Typed over a selection while the box still showed the characters past the
                // limit that were read: those go, and what was typed stays.
                input.truncate(limit_);
                pos = std::min(pos, static_cast<int>(input.size()));
            } else {
                // What went in last stands before the cursor: that part does not fit.
                if (pos < excess) return Invalid;
                // When more characters went in than stand before the cursor, the change cannot be
                // trimmed back, and the early return refuses it whole.
                input.remove(pos - excess, excess);
                pos -= static_cast<int>(excess);
            }
        }
        // With no inner validator, any text within the limit is accepted.
        return inner_ ? inner_->validate(input, pos) : Acceptable;
    }

private:
    const QValidator* inner_;
    int limit_;
    std::function<bool()> typing_;
    // The length of the text the box shows before the change being checked.
    qsizetype shownLength_;
};

// The name boxes use the system fixed-width font at 9.75 points, so names line up column by
// column.
QFont nameFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(9.75);
    return font;
}

QLabel* label(QWidget* parent, const QString& name, const QString& text, double left, double top,
              double width, double height) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    placeInTwips(l, left, top, width, height);
    return l;
}

// Every button sits on the same row, 4800 twips down, with the same size; only the left edge,
// caption and tip differ.
QPushButton* button(QWidget* parent, const char* name, const QString& caption, double left,
                    const QString& tip) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    placeInTwips(b, left, 4800, 2055, 495);
    b->setToolTip(tip);
    // Enter belongs to the name boxes: no button takes it.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

// Box indexes are 100 * bank + number: index 307 is bank 3, number 7.
int bankOf(int index) { return index / 100; }
int numberOf(int index) { return index % 100; }

}  // namespace

// fileSystem starts as the platform's and may be replaced before Form_Load, which reads through
// it.
frmPresetRename::frmPresetRename(CodeModule& cm, frmMain& main)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint),
      fileSystem(cm.platform().files),
      cm_(cm),
      main_(main) {
    setObjectName(QStringLiteral("frmPresetRename"));
    setWindowTitle(kPresetRenameTitle);
    setModal(true);
    setFixedSize(twipsToPixels(kPresetRenameClientWidth), twipsToPixels(kPresetRenameClientHeight));
    buildControls();
    connectControls();
}

frmPresetRename::~frmPresetRename() = default;

FileSystem& frmPresetRename::fs() { return *fileSystem; }

void frmPresetRename::buildControls() {
    lblPresetName = label(this, QStringLiteral("lblPresetName"),
                          QStringLiteral("Preset File Name:"), 360, 120, 1695, 255);
    txtPresetFileName = new NameEdit(this);
    txtPresetFileName->setObjectName(QStringLiteral("txtPresetFileName"));
    placeInTwips(txtPresetFileName, 2040, 120, 2055, 285);
    txtPresetFileName->setFont(nameFont());
    // The box shows all 16 characters read, but no more than the 15 that are written can be
    // typed: every series writes 15 and never the 16th byte.
    txtPresetFileName->setMaxLength(organfile::kStoredNameLength);
    txtPresetFileName->setValidator(new TypedLengthValidator(
        txtPresetFileName, presetnames::kStoredNameWidth, [this] { return !IsLoading; }));

    QFont bold = font();
    bold.setBold(true);
    for (int i = 0; i < 5; ++i) {
        lblBanks[i] =
            label(this, QStringLiteral("lblBanks%1").arg(i),
                  QStringLiteral("Bank %1").arg(QChar(u'A' + i)), 360 + 2160 * i, 480, 2055, 255);
        lblBanks[i]->setAlignment(Qt::AlignCenter);
        lblBanks[i]->setFont(bold);
    }
    // Number labels run down both sides, one row every 360 twips: number 3 sits at top 1920.
    for (int n = 0; n <= organfile::kLastNumber; ++n) {
        lblPresetNumLeft[n] = label(this, QStringLiteral("lblPresetNumLeft%1").arg(n),
                                    QString::number(n), 0, 840 + 360 * n, 255, 255);
        lblPresetNumLeft[n]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        lblPresetNumRight[n] = label(this, QStringLiteral("lblPresetNumRight%1").arg(n),
                                     QString::number(n), 11160, 840 + 360 * n, 375, 255);
    }
    QWidget* previous = nullptr;
    for (int bank = 1; bank <= organfile::kBankCount; ++bank)
        for (int n = 0; n <= organfile::kLastNumber; ++n) {
            // Bank 2, number 5 gives index 205 and a box at left 2520, top 2640. Boxes start at 16
            // characters until applySeriesLayout sets the series' width.
            const int index = 100 * bank + n;
            auto* box = new NameEdit(this);
            box->setObjectName(QStringLiteral("txtPresetName%1").arg(index));
            placeInTwips(box, 360 + 2160 * (bank - 1), 840 + 360 * n, 2055, 285);
            box->setFont(nameFont());
            box->setMaxLength(16);
            txtPresetName[index] = box;
            // Tab order runs down each bank and on into the next, then through the buttons, the
            // check box and the file name box.
            if (previous) setTabOrder(previous, box);
            previous = box;
        }
    btnCommit = button(this, "btnCommit", QStringLiteral("Commit Changes"), 4680,
                       QStringLiteral("This will record all changed data to the file."));
    btnClear = button(this, "btnClear", QStringLiteral("Clear All Preset Names"), 360,
                      QStringLiteral("This will clear all Text Boxes, it will Not affect the file "
                                     "until you Commit the changes."));
    btnReload = button(this, "btnReload", QStringLiteral("Reload Preset Names"), 9000,
                       QStringLiteral("This will reload all presets in their CURRENT form. If "
                                      "changes were committed, those changes will remain."));
    chkAutoSelect = new QCheckBox(QStringLiteral("Auto Select all text"), this);
    chkAutoSelect->setObjectName(QStringLiteral("chkAutoSelect"));
    placeInTwips(chkAutoSelect, 2520, 4920, 2055, 255);
    chkAutoSelect->setToolTip(
        QStringLiteral("When checked, all text in the selected box will be selected."));
    for (QWidget* next : std::initializer_list<QWidget*>{btnCommit, btnClear, btnReload,
                                                         chkAutoSelect, txtPresetFileName}) {
        setTabOrder(previous, next);
        previous = next;
    }
}

void frmPresetRename::connectControls() {
    // Wraps each control handler in guardedHandler with cm_.
    const auto run = [this](auto handler) {
        return [this, handler] { guardedHandler(cm_, [&] { handler(); }); };
    };
    connect(txtPresetFileName, &QLineEdit::textChanged, this,
            run([this] { txtPresetFileName_Change(); }));
    for (const auto& [index, box] : txtPresetName) {
        const int i = index;
        connect(box, &QLineEdit::textChanged, this, run([this, i] { txtPresetName_Change(i); }));
        connect(box, &NameEdit::GotFocus, this, run([this, i] { txtPresetName_GotFocus(i); }));
        // The filter catches Enter on the preset boxes only; the stored-name box has no filter.
        box->installEventFilter(this);
    }
    connect(btnClear, &QPushButton::clicked, this, run([this] { btnClear_Click(); }));
    connect(btnCommit, &QPushButton::clicked, this, run([this] { btnCommit_Click(); }));
    connect(btnReload, &QPushButton::clicked, this, run([this] { btnReload_Click(); }));
    connect(chkAutoSelect, &QCheckBox::toggled, this, run([this] { chkAutoSelect_Click(); }));
}

// ---- Loading ------------------------------------------------------------------------------

void frmPresetRename::Form_Load() {
    runRoutine(cm_, QStringLiteral("frmPresetRename.Form_Load"), [&](Routine& r) {
        // Held through the whole load so that the text changes from filling the boxes mark
        // nothing.
        IsLoading = true;
        placeWindow(r);
        r.step(QString(), [&] {
            if (cm_.AutoSelectAllText) chkAutoSelect->setChecked(true);
        });
        r.step(QString(), [&] { chooseFile(); });
        // Cleared before reading, so a file that gives no stored name shows an empty one in the
        // title.
        StoredFileNameRead.clear();
        // SeriesCode comes from chooseFile. A code with no series leaves series_ empty, and
        // readNames then shows the file read-only.
        series_ = presetnames::seriesOfCode(SeriesCode);
        applySeriesLayout();
        readNames(r, true);
        r.step(QString(), [&] { FileChanged(false); });
        IsLoading = false;
    });
}

void frmPresetRename::placeWindow(Routine& r) {
    r.step(QString(), [&] {
        if (cm_.RememberWindowPositions) {
            const auto& row = cm_.WindowPositions[kWindowRow];
            move(twipsToPixels(row[1]), twipsToPixels(row[2]));
            return;
        }
        // Without remembered positions the window is centered on the primary screen: a 1920 by
        // 1080 screen and a 760 by 360 window give 580, 360.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
    });
}

void frmPresetRename::chooseFile() {
    FileListBox* list = nullptr;
    if (cm_.ActiveListName == QLatin1String("flbDocs")) list = main_.flbDocs;
    if (cm_.ActiveListName == QLatin1String("flbUSB")) list = main_.flbUSB;
    // With neither list active nothing is chosen, and PresetFilePath and SeriesCode keep what they
    // held.
    if (!list) return;
    const QString name = list->List(list->ListIndex());
    PresetFilePath = pathInFolder(list->Path(), name);
    SeriesCode = presetnames::seriesCode(cm_.ActiveListName, name);
}

void frmPresetRename::applySeriesLayout() {
    if (!series_) return;
    for (const auto& [index, box] : txtPresetName) {
        box->setMaxLength(series_->presetNameWidth);
        // Each box takes the series' name width, and boxes numbered below the series' first number
        // are hidden.
        box->setVisible(numberOf(index) >= series_->firstNumber);
    }
}

// Reads the file once and fills the boxes: the load also the stored name, Reload the
// preset names only. A file the editor may not change is shown read-only.
void frmPresetRename::readNames(Routine& r, bool withStoredName) {
    if (!series_) {
        if (withStoredName) showReadOnly();
        return;
    }
    // After the first successful read, a Reload rereads the path that was loaded.
    const QString path = loaded_ ? loaded_->path : PresetFilePath;
    if (!QFileInfo::exists(path)) {
        cm_.MsgBox(QStringLiteral("The file ") + cm_.QUOTE + path + cm_.QUOTE +
                       QStringLiteral(" is no longer there."),
                   MsgStyleCode::Exclamation, kPresetRenameTitle);
        // A load that finds no file locks editing; a Reload that finds none only warns and keeps
        // the boxes as they are.
        if (withStoredName) setEditable(false);
        return;
    }
    std::optional<LoadedPresetFile> file;
    r.step(QStringLiteral("Read preset names: ") + path,
           [&] { file = loadPresetFile(path, fs()); });
    if (!file) {
        if (withStoredName) setEditable(false);
        return;
    }
    loaded_ = std::move(file);
    if (withStoredName) {
        listName_ = cm_.ActiveListName;
        StoredFileNameRead = presetnames::storedNameRead(loaded_->content);
        txtPresetFileName->setText(StoredFileNameRead);
    }
    // Looked at on every read: the file may have been replaced by one that is no preset
    // since the load, and Commit would write names into it.
    const QString fileName = QFileInfo(PresetFilePath).fileName();
    if (!presetnames::isEditablePresetFile(listName_, fileName, loaded_->content)) showReadOnly();
    for (const presetnames::Field& field : presetnames::presetFields(*series_)) {
        NameEdit* box = boxOf(field.box);
        // A Reload sets every preset box back to the written color and unmarks it, so typed preset
        // names are dropped; a mark on the stored-name box stays.
        if (!withStoredName) {
            setBoxColor(box, kWritten);
            marked_.erase(field.box);
        }
        // A field past the end of the file gives no text, and showField disables its box.
        showField(box, presetnames::fieldText(loaded_->content, field));
    }
}

void frmPresetRename::showField(NameEdit* box, const std::optional<QString>& text) {
    box->setText(text.value_or(QString()));
    // A name past the end of the file is not there to change.
    box->setEnabled(text.has_value());
}

void frmPresetRename::showReadOnly() {
    tellReadOnly();
    setEditable(false);
}

void frmPresetRename::tellReadOnly() {
    cm_.MsgBox(QStringLiteral("Only the names in a preset file can be changed. This file is "
                              "shown read-only."),
               MsgStyleCode::Information, kPresetRenameTitle);
}

// Another program took the file away or changed it since the load: nothing is written over
// what it did, and what the user typed stays in the boxes, still marked.
void frmPresetRename::tellFileChanged(const PresetFileChanged& refusal) {
    const QString file = QStringLiteral("The file ") + cm_.QUOTE + loaded_->path + cm_.QUOTE;
    cm_.MsgBox(file +
                   (refusal.gone() ? QStringLiteral(" is no longer there, so nothing was written.")
                                   : QStringLiteral(" changed since it was loaded, so nothing "
                                                    "was written to it.")) +
                   cm_.CRCR + QStringLiteral("The names you typed are still in the editor."),
               MsgStyleCode::Exclamation, kPresetRenameTitle);
}

void frmPresetRename::setEditable(bool editable) {
    // readOnly_ is what Commit checks before it writes.
    readOnly_ = !editable;
    btnClear->setEnabled(editable);
    btnCommit->setEnabled(editable);
    txtPresetFileName->setReadOnly(!editable);
    for (const auto& [index, box] : txtPresetName) box->setReadOnly(!editable);
}

void frmPresetRename::FileChanged(bool Changed) {
    // The title carries the path and the trimmed stored name. A trailing star means unsaved marks,
    // and Form_Unload tests exactly that star.
    QString caption = PresetFilePath + QStringLiteral(" - ") + cm_.QUOTE +
                      StoredFileNameRead.trimmed() + cm_.QUOTE;
    if (Changed) caption += QStringLiteral("  *");
    setWindowTitle(caption);
}

void frmPresetRename::btnReload_Click() {
    runRoutine(cm_, QStringLiteral("frmPresetRename.btnReload_Click"), [&](Routine& r) {
        IsLoading = true;
        readNames(r, false);
        // After a Reload the star stays only when the stored-name mark is left.
        r.step(QString(), [&] { FileChanged(!marked_.empty()); });
        IsLoading = false;
    });
}

// ---- Editing ------------------------------------------------------------------------------

NameEdit* frmPresetRename::boxOf(int box) const {
    // The stored-name key maps to the file name box; an index with no box gives nullptr.
    if (box == presetnames::kStoredNameBox) return txtPresetFileName;
    const auto found = txtPresetName.find(box);
    return found == txtPresetName.end() ? nullptr : found->second;
}

void frmPresetRename::setBoxColor(NameEdit* box, std::optional<QRgb> color) {
    QPalette palette = box->palette();
    // An empty color puts back the dialog's own base color.
    palette.setColor(QPalette::Base,
                     color ? QColor::fromRgb(*color) : this->palette().color(QPalette::Base));
    box->setPalette(palette);
}

void frmPresetRename::markChanged(int box) {
    // Marking twice leaves one entry. The box takes the changed color, and the title gains its
    // star.
    marked_.insert(box);
    setBoxColor(boxOf(box), kChangedMarkColor);
    FileChanged(true);
}

void frmPresetRename::txtPresetFileName_Change() {
    runRoutine(cm_, QStringLiteral("frmPresetRename.txtPresetFileName_Change"), [&](Routine& r) {
        // Fills made by the editor itself are ignored here, so only edits made while IsLoading is
        // false mark a box.
        if (IsLoading) return;
        r.step(QString(), [&] { markChanged(presetnames::kStoredNameBox); });
    });
}

void frmPresetRename::txtPresetName_Change(int Index) {
    runRoutine(cm_, QStringLiteral("frmPresetRename.txtPresetName_Change"), [&](Routine& r) {
        if (IsLoading) return;
        r.step(QString(), [&] { markChanged(Index); });
    });
}

void frmPresetRename::txtPresetName_GotFocus(int Index) {
    runRoutine(cm_, QStringLiteral("frmPresetRename.txtPresetName_GotFocus"), [&](Routine& r) {
        r.step(QString(), [&] {
            if (chkAutoSelect->isChecked()) boxOf(Index)->selectAll();
        });
    });
}

void frmPresetRename::chkAutoSelect_Click() {
    runRoutine(cm_, QStringLiteral("frmPresetRename.chkAutoSelect_Click"), [&](Routine& r) {
        // The choice is kept in cm_, and Form_Load reads it back at the next opening.
        r.step(QString(), [&] { cm_.AutoSelectAllText = chkAutoSelect->isChecked(); });
    });
}

bool frmPresetRename::moveOnEnter(int Index) {
    // Without a series, Enter moves nowhere.
    if (!series_) return false;
    const bool s = series_->letter == 'S';
    const int first = series_->firstNumber;
    const int number = numberOf(Index);
    int next = 0;
    // Within a bank, Enter moves down one number. From the last number it jumps into the next
    // bank, one box further for the S series. From 510 it wraps to bank 1: 101 for S and 100
    // otherwise. Anywhere else, such as a number below the series' first, gives no next box.
    if (number >= first && number < organfile::kLastNumber)
        next = Index + 1;
    else if (number == organfile::kLastNumber && bankOf(Index) < organfile::kBankCount)
        next = Index + (s ? 91 : 90);
    else if (Index == 510)
        next = s ? 101 : 100;
    if (!next) return false;
    boxOf(next)->setFocus(Qt::OtherFocusReason);
    return true;
}

bool frmPresetRename::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Only Return and Enter are handled here; every other key passes on.
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return QDialog::eventFilter(watched, event);
    for (const auto& [index, box] : txtPresetName)
        if (box == watched) {
            const int i = index;
            guardedHandler(cm_, [&] {
                runRoutine(cm_, QStringLiteral("frmPresetRename.txtPresetName_KeyDown"),
                           [&](Routine& r) { r.step(QString(), [&] { moveOnEnter(i); }); });
            });
            return true;  // the box gets no character for Enter
        }
    return QDialog::eventFilter(watched, event);
}

void frmPresetRename::btnClear_Click() {
    runRoutine(cm_, QStringLiteral("frmPresetRename.btnClear_Click"), [&](Routine& r) {
        r.step(QString(), [&] {
            for (const auto& [index, box] : txtPresetName) {
                box->setText(QString());
                // A box Commit can write counts as changed even when it was empty already;
                // the hidden and the missing ones are no part of the file.
                if (box->isVisibleTo(this) && box->isEnabled()) markChanged(index);
            }
            // The title follows all the marks, including any mark on the stored name, which Clear
            // leaves alone.
            FileChanged(!marked_.empty());
        });
    });
}

// ---- Commit -------------------------------------------------------------------------------

// The editor holds the program for as long as it is open (see mnuEditRename_Click), so no
// other command writes under a Commit. Whatever Commit cannot write, it says why.
void frmPresetRename::btnCommit_Click() {
    runRoutine(cm_, QStringLiteral("frmPresetRename.btnCommit_Click"), [&](Routine& r) {
        // With nothing marked, Commit writes nothing and only refreshes the title.
        if (!marked_.empty()) {
            // Writing needs a series, an editable file and a loaded copy. Without them the user is
            // told the file is read-only, and the marks stay.
            if (series_ && !readOnly_ && loaded_)
                commitFields(r);
            else
                r.step(QString(), [&] { tellReadOnly(); });
        }
        // The star stays while any mark is left, so a partial Commit still counts as unsaved.
        r.step(QString(), [&] { FileChanged(!marked_.empty()); });
    });
}

// Writes each marked field in place, the stored name first, then the preset names in the
// order they were read. The first field that cannot be written ends the Commit: it and the
// fields after it stay marked. The fields written stay marked too until the file is flushed
// and closed. True when every marked field was written.
bool frmPresetRename::commitFields(Routine& r) {
    const QString task = QStringLiteral("Write preset names: ") + loaded_->path;
    std::optional<PresetFileWriter> writer;
    std::optional<PresetFileChanged> changed;
    if (!r.step(task, [&] {
            // Any earlier writer is dropped before the new one is built, so a failed build leaves
            // no writer behind.
            writer.reset();
            try {
                writer.emplace(*loaded_, fs());
            } catch (const PresetFileChanged& e) {
                changed = e;
            }
        }))
        return false;
    if (changed) {
        r.step(QString(), [&] { tellFileChanged(*changed); });
        return false;
    }
    // Writing stops at the first field that fails, but finish still runs for the fields written
    // before it.
    const std::vector<int> written = writeMarkedFields(r, task, *writer);
    if (!r.step(task, [&] { writer->finish(); })) return false;
    // Marks are cleared only after finish succeeds; if finish fails, the written fields stay
    // marked as well.
    for (const int box : written) {
        marked_.erase(box);
        setBoxColor(boxOf(box), kWritten);
    }
    return marked_.empty();
}

// The boxes whose fields were written, up to the first that could not be.
std::vector<int> frmPresetRename::writeMarkedFields(Routine& r, const QString& task,
                                                    PresetFileWriter& writer) {
    // The stored name is written first, then the preset fields in the series' order.
    std::vector<presetnames::Field> fields{presetnames::storedNameField()};
    for (const presetnames::Field& field : presetnames::presetFields(*series_))
        fields.push_back(field);
    std::vector<int> written;
    for (const presetnames::Field& field : fields) {
        if (!isMarked(field.box)) continue;
        // The stored-name box may still show the 16 characters read; the first 15 are its name.
        const QString text = boxOf(field.box)->text().left(field.width);
        const bool done = r.step(task, [&] {
            const std::optional<QByteArray> bytes = presetnames::fieldBytes(text, field.width);
            // A text that fieldBytes cannot encode raises BadFileNameOrNumber. That fails this
            // step and ends the loop, so this field and the ones after it stay marked.
            if (!bytes)
                throw RuntimeError(Err::BadFileNameOrNumber,
                                   QStringLiteral("The name cannot be written: ") + text);
            writer.write(field.offset, *bytes);
        });
        if (!done) break;
        written.push_back(field.box);
    }
    return written;
}

// ---- Closing ------------------------------------------------------------------------------

void frmPresetRename::Form_Unload(bool& Cancel) {
    runRoutine(cm_, QStringLiteral("frmPresetRename.Form_Unload"), [&](Routine& r) {
        // Only a title ending in the star from FileChanged(true) brings up the prompt.
        if (windowTitle().endsWith(u'*')) {
            cm_.MsgTitle = QStringLiteral("CHANGES NOT SAVED");
            cm_.MsgText = QStringLiteral("There are changes that have not been saved.") + cm_.CRCR +
                          QStringLiteral("Do you want to Save Changes?");
            cm_.MsgStyle =
                MsgStyleCode::YesNoCancel | MsgStyleCode::Question;  // 35, Yes the default
            const int answer = cm_.MsgBox(cm_.MsgText, cm_.MsgStyle, cm_.MsgTitle);
            if (answer == MsgAnswerCode::Cancel) {
                Cancel = true;
                return;
            }
            // No closes the window without writing; the position is still stored below.
            if (answer == MsgAnswerCode::No) return;
            btnCommit_Click();
            // What Commit could not write is still only in the boxes: stay open.
            if (!marked_.empty()) {
                Cancel = true;
                return;
            }
        }
        // Reached only when the window really closes, so a cancelled close stores no position.
        r.step(QString(), [&] { storeRectangle(); });
    });
}

void frmPresetRename::storeRectangle() {
    if (!cm_.RememberWindowPositions) return;
    const QRect outer = frameGeometry();
    auto& row = cm_.WindowPositions[kWindowRow];
    // Each edge is stored in twips, rounded to the nearest: left, top, width and height in entries
    // 1 to 4.
    row[1] = static_cast<std::int32_t>(std::lround(pixelsToTwips(outer.left())));
    row[2] = static_cast<std::int32_t>(std::lround(pixelsToTwips(outer.top())));
    row[3] = static_cast<std::int32_t>(std::lround(pixelsToTwips(outer.width())));
    row[4] = static_cast<std::int32_t>(std::lround(pixelsToTwips(outer.height())));
}

void frmPresetRename::closeEvent(QCloseEvent* event) {
    // closing_ makes Form_Unload run only once. After it agrees to close, later close or reject
    // calls go straight through.
    if (!closing_) {
        bool cancel = false;
        guardedHandler(cm_, [&] { Form_Unload(cancel); });
        if (cancel) {
            event->ignore();
            return;
        }
        closing_ = true;
    }
    QDialog::closeEvent(event);
}

// Escape reaches reject rather than closeEvent, so it goes through the same unsaved-changes
// prompt.
void frmPresetRename::reject() {
    if (!closing_) {
        bool cancel = false;
        guardedHandler(cm_, [&] { Form_Unload(cancel); });
        if (cancel) return;
        closing_ = true;
    }
    QDialog::reject();
}

}  // namespace qzn
