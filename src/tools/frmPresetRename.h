#pragma once

#include <QDialog>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "thumbdrive/core/OrganFile.h"
#include "tools/core/PresetFile.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace qzn {

class CodeModule;
class FileSystem;
class NameEdit;
class Routine;
class frmMain;

// The preset-name editor: the stored file name and the preset names inside one preset
// file, changed in place. A box the user changed is marked until Commit writes it; the
// caption carries the unsaved marker exactly while a box is marked.
class frmPresetRename : public QDialog {
    Q_OBJECT
public:
    // Parentless: the editor is a window of its own, modal over the whole program.
    frmPresetRename(CodeModule& cm, frmMain& main);
    ~frmPresetRename() override;

    // ---- Controls, named as the design names them --------------------------------------
    QLabel* lblPresetName = nullptr;
    NameEdit* txtPresetFileName = nullptr;
    std::array<QLabel*, 5> lblBanks{};
    // Indexed 100 x bank + number: 100 to 110 bank A ... 500 to 510 bank E.
    std::map<int, NameEdit*> txtPresetName;
    std::array<QLabel*, 11> lblPresetNumLeft{};
    std::array<QLabel*, 11> lblPresetNumRight{};
    QPushButton* btnClear = nullptr;
    QPushButton* btnCommit = nullptr;
    QPushButton* btnReload = nullptr;
    QCheckBox* chkAutoSelect = nullptr;

    // ---- State ---------------------------------------------------------------------------
    bool IsLoading = false;
    QString PresetFilePath;
    QString SeriesCode;
    QString StoredFileNameRead;
    // Where Commit writes: the platform's file system unless the window that opens the
    // editor hands in another (tests put in one that fails on purpose).
    FileSystem* fileSystem;

    void Form_Load();
    void FileChanged(bool Changed);
    void btnReload_Click();
    void btnClear_Click();
    void btnCommit_Click();
    void chkAutoSelect_Click();
    void txtPresetFileName_Change();
    void txtPresetName_Change(int Index);
    void txtPresetName_GotFocus(int Index);
    // Enter walks down the banks; true when it moved the focus.
    bool moveOnEnter(int Index);
    // Closing: the question on unsaved changes, then the rectangle stored. Sets `Cancel` to
    // keep the editor open.
    void Form_Unload(bool& Cancel);

    bool isMarked(int box) const { return marked_.count(box) != 0; }
    bool readOnly() const { return readOnly_; }

    static constexpr QRgb kChangedMarkColor = 0xFFFFC8C8;  // RGB(255, 200, 200)

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

public slots:
    void reject() override;

private:
    void buildControls();
    void connectControls();
    void placeWindow(Routine& r);
    void chooseFile();
    void applySeriesLayout();
    void readNames(Routine& r, bool withStoredName);
    void showField(NameEdit* box, const std::optional<QString>& text);
    void setEditable(bool editable);
    void showReadOnly();
    void tellReadOnly();
    void tellFileChanged(const PresetFileChanged& refusal);
    void markChanged(int box);
    void setBoxColor(NameEdit* box, std::optional<QRgb> color);
    NameEdit* boxOf(int box) const;
    bool commitFields(Routine& r);
    std::vector<int> writeMarkedFields(Routine& r, const QString& task, PresetFileWriter& writer);
    void storeRectangle();
    FileSystem& fs();

    CodeModule& cm_;
    frmMain& main_;
    std::optional<organfile::Series> series_;
    std::optional<LoadedPresetFile> loaded_;
    // The list the file was chosen from at load: which files count as presets depends on it.
    QString listName_;
    std::set<int> marked_;
    bool readOnly_ = false;
    bool closing_ = false;
};

}  // namespace qzn
