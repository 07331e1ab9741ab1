#pragma once

#include <QListWidget>
#include <QString>

namespace qzn {

// The folder tree of the computer side: the open folder's ancestors, then its sub-folders.
class DirListBox : public QListWidget {
    Q_OBJECT
public:
    explicit DirListBox(QWidget* parent = nullptr);

    QString Path() const { return path_; }
    void setPath(const QString& path);  // raises Change when the folder differs
    void Refresh();

signals:
    void Change();

private:
    QString path_;
};

}  // namespace qzn
