#pragma once

#include <QDialog>
#include <array>

class QLabel;

namespace qzn {

// The about box: the program's logo, title, version and credits. It has no buttons; its
// close box closes it.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent);

    QLabel* Image1 = nullptr;
    QLabel* lblVersion = nullptr;
    std::array<QLabel*, 7> lblTitle{};

    // Sets the version line. It takes no routine level of its own: a failure reaches the
    // step that opened the box.
    void Form_Load();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace qzn
