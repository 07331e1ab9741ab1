/*
 * Shows the drives of the drive table in a combo box, each as its lower-case letter with a colon
 * and its volume label when it has one, and keeps the chosen drive in drive_ as that letter and
 * colon. Program changes go through setDrive and showDrive, user picks through pickedIndex;
 * showingProgramChange_ tells the two apart so only a real change emits Change, once. Typed
 * characters reach KeyPress both in the box and in its open list.
 */
#include "widgets/DriveListBox.h"

#include <QAbstractItemView>

#include "platform/drives/core/DriveText.h"
#include "platform/text/core/RuntimeError.h"
#include "widgets/ControlEvents.h"

namespace qzn {

namespace {

QString driveText(QChar letter) { return QString(letter.toLower()) + u':'; }

}  // namespace

DriveListBox::DriveListBox(QWidget* parent) : QComboBox(parent) {
    view()->installEventFilter(this);
    connect(this, &QComboBox::currentIndexChanged, this, &DriveListBox::pickedIndex,
            Qt::DirectConnection);
    refreshDrives();
}

void DriveListBox::setDriveSystem(DriveSystem* drives) {
    drives_ = drives;
    refreshDrives();
}

QList<DriveEntry> DriveListBox::table() const {
    QList<DriveEntry> entries;
    if (drives_) entries = drives_->drives();
    // Without a drive system, or with an empty table, the table holds one fixed drive C rooted at
    // "/".
    if (entries.isEmpty())
        entries.append(DriveEntry{QChar(u'C'), QStringLiteral("/"), DriveKind::Fixed, {}});
    return entries;
}

void DriveListBox::refreshDrives() {
    showingProgramChange_ = true;
    clear();
    for (const DriveEntry& d : table()) {
        QString text = driveText(d.letter);
        if (drives_) {
            const VolumeFacts facts = drives_->volumeFacts(d.letter);
            if (facts.readable && !facts.label.isEmpty())
                text += QStringLiteral(" [") + facts.label + u']';
        }
        // The item data is the bare drive text, so findData finds the item whatever label it
        // shows.
        addItem(text, driveText(d.letter));
    }
    showingProgramChange_ = false;
    showDrive();
}

QString DriveListBox::DriveRoot() const {
    const std::optional<DriveEntry> entry = drive_.isEmpty() ? std::nullopt
                                            : drives_        ? drives_->drive(drive_.at(0))
                                                      : std::optional<DriveEntry>(table().first());
    // No chosen drive, one missing from the table, or one without a root throws DeviceUnavailable.
    if (!entry || entry->root.isEmpty()) throw RuntimeError(Err::DeviceUnavailable);
    return entry->root;
}

QString DriveListBox::driveForPath(const QString& pathOrDrive) const {
    const DriveText named = parseDriveText(pathOrDrive);
    // Drive text such as "d:" wins; otherwise the drive holding the path, and "c:" when none does.
    if (!named.letter.isNull()) return driveText(named.letter);
    const std::optional<DriveEntry> entry = driveOfPath(table(), pathOrDrive);
    return entry ? driveText(entry->letter) : QStringLiteral("c:");
}

void DriveListBox::setDrive(const QString& pathOrDrive) {
    const QString drive = driveForPath(pathOrDrive);
    if (drive == drive_) return;
    drive_ = drive;
    showDrive();
    emit Change();
}

// Shows the chosen drive without taking it for a pick.
void DriveListBox::showDrive() {
    showingProgramChange_ = true;
    setCurrentIndex(findData(drive_));
    showingProgramChange_ = false;
}

void DriveListBox::pickedIndex(int index) {
    if (showingProgramChange_ || index < 0) return;
    const QString drive = itemData(index).toString();
    if (drive == drive_) return;
    drive_ = drive;
    emit Change();
}

bool DriveListBox::swallowedByKeyPress(const QKeyEvent& event) {
    int keyAscii = keyAsciiOf(event);
    if (keyAscii == 0) return false;
    emit KeyPress(keyAscii);
    // Swallowed only when a handler set the code to 0.
    return keyAscii == 0;
}

void DriveListBox::keyPressEvent(QKeyEvent* event) {
    if (swallowedByKeyPress(*event)) return;
    QComboBox::keyPressEvent(event);
}

// In the open list, Enter and Escape close it as usual; a typed character goes to KeyPress
// first, so that a swallowed letter does not jump to a drive there either.
bool DriveListBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int code = keyAsciiOf(*key);
        if (code != 0 && code != 13 && code != 27 && swallowedByKeyPress(*key)) return true;
    }
    return QComboBox::eventFilter(watched, event);
}

}  // namespace qzn
