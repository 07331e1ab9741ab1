/*
 * Shows a byte string as Windows-1252 text wrapped to the viewport width, with a caret and an
 * anchor whose span is the selection. findLines splits the codes into lines at LF, and relayout
 * then numbers each line's first row from the column count. The scroll bar's value is the first
 * row in sight. rowSpan, rowOfPosition and two binary searches map between rows and positions, and
 * painting, the mouse and the keys all go through them. findLines must run before relayout
 * whenever the codes change, because relayout numbers rows from lines_.
 */
#include "widgets/ByteTextView.h"

#include <QFocusEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/text/core/Cp1252.h"

namespace qzn {

namespace {

// Pixels left blank before the first column; positionAt, pointForPosition and paintEvent all
// offset by it.
constexpr int kLeftMargin = 2;

// The characters of a row as they are drawn: codes without a visible glyph take a blank
// cell, so the grid never shifts.
QString drawnText(const QByteArray& codes, qint64 from, qint64 to) {
    QString text;
    text.reserve(static_cast<qsizetype>(to - from));
    for (qint64 i = from; i < to; ++i) {
        const QChar c = cp1252::decodeByte(static_cast<unsigned char>(codes[i]));
        // A character that is not printable becomes a space, so each code still takes one cell and
        // a column's x stays margin plus column times the width.
        text.append(c.isPrint() ? c : QChar(u' '));
    }
    return text;
}

}  // namespace

ByteTextView::ByteTextView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setCursor(Qt::IBeamCursor);
    // Even an empty text gets one empty line, so lines_ is never empty and rows_ is at least 1
    // before the first paint.
    findLines();
    relayout();
}

void ByteTextView::setCodes(QByteArray codes) {
    codes_ = std::move(codes);
    // Positions in the old text mean nothing in the new one, so caret and anchor both go to 0
    // before the lines are found again.
    anchor_ = caret_ = 0;
    findLines();
    relayout();
    verticalScrollBar()->setValue(0);
    viewport()->update();
    emit selectionChanged();
}

void ByteTextView::setSelection(qint64 start, qint64 length) {
    anchor_ = std::clamp<qint64>(start, 0, codes_.size());
    // A negative length counts as 0, and the caret is clamped again, so start 5 with length 100 on
    // a 20-byte text selects 5 to 20.
    caret_ = std::clamp<qint64>(anchor_ + std::max<qint64>(length, 0), 0, codes_.size());
    ensureCaretVisible();
    viewport()->update();
    emit selectionChanged();
}

qint64 ByteTextView::firstVisibleRow() const { return verticalScrollBar()->value(); }

void ByteTextView::findLines() {
    lines_.clear();
    const char* data = codes_.constData();
    const qint64 size = codes_.size();
    qint64 start = 0;
    // The loop also runs when start equals size, so a text ending in LF gets a last empty line:
    // "ab\n" gives {0,2} and {3,3}, and an empty text gives {0,0}.
    while (start <= size) {
        const void* lf = start < size ? std::memchr(data + start, '\n', size - start) : nullptr;
        if (!lf) {
            lines_.push_back({start, size, 0});
            break;
        }
        const qint64 at = static_cast<const char*>(lf) - data;
        // A CR just before the LF is left out of the line: "ab\r\ncd" gives {0,2} and {4,6}, and
        // positions 2 and 3 lie between them.
        const qint64 end = (at > start && data[at - 1] == '\r') ? at - 1 : at;
        lines_.push_back({start, end, 0});
        start = at + 1;
    }
}

qint64 ByteTextView::rowsOf(const Line& line) const {
    const qint64 len = line.end - line.start;
    // Ceiling division with at least one row, so an empty line still takes a row: 10 bytes at 4
    // columns take (10+3)/4 = 3 rows.
    return std::max<qint64>(1, (len + columns_ - 1) / columns_);
}

void ByteTextView::relayout() {
    // A viewport 82 pixels wide with 8-pixel cells gives (82-2)/8 = 10 columns.
    columns_ = std::max(1, (viewport()->width() - kLeftMargin) / charWidth());
    qint64 row = 0;
    for (Line& line : lines_) {
        line.firstRow = row;
        row += rowsOf(line);
    }
    rows_ = row;
    // The largest first row leaves the last row at the bottom; QScrollBar takes int, so the range
    // is capped at INT_MAX.
    const qint64 top = std::max<qint64>(0, rows_ - visibleRows());
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, static_cast<int>(std::min<qint64>(top, INT_MAX)));
    bar->setPageStep(visibleRows());
    bar->setSingleStep(1);
    viewport()->update();
}

std::size_t ByteTextView::lineOfPosition(qint64 position) const {
    auto it = std::upper_bound(lines_.begin(), lines_.end(), position,
                               [](qint64 p, const Line& l) { return p < l.start; });
    return static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, it - lines_.begin() - 1));
}

std::size_t ByteTextView::lineOfRow(qint64 row) const {
    auto it = std::upper_bound(lines_.begin(), lines_.end(), row,
                               [](qint64 r, const Line& l) { return r < l.firstRow; });
    return static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, it - lines_.begin() - 1));
}

ByteTextView::RowSpan ByteTextView::rowSpan(qint64 row) const {
    const Line& line = lines_[lineOfRow(row)];
    // Row 1 of a 10-byte line at 4 columns spans offsets 4 to 8; the min with end keeps the single
    // row of an empty line at {end,end}.
    const qint64 start = std::min(line.end, line.start + (row - line.firstRow) * columns_);
    return {start, std::min(line.end, start + columns_)};
}

qint64 ByteTextView::rowOfPosition(qint64 position) const {
    const Line& line = lines_[lineOfPosition(position)];
    const qint64 offset = std::min(position, line.end) - line.start;
    // A position past the line's end counts as its end, and the row is capped at the line's last
    // row, so a caret after an 8-byte line at 4 columns shows at the end of row 1, not on an empty
    // row 2.
    return line.firstRow + std::min(offset / columns_, rowsOf(line) - 1);
}

int ByteTextView::charWidth() const {
    return std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('M')));
}

int ByteTextView::rowHeight() const { return std::max(1, fontMetrics().height()); }

int ByteTextView::visibleRows() const { return std::max(1, viewport()->height() / rowHeight()); }

qint64 ByteTextView::positionAt(const QPoint& point) const {
    // Points above or below the text land on the first or last row.
    const qint64 row =
        std::clamp<qint64>(firstVisibleRow() + point.y() / rowHeight(), 0, rows_ - 1);
    const RowSpan span = rowSpan(row);
    const int cw = charWidth();
    // Adding half a cell rounds to the nearest boundary: with 8-pixel cells, x = 31 gives
    // (31-2+4)/8 = 4, so a click on the right half of cell 3 puts the caret before cell 4.
    const qint64 column = std::max(0, (point.x() - kLeftMargin + cw / 2) / cw);
    return std::min(span.start + column, span.end);
}

QPoint ByteTextView::pointForPosition(qint64 position) const {
    const qint64 row = rowOfPosition(position);
    const Line& line = lines_[lineOfRow(row)];
    const qint64 column = std::min(position, line.end) - rowSpan(row).start;
    // The extra pixel is taken back by the caret line that paintEvent draws at x - 1.
    return {kLeftMargin + static_cast<int>(column) * charWidth() + 1,
            static_cast<int>(row - firstVisibleRow()) * rowHeight() + rowHeight() / 2};
}

void ByteTextView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Base));
    const int cw = charWidth();
    const int rh = rowHeight();
    const int ascent = fontMetrics().ascent();
    const qint64 selFrom = selectionStart();
    const qint64 selTo = selFrom + selectionLength();
    const qint64 first = firstVisibleRow();
    // One extra row covers a row cut off at the bottom of the viewport.
    const qint64 last = std::min(rows_, first + visibleRows() + 1);
    for (qint64 row = first; row < last; ++row) {
        const RowSpan span = rowSpan(row);
        const int top = static_cast<int>(row - first) * rh;
        const auto xOf = [&](qint64 pos) {
            return kLeftMargin + static_cast<int>(pos - span.start) * cw;
        };
        // The selection clamped to this row; when it misses the row both ends meet and only plain
        // text is drawn.
        const qint64 hiFrom = std::clamp(selFrom, span.start, span.end);
        const qint64 hiTo = std::clamp(selTo, span.start, span.end);
        painter.setPen(palette().color(QPalette::Text));
        // Unselected text is drawn in two pieces, before and after the selection, so the selected
        // piece can go over its highlight in its own colour.
        painter.drawText(xOf(span.start), top + ascent, drawnText(codes_, span.start, hiFrom));
        painter.drawText(xOf(hiTo), top + ascent, drawnText(codes_, hiTo, span.end));
        if (hiTo > hiFrom) {
            painter.fillRect(QRect(xOf(hiFrom), top, xOf(hiTo) - xOf(hiFrom), rh),
                             palette().color(QPalette::Highlight));
            painter.setPen(palette().color(QPalette::HighlightedText));
            painter.drawText(xOf(hiFrom), top + ascent, drawnText(codes_, hiFrom, hiTo));
        }
    }
    // The caret shows only while the view has the focus; the focus handlers repaint so it appears
    // and goes.
    if (hasFocus()) {
        const QPoint at = pointForPosition(caret_);
        painter.setPen(palette().color(QPalette::Text));
        const int top = at.y() - rh / 2;
        painter.drawLine(at.x() - 1, top, at.x() - 1, top + rh - 1);
    }
}

void ByteTextView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

// Painting reads the scroll bar's value as the first row, so scrolling only needs a repaint; no
// pixels are moved.
void ByteTextView::scrollContentsBy(int, int) { viewport()->update(); }

void ByteTextView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) relayout();
}

void ByteTextView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    setFocus(Qt::MouseFocusReason);
    moveCaret(positionAt(event->position().toPoint()),
              event->modifiers().testFlag(Qt::ShiftModifier));
}

void ByteTextView::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons().testFlag(Qt::LeftButton))
        moveCaret(positionAt(event->position().toPoint()), true);
}

void ByteTextView::keyPressEvent(QKeyEvent* event) {
    // The keypad flag is dropped so keypad arrows act like the others; any modifier besides Shift
    // and Ctrl leaves the key to the parent.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool extend = mods.testFlag(Qt::ShiftModifier);
    const bool ctrl = mods.testFlag(Qt::ControlModifier);
    if (mods & ~(Qt::ShiftModifier | Qt::ControlModifier)) {
        event->ignore();
        return;
    }
    const qint64 row = rowOfPosition(caret_);
    // The caret's column in its row is kept when moving up and down; inRow puts it there in
    // another row and stops at that row's end when the row is shorter.
    const qint64 column = std::min(caret_, lines_[lineOfRow(row)].end) - rowSpan(row).start;
    const auto inRow = [&](qint64 r) {
        const RowSpan span = rowSpan(std::clamp<qint64>(r, 0, rows_ - 1));
        return std::min(span.start + column, span.end);
    };
    switch (event->key()) {
        case Qt::Key_Left:
            moveCaret(stepLeft(caret_), extend);
            break;
        case Qt::Key_Right:
            moveCaret(stepRight(caret_), extend);
            break;
        case Qt::Key_Up:
            // Up on the first row and Down on the last leave the caret where it is, while the page
            // keys clamp the row and so reach the first or last row.
            moveCaret(row == 0 ? caret_ : inRow(row - 1), extend);
            break;
        case Qt::Key_Down:
            moveCaret(row + 1 >= rows_ ? caret_ : inRow(row + 1), extend);
            break;
        case Qt::Key_PageUp:
            moveCaret(inRow(row - visibleRows()), extend);
            break;
        case Qt::Key_PageDown:
            moveCaret(inRow(row + visibleRows()), extend);
            break;
        case Qt::Key_Home:
            moveCaret(ctrl ? 0 : rowSpan(row).start, extend);
            break;
        case Qt::Key_End:
            moveCaret(ctrl ? length() : rowSpan(row).end, extend);
            break;
        default:
            event->ignore();
            return;
    }
    event->accept();
}

void ByteTextView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void ByteTextView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void ByteTextView::moveCaret(qint64 position, bool extend) {
    // Every caret move passes here; without extend the anchor follows, leaving the selection
    // empty.
    caret_ = std::clamp<qint64>(position, 0, codes_.size());
    if (!extend) anchor_ = caret_;
    ensureCaretVisible();
    viewport()->update();
    emit selectionChanged();
}

void ByteTextView::ensureCaretVisible() {
    const qint64 row = rowOfPosition(caret_);
    QScrollBar* bar = verticalScrollBar();
    // Scrolls as little as needed: a caret above comes to the top row, one below to the bottom
    // row.
    if (row < bar->value())
        bar->setValue(static_cast<int>(row));
    else if (row >= bar->value() + visibleRows())
        bar->setValue(static_cast<int>(row - visibleRows() + 1));
}

qint64 ByteTextView::stepLeft(qint64 position) const {
    if (position <= 0) return 0;
    // CR LF is stepped over as one, so the caret never stands between its two bytes: from 4 in
    // "ab\r\ncd" Left goes to 2.
    if (position >= 2 && codes_[position - 1] == '\n' && codes_[position - 2] == '\r')
        return position - 2;
    return position - 1;
}

qint64 ByteTextView::stepRight(qint64 position) const {
    if (position >= codes_.size()) return codes_.size();
    // The same pair going right: from 2 in "ab\r\ncd" Right goes to 4.
    if (codes_[position] == '\r' && position + 1 < codes_.size() && codes_[position + 1] == '\n')
        return position + 2;
    return position + 1;
}

}  // namespace qzn
