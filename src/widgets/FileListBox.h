#pragma once

#include <QListWidget>
#include <QString>
#include <cstdint>

namespace qzn {

// A multi-selection list of the plain files of one folder that match a pattern
// ("*.*", or several patterns joined by ";"), as the Windows file list box shows them.
class FileListBox : public QListWidget {
    Q_OBJECT
public:
    explicit FileListBox(QWidget* parent = nullptr);

    QString Path() const { return path_; }
    void setPath(const QString& path);  // re-reads the folder, then raises PathChange
    QString Pattern() const { return pattern_; }
    void setPattern(const QString& pattern);  // re-reads the folder, then raises PatternChange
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
    void PatternChange();

private:
    QString path_;
    QString pattern_ = QStringLiteral("*.*");
};

// Windows colour value (0x00BBGGRR) to a Qt colour.
QColor colorFromWin(std::int32_t value);
void applyListColors(QWidget* w, std::int32_t fore, std::int32_t back);

}  // namespace qzn
