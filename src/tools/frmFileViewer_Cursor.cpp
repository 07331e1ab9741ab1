/*
 * Handles the viewer's readout timer, its mouse and key input, and the Find and Select All
 * commands. Each handler runs through runRoutine, with its work in r.step calls. The state they
 * share is session_.HexCursor: clicks and arrow keys set it, and the timer's readout reads it
 * together with bytes_ and the text view's codes. Key and mouse events reach the handlers through
 * eventFilter, which watches the text view for keys and its viewport for clicks.
 */
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include "platform/desktop/MessageBox.h"
#include "shell/CodeModule.h"
#include "shell/EventGuard.h"
#include "shell/Routine.h"
#include "thumbdrive/ScreenPointer.h"
#include "tools/frmFileViewer.h"
#include "widgets/ByteTextView.h"
#include "widgets/Twips.h"

namespace qzn {

namespace {

// The width step for Ctrl+Shift+Left or Right, in twips; twipsToPixels turns it into pixels at
// each press.
constexpr int kWidthStepTwips = 105;

}  // namespace

// ---- Readout, clicks and keys ----------------------------------------------------------

void frmFileViewer::Timer1_Timer() {
    // Each tick rebuilds the status readout from the checked view, the selection and the hex
    // cursor. When the readout gives a start position, the two characters there are selected.
    runRoutine(cm_, QStringLiteral("frmFileViewer.Timer1_Timer"), [&](Routine& r) {
        r.step(QString(), [&] {
            viewer::ReadoutInput in;
            in.mode = checkedView();
            in.selStart = txtDisplay->selectionStart();
            in.selLength = txtDisplay->selectionLength();
            in.hexCursor = session_.HexCursor;
            const viewer::Readout out =
                viewer::readout(in, bytes_, txtDisplay->codes(), viewerByte_);
            if (out.selectStart >= 0) txtDisplay->setSelection(out.selectStart, 2);
            setPanel(2, out.text);
        });
    });
}

bool frmFileViewer::eventFilter(QObject* watched, QEvent* event) {
    bool consumed = false;
    switch (event->type()) {
        case QEvent::KeyPress: {
            // Keys go first to the font keys and then to the view's arrow keys; a key is stopped
            // only when a handler returns true.
            if (watched != txtDisplay) break;
            const auto* key = static_cast<QKeyEvent*>(event);
            guardedHandler(cm_, [&] {
                consumed = Form_KeyDown(key->key(), key->modifiers());
                if (!consumed) consumed = txtDisplay_KeyDown(key->key(), key->modifiers());
            });
            break;
        }
        case QEvent::MouseButtonRelease: {
            if (watched != txtDisplay->viewport()) break;
            if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) break;
            // The release that ends a double-click is no click of its own.
            if (std::exchange(afterDoubleClick_, false)) break;
            guardedHandler(cm_, [&] { txtDisplay_Click(); });
            break;
        }
        case QEvent::MouseButtonDblClick: {
            if (watched != txtDisplay->viewport()) break;
            // Set here so that the release that follows is skipped below; the double-click itself
            // is consumed.
            afterDoubleClick_ = true;
            guardedHandler(cm_, [&] { txtDisplay_DblClick(); });
            consumed = true;
            break;
        }
        default:
            break;
    }
    return consumed || QDialog::eventFilter(watched, event);
}

void frmFileViewer::txtDisplay_Click() {
    runRoutine(cm_, QStringLiteral("frmFileViewer.txtDisplay_Click"), [&](Routine& r) {
        // The caret is read once, before either step, so the hex cursor and the two-character
        // selection both come from the same position, even though setSelection moves the caret.
        const qint64 caret = txtDisplay->selectionStart();
        r.step(QString(), [&] { session_.HexCursor = viewer::hex::byteAt(caret); });
        r.step(QString(), [&] { txtDisplay->setSelection(caret, 2); });
    });
}

void frmFileViewer::txtDisplay_DblClick() {
    // Empties the view's codes, which both the readout and Find read.
    runRoutine(cm_, QStringLiteral("frmFileViewer.txtDisplay_DblClick"),
               [&](Routine& r) { r.step(QString(), [&] { txtDisplay->setCodes(QByteArray()); }); });
}

bool frmFileViewer::Form_KeyDown(int key, Qt::KeyboardModifiers mods) {
    const bool keypad = mods.testFlag(Qt::KeypadModifier);
    // The keypad flag is masked out before Ctrl is compared, so only keypad Plus or Minus with
    // Ctrl alone gets through; Ctrl+Shift+keypad Plus falls through. The size moves one point, and
    // clampFontPoints bounds it.
    const bool ctrlAlone = (mods & ~Qt::KeypadModifier) == Qt::ControlModifier;
    if (!keypad || !ctrlAlone || (key != Qt::Key_Plus && key != Qt::Key_Minus)) return false;
    runRoutine(cm_, QStringLiteral("frmFileViewer.Form_KeyDown"), [&](Routine& r) {
        r.step(QString(), [&] {
            QFont f = txtDisplay->font();
            f.setPointSize(viewer::clampFontPoints(f.pointSize() + (key == Qt::Key_Plus ? 1 : -1)));
            txtDisplay->setFont(f);
        });
    });
    return true;
}

bool frmFileViewer::txtDisplay_KeyDown(int key, Qt::KeyboardModifiers mods) {
    mods &= ~Qt::KeypadModifier;
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right;
    if (!arrow) return false;
    const bool widthKey = mods == (Qt::ControlModifier | Qt::ShiftModifier);
    // Any other modifier on an arrow leaves the key to the view untouched.
    if (!widthKey && mods != Qt::NoModifier) return false;
    runRoutine(cm_, QStringLiteral("frmFileViewer.txtDisplay_KeyDown"), [&](Routine& r) {
        r.step(QString(), [&] {
            if (widthKey)
                changeWidth(
                    twipsToPixels(key == Qt::Key_Left ? -kWidthStepTwips : kWidthStepTwips));
            else if (key == Qt::Key_Left)
                session_.HexCursor = std::max<qint64>(0, session_.HexCursor - 1);
            else
                session_.HexCursor =
                    std::min(session_.HexCursor + 1, viewer::hex::lastCursor(fileSize_));
        });
    });
    // Plain arrows return false, so the view still gets them and moves its own caret as well; only
    // the width keys are consumed.
    return widthKey;
}

void frmFileViewer::changeWidth(int pixels) {
    // Never narrower than the minimum width: at 300 pixels with a minimum of 300, a narrowing step
    // leaves the width at 300.
    resize(std::max(minimumWidth(), width() + pixels), height());
}

// ---- Find and Select All ---------------------------------------------------------------

void frmFileViewer::mnuFind_Click() {
    runRoutine(cm_, QStringLiteral("frmFileViewer.mnuFind_Click"), [&](Routine& r) {
        int code = 0;
        r.step(QString(), [&] {
            // Asks again after each invalid answer; any other answer leaves the loop with its
            // code.
            for (;;) {
                const viewer::FindAnswer answer =
                    viewer::parseFindValue(cm_.platform().inputBox->ask(
                        QStringLiteral("Enter a value to search for from 1 to 255"),
                        QStringLiteral("Find Value"), QString()));
                if (answer.kind != viewer::FindAnswer::Kind::Invalid) {
                    code = answer.code;
                    return;
                }
                cm_.MsgBox(QStringLiteral("Enter a whole number from 1 to 255."),
                           MsgStyleCode::Exclamation, QStringLiteral("Find Value"));
            }
        });
        // A code of 0 from an answer that is not invalid ends the command without a search.
        if (code == 0) return;
        // Held for the rest of the routine, around the hourglass that the search shows.
        DefaultPointerOnExit pointerBack;
        showHourglass();
        r.step(QString(), [&] {
            const qint64 at =
                viewer::findCode(txtDisplay->codes(), static_cast<unsigned char>(code));
            if (at >= 0) txtDisplay->setSelection(at, 1);
        });
    });
}

void frmFileViewer::mnuEditSelAll_Click() {
    runRoutine(cm_, QStringLiteral("frmFileViewer.mnuEditSelAll_Click"),
               [&](Routine& r) { r.step(QString(), [&] { txtDisplay->selectAll(); }); });
}

}  // namespace qzn
