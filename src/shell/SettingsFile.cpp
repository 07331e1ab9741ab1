// The settings file "QZN.ini" in the Documents folder: ReadIniFile and WriteIniFile.

#include <optional>

#include "platform/desktop/MessageBox.h"
#include "platform/desktop/SystemServices.h"
#include "platform/files/core/PathCase.h"
#include "platform/files/core/SafeFileOps.h"
#include "platform/text/core/Cp1252.h"
#include "shell/CodeModule.h"
#include "shell/Routine.h"
#include "shell/core/IniFormat.h"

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

// How a setting's value is read and written.
enum class ValueKind {
    Whole,    // a number rounded down
    Byte,     // a number rounded down into 0 to 255
    Boolean,  // "True" or "False"
    Color,    // "&H" and hexadecimal digits
};

// One key of the settings file. Its section is null for the keys before the first
// section line, which the reader takes in any section.
struct SettingKey {
    const char* section;
    const char* key;
    ValueKind kind;
    int CodeModule::*number = nullptr;  // set for every kind but Boolean
    bool CodeModule::*flag = nullptr;   // set for Boolean
    std::optional<int> defaultValue;    // none: a reset keeps the value
};

constexpr const char* kListColors = "[LIST COLORS]";
const QString kWindowPositions = QStringLiteral("[WINDOW POSITIONS]");

// The reader, the writer and the defaults all go by this table; the writer keeps its order.
const SettingKey kSettingKeys[] = {
    {nullptr, "Organ Series", ValueKind::Whole, &CodeModule::OrganSeriesSetting, nullptr, 0},
    {nullptr, "All Text Select", ValueKind::Boolean, nullptr, &CodeModule::AutoSelectAllText, 0},
    {nullptr, "Auto Backup", ValueKind::Boolean, nullptr, &CodeModule::AutoBackup, 0},
    {nullptr, "Number Seq", ValueKind::Byte, &CodeModule::NumberSeq, nullptr, 0},
    {nullptr, "Rem Win Posit", ValueKind::Boolean, nullptr, &CodeModule::RememberWindowPositions,
     0},
    // Once the notice of the format change has been shown, a reset does not show it again.
    {nullptr, "Format Change", ValueKind::Boolean, nullptr, &CodeModule::FormatChangeShown,
     std::nullopt},
    {kListColors, "Comp Folder FC", ValueKind::Color, &CodeModule::CompFolderForeColor, nullptr,
     0x0},
    {kListColors, "Comp Folder BC", ValueKind::Color, &CodeModule::CompFolderBackColor, nullptr,
     0xFFFFE0},
    {kListColors, "Comp Files FC", ValueKind::Color, &CodeModule::CompFilesForeColor, nullptr, 0x0},
    {kListColors, "Comp Files BC", ValueKind::Color, &CodeModule::CompFilesBackColor, nullptr,
     0xFFFFFF},
    {kListColors, "USB Files FC", ValueKind::Color, &CodeModule::UsbFilesForeColor, nullptr, 0x0},
    {kListColors, "USB Files BC", ValueKind::Color, &CodeModule::UsbFilesBackColor, nullptr,
     0xE0FFFF},
};

// The window section repeats one record per window row: its index, then these columns.
const QString kWindowIndexKey = QStringLiteral("Win Index");
const char* const kWindowColumnKeys[5] = {nullptr, "Win Left", "Win Top", "Win Width",
                                          "Win Height"};

QString valueText(const CodeModule& cm, const SettingKey& k) {
    switch (k.kind) {
        case ValueKind::Boolean:
            return ini::booleanText(cm.*k.flag);
        case ValueKind::Color:
            return QStringLiteral("&H") + ini::hexText(cm.*k.number);
        case ValueKind::Whole:
        case ValueKind::Byte:
            break;
    }
    return QString::number(cm.*k.number);
}

void takeValue(CodeModule& cm, const SettingKey& k, const QString& value) {
    switch (k.kind) {
        case ValueKind::Whole:
            cm.*k.number = ini::toWholeNumber(value);
            return;
        case ValueKind::Byte:
            cm.*k.number = ini::toByte(value);
            return;
        case ValueKind::Boolean:
            cm.*k.flag = ini::toBoolean(value);
            return;
        case ValueKind::Color:
            cm.*k.number = ini::toLong(value);
            return;
    }
}

bool inSection(const SettingKey& k, const QString& section) {
    return k.section && section == QLatin1String(k.section);
}

QString settingsText(const CodeModule& cm) {
    QStringList lines = {
        QStringLiteral("Quorin File Manager - Initialization File"),
        QStringLiteral("QNZ.INI Ver: 2021.0913.1100"),
        QStringLiteral("QZN Ver: ") + CodeModule::ProgramVersionText(),
        QStringLiteral("DateTime: ") +
            cm.platform().clock->now().toString(QStringLiteral("yyyy.MMdd.HHmm")),
        QString(41, u'-'),
    };
    const char* section = nullptr;
    for (const SettingKey& k : kSettingKeys) {
        if (k.section != section) {
            section = k.section;
            lines << QString() << QLatin1String(section);
        }
        lines << QLatin1String(k.key) + u'=' + valueText(cm, k);
    }
    if (cm.RememberWindowPositions) {
        lines << QString() << kWindowPositions;
        for (int row = 1; row <= 4; ++row) {
            lines << kWindowIndexKey + u'=' + QString::number(row);
            for (int column = 1; column <= 4; ++column)
                lines << QLatin1String(kWindowColumnKeys[column]) + u'=' +
                             QString::number(cm.WindowPositions[row][column]);
            if (row < 4) lines << QString();
        }
    }
    lines << QStringLiteral("EOF");
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

void setDefaults(CodeModule& cm) {
    for (const SettingKey& k : kSettingKeys) {
        if (!k.defaultValue) continue;
        if (k.flag)
            cm.*k.flag = *k.defaultValue != 0;
        else
            cm.*k.number = *k.defaultValue;
    }
}

enum class ItemResult { Taken, EndOfFile, ConfigurationError };

// Where one reading stands: the section of the latest section line and the window row
// that the window keys fill.
struct ReaderPlace {
    QString section;
    std::int32_t windowIndex = 0;
};

// The key of the table that `key` names in `section`: a key of the first part is taken in
// any section, the others only in their own.
const SettingKey* settingKey(const QString& key, const QString& section) {
    const SettingKey* inOwnSection = nullptr;
    for (const SettingKey& k : kSettingKeys) {
        if (key != QLatin1String(k.key)) continue;
        if (!k.section) return &k;
        if (inSection(k, section)) inOwnSection = &k;
    }
    return inOwnSection;
}

int windowColumn(const QString& key) {
    for (int column = 1; column <= 4; ++column)
        if (key == QLatin1String(kWindowColumnKeys[column])) return column;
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

    // Keys of the first part are taken in any section, before the window section's own.
    if (const SettingKey* k = settingKey(key, place.section); k && !k->section) {
        takeValue(cm, *k, value);
    } else if (place.section == kWindowPositions) {
        if (key == kWindowIndexKey) {
            place.windowIndex = ini::toLong(value);
            return ItemResult::Taken;
        }
        const int column = windowColumn(key);
        if (column == 0) return ItemResult::ConfigurationError;
        const std::int32_t number = ini::toLong(value);
        if (place.windowIndex < 1 || place.windowIndex > 4)
            throw RuntimeError(Err::SubscriptOutOfRange);
        cm.WindowPositions[place.windowIndex][column] = number;
    } else if (k) {
        takeValue(cm, *k, value);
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
            items = ini::splitItems(cp1252::decode(
                readWholeFile(resolveExistingCase(settingsPath(*this)), *platform_.files)));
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
                                         cp1252::encode(settingsText(*this)), true,
                                         *platform_.files);
                   file.close();
               });
    });
}

}  // namespace qzn
