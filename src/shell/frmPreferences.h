#pragma once

#include <QDialog>
#include <array>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace qzn {

class CodeModule;
class frmMain;

// The preferences window: the settings the settings file keeps, apart from the format-change
// notice. It holds working copies until OK; every opening starts again from the settings.
class frmPreferences : public QDialog {
    Q_OBJECT
public:
    explicit frmPreferences(frmMain& main);

    QLabel* Label1 = nullptr;
    QComboBox* cbxSeries = nullptr;
    QCheckBox* chkWindowPosit = nullptr;
    QCheckBox* chkAutoSelect = nullptr;
    QCheckBox* chkAutoBackup = nullptr;
    QGroupBox* Frame1 = nullptr;
    std::array<QRadioButton*, 2> optNumSeq{};
    QPushButton* btnCancel = nullptr;
    QPushButton* btnOK = nullptr;
    QGroupBox* Frame2 = nullptr;
    std::array<QLabel*, 4> lblFldrFileList{};  // samples 1 to 3; index 0 unused

    // Fills the controls from the settings.
    void Form_Load();
    void btnOK_Click();
    void btnCancel_Click();
    void chkWindowPosit_Click();
    void lblFldrFileList_MouseDown(int Index, Qt::MouseButton Button, int Shift, int X, int Y);

    // The working colours of a sample (1 to 3), as Windows colour values.
    std::int32_t sampleForeColor(int index) const { return foreColor_[index]; }
    std::int32_t sampleBackColor(int index) const { return backColor_[index]; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    void setSampleColors(int index, std::int32_t fore, std::int32_t back);
    // The series chosen in the box: its item index, or -1 for text the user typed.
    int chosenSeries() const;

    frmMain& main_;
    CodeModule& cm_;
    std::array<std::int32_t, 4> foreColor_{};
    std::array<std::int32_t, 4> backColor_{};
    // Set while the series box shows text the user typed rather than one of its items.
    bool seriesTyped_ = false;
    // The defaults are loaded into the remembered rectangles at OK when the user's last
    // change of the window-positions box ticked it.
    bool loadDefaultRectangles_ = false;
};

}  // namespace qzn
