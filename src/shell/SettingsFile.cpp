// The settings file "QZN.ini" in the Documents folder: ReadIniFile and WriteIniFile.

#include "platform/Cp1252.h"
#include "platform/MessageBox.h"
#include "platform/PathCase.h"
#include "platform/SafeFileOps.h"
#include "platform/SystemServices.h"
#include "shell/CodeModule.h"
#include "shell/IniFormat.h"
#include "shell/Routine.h"

namespace qzn {

namespace {

const QString kFileName = QStringLiteral("QZN.ini");
const QString kNewFileNote = QStringLiteral("A new one will be created with default settings");

QString settingsPath(const CodeModule& cm) { return cm.DocumentsFolder + u'/' + kFileName; }

// Holds a file number from the moment its file opens until it is closed, and gives it
// back on any way out of the routine, so an aborted routine never strands a number.
class FileNumber {
public:
    explicit FileNumber(CodeModule& cm) : cm_(cm) {}
    ~FileNumber() { close(); }
    FileNumber(const FileNumber&) = delete;
    FileNumber& operator=(const FileNumber&) = delete;

    void take(int n) {
        close();
        number_ = n;
        cm_.claimFileNumber(n);
    }
    void close() {
        if (number_ != 0) cm_.releaseFileNumber(number_);
        number_ = 0;
    }

private:
    CodeModule& cm_;
    int number_ = 0;
};

QString settingsText(const CodeModule& cm) {
    QStringList lines = {
        QStringLiteral("Quorin File Manager - Initialization File"),
        QStringLiteral("QNZ.INI Ver: 2021.0913.1100"),
        QStringLiteral("QZN Ver: ") + CodeModule::ProgramVersionText(),
        QStringLiteral("DateTime: ") +
            cm.platform().clock->now().toString(QStringLiteral("yyyy.MMdd.HHmm")),
        QString(41, u'-'),
        QStringLiteral("Organ Series=") + QString::number(cm.OrganSeriesSetting),
        QStringLiteral("All Text Select=") + ini::booleanText(cm.AutoSelectAllText),
        QStringLiteral("Auto Backup=") + ini::booleanText(cm.AutoBackup),
        QStringLiteral("Number Seq=") + QString::number(cm.NumberSeq),
        QStringLiteral("Rem Win Posit=") + ini::booleanText(cm.RememberWindowPositions),
        QStringLiteral("Format Change=") + ini::booleanText(cm.FormatChangeShown),
        QString(),
        QStringLiteral("[LIST COLORS]"),
        QStringLiteral("Comp Folder FC=&H") + ini::hexText(cm.CompFolderForeColor),
        QStringLiteral("Comp Folder BC=&H") + ini::hexText(cm.CompFolderBackColor),
        QStringLiteral("Comp Files FC=&H") + ini::hexText(cm.CompFilesForeColor),
        QStringLiteral("Comp Files BC=&H") + ini::hexText(cm.CompFilesBackColor),
        QStringLiteral("USB Files FC=&H") + ini::hexText(cm.UsbFilesForeColor),
        QStringLiteral("USB Files BC=&H") + ini::hexText(cm.UsbFilesBackColor),
    };
    if (cm.RememberWindowPositions) {
        lines << QString() << QStringLiteral("[WINDOW POSITIONS]");
        for (int row = 1; row <= 4; ++row) {
            const auto& w = cm.WindowPositions[row];
            lines << QStringLiteral("Win Index=") + QString::number(row)
                  << QStringLiteral("Win Left=") + QString::number(w[1])
                  << QStringLiteral("Win Top=") + QString::number(w[2])
                  << QStringLiteral("Win Width=") + QString::number(w[3])
                  << QStringLiteral("Win Height=") + QString::number(w[4]);
            if (row < 4) lines << QString();
        }
    }
    lines << QStringLiteral("EOF");
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

void setDefaults(CodeModule& cm) {
    cm.AutoSelectAllText = false;
    cm.AutoBackup = false;
    cm.CompFolderForeColor = 0x0;
    cm.CompFolderBackColor = 0xFFFFE0;
    cm.CompFilesForeColor = 0x0;
    cm.CompFilesBackColor = 0xFFFFFF;
    cm.NumberSeq = 0;
    cm.OrganSeriesSetting = 0;
    cm.RememberWindowPositions = false;
    cm.UsbFilesForeColor = 0x0;
    cm.UsbFilesBackColor = 0xE0FFFF;
}

enum class ItemResult { Taken, EndOfFile, ConfigurationError };

// Where one reading stands: the section of the latest section line and the window row
// that the window keys fill.
struct ReaderPlace {
    QString section;
    std::int32_t windowIndex = 0;
};

std::int32_t* listColor(CodeModule& cm, const QString& key) {
    if (key == QLatin1String("Comp Folder FC")) return &cm.CompFolderForeColor;
    if (key == QLatin1String("Comp Folder BC")) return &cm.CompFolderBackColor;
    if (key == QLatin1String("Comp Files FC")) return &cm.CompFilesForeColor;
    if (key == QLatin1String("Comp Files BC")) return &cm.CompFilesBackColor;
    if (key == QLatin1String("USB Files FC")) return &cm.UsbFilesForeColor;
    if (key == QLatin1String("USB Files BC")) return &cm.UsbFilesBackColor;
    return nullptr;
}

int windowColumn(const QString& key) {
    if (key == QLatin1String("Win Left")) return 1;
    if (key == QLatin1String("Win Top")) return 2;
    if (key == QLatin1String("Win Width")) return 3;
    if (key == QLatin1String("Win Height")) return 4;
    return 0;
}

// Takes one item of the file into the settings. Throws the value conversions' errors,
// and Subscript out of range for a window key without a valid window row.
ItemResult takeItem(CodeModule& cm, const QString& item, ReaderPlace& place) {
    if (item.startsWith(u'[')) {
        place.section = item;
        return ItemResult::Taken;
    }
    if (item == QLatin1String("EOF")) return ItemResult::EndOfFile;
    const qsizetype equals = item.indexOf(u'=');
    if (equals < 0) return ItemResult::Taken;
    const QString key = item.left(equals);
    const QString value = item.mid(equals + 1);

    if (key == QLatin1String("Organ Series")) {
        cm.OrganSeriesSetting = ini::toWholeNumber(value);
    } else if (key == QLatin1String("All Text Select")) {
        cm.AutoSelectAllText = ini::toBoolean(value);
    } else if (key == QLatin1String("Auto Backup")) {
        cm.AutoBackup = ini::toBoolean(value);
    } else if (key == QLatin1String("Rem Win Posit")) {
        cm.RememberWindowPositions = ini::toBoolean(value);
    } else if (key == QLatin1String("Format Change")) {
        cm.FormatChangeShown = ini::toBoolean(value);
    } else if (key == QLatin1String("Number Seq")) {
        cm.NumberSeq = ini::toByte(value);
    } else if (place.section == QLatin1String("[WINDOW POSITIONS]")) {
        if (key == QLatin1String("Win Index")) {
            place.windowIndex = ini::toLong(value);
            return ItemResult::Taken;
        }
        const int column = windowColumn(key);
        if (column == 0) return ItemResult::ConfigurationError;
        const std::int32_t number = ini::toLong(value);
        if (place.windowIndex < 1 || place.windowIndex > 4)
            throw RuntimeError(Err::SubscriptOutOfRange);
        cm.WindowPositions[place.windowIndex][column] = number;
    } else if (place.section == QLatin1String("[LIST COLORS]")) {
        std::int32_t* color = listColor(cm, key);
        if (!color) return ItemResult::ConfigurationError;
        *color = ini::toLong(value);
    } else {
        return ItemResult::ConfigurationError;
    }
    return ItemResult::Taken;
}

void showNewFileBox(CodeModule& cm, const QString& title, const QString& firstLine) {
    cm.Ask(title, MsgStyleCode::OkOnly | MsgStyleCode::Exclamation,
           firstLine + cm.CRCR + kNewFileNote);
}

}  // namespace

void CodeModule::ReadIniFile() {
    runRoutine(*this, QStringLiteral("CodeModule.ReadIniFile"), [&](Routine& r) {
        FileNumber file(*this);
        int n = 0;
        QStringList items;
        auto closeFile = [&] {
            r.step(QStringLiteral("Closing file# ") + QString::number(n), [&] { file.close(); });
        };

        r.onError = [&](const RuntimeError& e) {
            if (e.number() != Err::TypeMismatch) return ErrorAction::Report;
            showNewFileBox(*this, QStringLiteral("ERROR READING FILE"),
                           QStringLiteral("Error reading \"QZN.ini\" file."));
            // The writer starts by closing every open file, the settings file among them.
            file.close();
            WriteIniFile(true);
            return ErrorAction::Leave;
        };

        if (!r.step(QString(), [&] { n = FreeFile(); })) return;
        // Each item is read from the open file: its failures name the opening.
        const QString openTask = QStringLiteral("Open ") + settingsPath(*this) +
                                 QStringLiteral(" For Input As #") + QString::number(n);
        const bool opened = r.step(openTask, [&] {
            items = ini::splitItems(
                cp1252::decode(readWholeFile(resolveExistingCase(settingsPath(*this)))));
            file.take(n);
        });
        if (!opened) return;  // nothing to read from a file that never opened

        ReaderPlace place;
        for (const QString& item : items) {
            ItemResult result = ItemResult::Taken;
            r.step(openTask, [&] { result = takeItem(*this, item, place); });
            if (result == ItemResult::EndOfFile) {
                closeFile();
                return;
            }
            if (result == ItemResult::ConfigurationError) break;
        }

        // A bad key line, or the end of the file without its closing line.
        showNewFileBox(*this, QStringLiteral("CONGIFURATION ERROR"),
                       QStringLiteral("The \"QZN.ini\" file is constructed incorrectly."));
        closeFile();
        WriteIniFile(true);
    });
}

void CodeModule::WriteIniFile(bool reset) {
    runRoutine(*this, QStringLiteral("CodeModule.WriteIniFile"), [&](Routine& r) {
        // Every reader closes its own file before it asks for a new one, and the trace
        // log stays open: nothing is left to close here.
        const QString path = settingsPath(*this);
        if (reset) {
            // The old file is looked for (the trace shows it) but not deleted ahead of the
            // write: the rename that puts the new file in place replaces it, so a failed
            // write still leaves a settings file.
            FileExists(path);
            setDefaults(*this);
        }
        FileNumber file(*this);
        int n = 0;
        if (!r.step(QString(), [&] { n = FreeFile(); })) return;
        r.step(QStringLiteral("Open ") + path + QStringLiteral(" For Output As #") +
                   QString::number(n),
               [&] {
                   file.take(n);
                   // Written whole beside the old file and renamed into place, so a crash or a
                   // full disk leaves the earlier file as it was, never a part file. A file the
                   // user saved as "qzn.ini" is replaced under its own name: a new "QZN.ini"
                   // beside it would leave the old one to be found on a case-sensitive disk.
                   replaceFileAtomically(resolveExistingCase(path),
                                         cp1252::encode(settingsText(*this)));
                   file.close();
               });
    });
}

}  // namespace qzn
