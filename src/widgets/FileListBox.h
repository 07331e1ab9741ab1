#pragma once

#include <QListWidget>
#include <QString>
#include <cstdint>

namespace qzn {

// A multi-selection list of the plain files of one folder that match a pattern, as the
// Windows file list box shows them (the pattern language and the order are ListPattern's
// and FileLister's). Setting Path or Pattern re-reads the folder at once; PathChange and
// PatternChange are raised inside the assignment, and only when the value changed.
class FileListBox : public QListWidget {
    Q_OBJECT
public:
    explicit FileListBox(QWidget* parent = nullptr);

    QString Path() const { return path_; }
    // A folder that cannot be listed throws its run-time error (76 Path not found when it is
    // missing) and leaves the list on the folder it showed.
    void setPath(const QString& path);
    QString Pattern() const { return pattern_; }
    void setPattern(const QString& pattern);
    // Reads the folder again; the selection is cleared.
    void Refresh();

    QString List(int index) const;  // empty outside the list
    int ListIndex() const { return currentRow(); }
    void setListIndex(int index) { setCurrentRow(index, QItemSelectionModel::NoUpdate); }
    int ListCount() const { return count(); }
    bool Selected(int index) const;
    void setSelected(int index, bool selected);

    // Windows colour values: red in the lowest byte.
    void setColors(std::int32_t fore, std::int32_t back);

signals:
    void PathChange();
    void DblClick();
    void PatternChange();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void show(const QStringList& names);

    QString path_;
    QString pattern_ = QStringLiteral("*.*");
};

// Windows colour value (0x00BBGGRR) to a Qt colour.
QColor colorFromWin(std::int32_t value);
void applyListColors(QWidget* w, std::int32_t fore, std::int32_t back);

}  // namespace qzn
