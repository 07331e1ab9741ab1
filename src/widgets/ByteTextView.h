#pragma once

#include <QAbstractScrollArea>
#include <QByteArray>
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace qzn {

// A read-only text of Windows-1252 codes on a fixed-pitch grid, with a caret and a
// selection, that wraps at the width it has and scrolls only up and down. A position is
// an index into the codes, so each byte of the text is one position and a line break
// (CR LF) is two. It lays out lines by arithmetic and paints only the rows in sight, so
// a text of many megabytes in one line shows and re-wraps at once.
class ByteTextView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ByteTextView(QWidget* parent = nullptr);

    // Replaces the text; the caret goes to its start and the view to its top.
    void setCodes(QByteArray codes);
    const QByteArray& codes() const { return codes_; }
    qint64 length() const { return codes_.size(); }

    // The selection as a start and a length; the caret stands at its far end.
    qint64 selectionStart() const { return std::min(anchor_, caret_); }
    qint64 selectionLength() const { return std::abs(caret_ - anchor_); }
    qint64 caretPosition() const { return caret_; }
    // Both are clamped to the text; the caret goes to start + length and comes into sight.
    void setSelection(qint64 start, qint64 length);
    void selectAll() { setSelection(0, length()); }

    // Characters to a row at the present width and font.
    int columns() const { return columns_; }
    qint64 rowCount() const { return rows_; }
    qint64 firstVisibleRow() const;
    // The caret position nearest a point of the viewport, and the point of the viewport
    // where a position's character cell begins (its left edge, half-way down the row).
    qint64 positionAt(const QPoint& point) const;
    QPoint pointForPosition(qint64 position) const;

signals:
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // A line of the text between breaks; `end` stops before its break.
    struct Line {
        qint64 start = 0;
        qint64 end = 0;
        qint64 firstRow = 0;
    };
    struct RowSpan {
        qint64 start = 0;
        qint64 end = 0;
    };

    void findLines();
    void relayout();
    qint64 rowsOf(const Line& line) const;
    std::size_t lineOfPosition(qint64 position) const;
    std::size_t lineOfRow(qint64 row) const;
    RowSpan rowSpan(qint64 row) const;
    qint64 rowOfPosition(qint64 position) const;
    int charWidth() const;
    int rowHeight() const;
    int visibleRows() const;
    void moveCaret(qint64 position, bool extend);
    void ensureCaretVisible();
    qint64 stepLeft(qint64 position) const;
    qint64 stepRight(qint64 position) const;

    QByteArray codes_;
    std::vector<Line> lines_;
    qint64 rows_ = 1;
    int columns_ = 1;
    qint64 anchor_ = 0;
    qint64 caret_ = 0;
};

}  // namespace qzn
