#pragma once

#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qzn {

class CodeModule;
class FileSystem;

// What the test-file generator draws from, beeps with and writes through; the file system
// is always given (the main window's seam, the platform's file system unless a test put in
// another).
struct MakeFilesServices {
    // A fresh source of uniform draws in [0, 1), started from `seed`.
    std::function<std::function<double()>(std::uint64_t seed)> random;
    std::function<void()> beep;
    FileSystem* fileSystem = nullptr;
};

// "Make Files", for developers: fills a new folder under the documents folder with small
// organ preset and recording files under organ numbered names.
class frmMakeFiles : public QDialog {
    Q_OBJECT
public:
    frmMakeFiles(CodeModule& cm, MakeFilesServices services);

    std::array<QCheckBox*, 6> chkPreset{};
    QLabel* lblQty = nullptr;
    QLineEdit* txtQty = nullptr;
    QCheckBox* chkRandom = nullptr;
    QCheckBox* chkFullList = nullptr;
    QPushButton* btnOK = nullptr;

    void btnOK_Click();

private:
    void buildControls();

    CodeModule& cm_;
    MakeFilesServices services_;
};

}  // namespace qzn
