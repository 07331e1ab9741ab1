#pragma once

#include <QDialog>
#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qzn {

class CodeModule;
class frmMain;

// Edit > Find: looks for a text among the preset names inside the preset and recording files
// of the folder one of the main window's file lists shows. A fixed dialog without a cancel
// button; Search is the default button, and Esc closes it only from the search text.
class frmSearch : public QDialog {
    Q_OBJECT
public:
    explicit frmSearch(frmMain& main);

    std::array<QLabel*, 2> Label1{};
    QCheckBox* chkCountOnly = nullptr;
    std::array<QRadioButton*, 2> optLookIn{};
    QLineEdit* txtSearch = nullptr;
    std::array<QCheckBox*, 2> chkFileType{};
    QCheckBox* chkMatchCase = nullptr;
    QCheckBox* chkWhole = nullptr;
    QPushButton* btnSearch = nullptr;

    // Places the dialog and presets the location from the pane used last.
    void Form_Load();
    void btnSearch_Click();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void Form_Unload();

    frmMain& main_;
    CodeModule& cm_;
};

}  // namespace qzn
