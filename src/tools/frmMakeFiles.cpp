/*
 * Builds and runs the Make Files dialog, which writes a batch of generated organ files into a new
 * folder. The constructor fills in a default random source and beep when the services leave them
 * empty, builds the controls in twips and wires OK through guardedHandler. btnOK_Click claims the
 * command, reads the quantity and seeds the draw from the platform clock. It then makes the
 * folder, plans the files from the checked kinds and writes them one at a time. Last it syncs the
 * volume, beeps and accepts.
 */
#include "tools/frmMakeFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/desktop/MessageBox.h"
#include "platform/desktop/SystemServices.h"
#include "platform/files/core/SafeFileOps.h"
#include "shell/EventGuard.h"
#include "shell/Routine.h"
#include "tools/core/TestFiles.h"
#include "widgets/Twips.h"

namespace qzn {

namespace {

namespace tf = testfiles;

constexpr char kMakeFilesTitle[] = "MAKE FILES";
constexpr char kQuantityNotice[] = "Enter a whole number from 0 to 999.";
// What the error box names for every file: the run makes each file's random name first.
constexpr char kFileTask[] = "MakeRandomName";

// Creates a control that takes its caption in its constructor, names it and places it in twips;
// the label, check boxes, line edit and button are all made this way.
template <class Control>
Control* makeCaptionedControl(QWidget* parent, const char* name, const QString& caption,
                              double left, double top, double width, double height) {
    auto* c = new Control(caption, parent);
    c->setObjectName(QLatin1String(name));
    placeInTwips(c, left, top, width, height);
    return c;
}

// The hourglass for as long as the files are written, whichever way the run ends.
class Hourglass {
public:
    // Sets the wait pointer on construction. restore() clears on_, so the destructor does not pop
    // the pointer a second time after an explicit restore.
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { restore(); }
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
    void restore() {
        if (on_) QApplication::restoreOverrideCursor();
        on_ = false;
    }

private:
    bool on_ = true;
};

}  // namespace

frmMakeFiles::frmMakeFiles(CodeModule& cm, MakeFilesServices services)
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      cm_(cm),
      services_(std::move(services)) {
    // A test may put in its own random source or beep; an empty one falls back to the seeded draw
    // or the application beep.
    if (!services_.random)
        services_.random = [](std::uint64_t seed) { return tf::seededDraw(seed); };
    if (!services_.beep) services_.beep = [] { QApplication::beep(); };
    setObjectName(QStringLiteral("frmMakeFiles"));
    setWindowTitle(QLatin1String(kMakeFilesTitle));
    setFixedSize(twipsToPixels(4815), twipsToPixels(2055));
    buildControls();
    connect(btnOK, &QPushButton::clicked, this,
            [this] { guardedHandler(cm_, [this] { btnOK_Click(); }); });
}

void frmMakeFiles::buildControls() {
    const char* captions[6] = {"SUPSET000.LPG", "APSET000.LPG", "EPSET000.EPG",
                               "SUSONG000.LMR", "ASONG000.LMR", "ESONG000.EMR"};
    for (int i = 0; i < 6; ++i) {
        // Six kind boxes, one per caption, each 300 twips below the last, so box 2 sits at top
        // 720. They all share the object name chkPreset and are told apart by their Index
        // property; all start checked.
        chkPreset[i] = makeCaptionedControl<QCheckBox>(
            this, "chkPreset", QLatin1String(captions[i]), 120, 120 + 300 * i, 2175, 255);
        chkPreset[i]->setProperty("Index", i);
        chkPreset[i]->setChecked(true);
    }
    lblQty =
        makeCaptionedControl<QLabel>(this, "lblQty", QStringLiteral("Qty:"), 2520, 120, 495, 255);
    // The quantity box starts at 250.
    txtQty =
        makeCaptionedControl<QLineEdit>(this, "txtQty", QStringLiteral("250"), 3060, 90, 1095, 285);
    chkRandom = makeCaptionedControl<QCheckBox>(this, "chkRandom", QStringLiteral("Random"), 2520,
                                                480, 1635, 255);
    chkFullList = makeCaptionedControl<QCheckBox>(
        this, "chkFullList", QStringLiteral("Full List of everything"), 2520, 840, 2175, 255);
    btnOK = makeCaptionedControl<QPushButton>(this, "btnOK", QStringLiteral("OK"), 2520, 1560, 2175,
                                              375);
}

void frmMakeFiles::btnOK_Click() {
    // The dialog may have been opened while another command ran.
    const CommandClaim command(cm_);
    // When another command holds the program, OK does nothing.
    if (!command) return;
    runRoutine(cm_, QStringLiteral("frmMakeFiles.btnOK_Click"), [&](Routine& r) {
        std::optional<int> quantity;
        r.step(QString(), [&] { quantity = tf::parseQuantity(txtQty->text()); });
        // A quantity that cannot be parsed shows the notice and leaves the routine; no folder is
        // made and nothing is written.
        if (!quantity) {
            r.step(QString(), [&] {
                cm_.MsgBox(QLatin1String(kQuantityNotice), MsgStyleCode::Exclamation,
                           QLatin1String(kMakeFilesTitle));
            });
            r.leave();
        }

        // From here the wait pointer stays until it is restored below, or until the routine ends
        // in any other way.
        Hourglass hourglass;
        FileSystem& fs = *services_.fileSystem;
        // The seed is the clock's milliseconds. One draw from it both names the folder and plans
        // the files.
        const auto seed =
            static_cast<std::uint64_t>(cm_.platform().clock->now().toMSecsSinceEpoch());
        const tf::RandomDraw draw = services_.random(seed);

        QString folder;
        const QString parent = cm_.DocumentsFolder;
        // A folder that cannot be made ends the run before any planning or writing.
        if (!r.step(
                QStringLiteral("Make folder: ") + parent + u'/' + QLatin1String(tf::kFolderPrefix),
                [&] { folder = tf::makeNewFolder(parent, draw, *cm_.platform().files, fs); }))
            r.leave();

        tf::Choices choices;
        for (size_t i = 0; i < chkPreset.size(); ++i) choices.kinds[i] = chkPreset[i]->isChecked();
        choices.quantity = *quantity;
        choices.randomQuantity = chkRandom->isChecked();
        choices.fullList = chkFullList->isChecked();
        std::vector<tf::PlannedFile> files;
        r.step(QLatin1String(kFileTask), [&] { files = tf::planFiles(choices, draw); });

        for (const tf::PlannedFile& file : files) {
            r.step(QLatin1String(kFileTask), [&] { tf::writeFile(folder, file, fs); });
            // Lets paint and timer events run between files while the hourglass is up. User input
            // is held back, so no click lands mid-run.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        // The volume is synced only after every file is written. The pointer then goes back before
        // the beep and the accept.
        r.step(QStringLiteral("Write out: ") + folder, [&] { syncVolume(folder, fs); });

        hourglass.restore();
        services_.beep();
        accept();
    });
}

}  // namespace qzn
