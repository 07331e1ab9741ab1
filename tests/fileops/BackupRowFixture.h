#pragma once

#include <QDir>
#include <QMap>
#include <QTest>

#include "thumbdrive/ScanFixture.h"
#include "thumbdrive/core/OrganFile.h"

namespace qzn::test {

// The main window after a real start-up with the backup row's own commands, and organ
// sticks that are folders of the sandbox, plugged in through the fake drive table.
class BackupRowWindow : public ThumbdriveWindow {
protected:
    QChar letter;
    QString organFolder;

    void SetUp() override {
        ThumbdriveWindow::SetUp();
        // The scan's first full backup runs the row's own command again.
        w->prepareBackupRow();
        tp.trash.folder = tp.home() + "/trash";
    }

    // An organ preset or recording of series `letter` carrying `storedName`.
    static QByteArray organBytes(const char* series, const QString& storedName,
                                 const QByteArray& body = QByteArray(64, '\x01')) {
        QByteArray bytes = organfile::headerBytes(*organfile::seriesOf(QLatin1String(series)));
        bytes += storedName.toLatin1().leftJustified(organfile::kStoredNameLength, ' ');
        return bytes + "\r" + body;
    }

    // Files of the stick's organ folder by name; organ files carry the stored names given.
    QChar plugStick(const QMap<QString, QByteArray>& files, const QString& label = "ORGAN1",
                    std::uint32_t serial = 0x1A2B3C4D, const QString& name = "stick") {
        const QString root = makeStick(name, {"QUORIN/"});
        organFolder = root + "/QUORIN";
        for (auto it = files.begin(); it != files.end(); ++it)
            writeFile(organFolder + "/" + it.key(), it.value());
        letter = drives.plug(drive(root, label, serial));
        return letter;
    }

    QString backupFolder(const QString& name = "ORGAN1 - 1A2B3C4D") const {
        return documents() + "/" + name;
    }
    QString presetPool() const { return documents() + "/" + QChar(0x00A0) + "Preset Pool"; }
    QString musicRecordings() const {
        return documents() + "/" + QChar(0x00A0) + "Music Recordings";
    }

    void clickRow(int index) {
        ASSERT_TRUE(w->btnUSB_Docs[index]->isEnabled());
        QTest::mouseClick(w->btnUSB_Docs[index], Qt::LeftButton);
    }

    // Every entry of a folder with its bytes; sub-folders as "<name>/".
    static QMap<QString, QByteArray> stateOf(const QString& folder) {
        QMap<QString, QByteArray> state;
        const QStringList names =
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString& name : names) {
            const QString path = folder + "/" + name;
            if (QFileInfo(path).isDir())
                state.insert(name + "/", QByteArray());
            else
                state.insert(name, readFile(path));
        }
        return state;
    }
    static QStringList namesIn(const QString& folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }
    // The Update, Restore, Add ALL, presets and recordings buttons' enabled state.
    std::vector<bool> row() const {
        std::vector<bool> on;
        for (QPushButton* b : w->btnUSB_Docs) on.push_back(b->isEnabled());
        return on;
    }
    QString boldFilter() const {
        for (int i = 0; i < 5; ++i)
            if (w->btnButtonBar[i]->font().bold()) return w->btnButtonBar[i]->text();
        return QString();
    }
};

}  // namespace qzn::test
