#include <sys/stat.h>

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <cerrno>
#include <optional>

#include "platform/Platform.h"
#include "platform/files/core/FileSystem.h"
#include "platform/files/core/NativeName.h"
#include "platform/files/core/SafeFileOps.h"
#include "shell/CodeModule.h"
#include "shell/Routine.h"
#include "shell/frmMain.h"
#include "thumbdrive/cMP3Info.h"
#include "thumbdrive/core/OrganFile.h"

namespace qzn {

namespace {

struct FileFacts {
    qint64 size = 0;
    QDateTime modified;
    bool plainFile = false;
};

std::optional<FileFacts> fileFacts(const QString& path, bool& missing) {
    struct stat st {};
    if (::stat(nativePath(path).constData(), &st) != 0) {
        missing = errno == ENOENT || errno == ENOTDIR;
        return std::nullopt;
    }
    FileFacts facts;
    facts.size = st.st_size;
    facts.modified = QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec);
    facts.plainFile = S_ISREG(st.st_mode);
    return facts;
}

template <class Read>
auto quietly(const Read& read) -> decltype(read()) {
    try {
        return read();
    } catch (const RuntimeError&) {
        return {};
    }
}

// Whether the file opens for reading; the MP3 reader reports what it cannot open.
bool opensForReading(const QString& path, FileSystem& fs) {
    try {
        openUserFileForRead(path, NonPlainFile::ReadAsEmpty, fs);
        return true;
    } catch (const RuntimeError&) {
        return false;
    }
}

// The user's long time format without the time zone, which a date with a time shows
// nowhere else on the desktop either.
QString longTimeFormat(const QLocale& locale) {
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (QChar c : format) {
        if (c == u'\'') quoted = !quoted;
        if (!quoted && c == u't') continue;
        out.append(c);
    }
    return out.simplified();
}

// The date and time as the desktop writes them by default: short date, long time.
QString dateTimeText(const QDateTime& when) {
    const QLocale locale;
    return locale.toString(when.date(), QLocale::ShortFormat) + u' ' +
           locale.toString(when.time(), longTimeFormat(locale));
}

QString kilobytesText(qint64 bytes) { return QString::number(bytes / 1000) + QStringLiteral("KB"); }

// "0.00" in the user's locale: two decimals, no thousands separator.
QString megabytesText(qint64 bytes) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(static_cast<double>(bytes) / 1048576.0, 'f', 2) + QStringLiteral("MB");
}

// The lines of a file that is there, read in the order they show.
QString fileInfoText(CodeModule& cm, const QString& FileName,
                     const std::optional<FileFacts>& facts) {
    const QString kind = FileName.right(2).toUpper();
    const bool preset = kind == QLatin1String("PG");
    const bool recording = kind == QLatin1String("MR");
    const bool mp3File = kind == QLatin1String("P3");
    const QString& crlf = cm.CRLF;
    FileSystem& fs = *cm.platform().files;
    cMP3Info mp3(cm);
    if (FileName.endsWith(u'3') && facts && facts->plainFile && opensForReading(FileName, fs))
        mp3.setFileName(FileName);

    QString text;
    if (preset || recording) {
        const QByteArray line = quietly([&] { return organfile::readFirstLine(FileName, fs); });
        text = QStringLiteral("File Version: ") +
               quietly([&] { return organfile::fileVersionFromLine(line); }) + crlf;
        text += (preset ? QStringLiteral("Preset Name: ") : QStringLiteral("Song Name: ")) +
                quietly([&] { return organfile::storedNameFromLine(line); }) + crlf;
    }
    text +=
        QStringLiteral("Modified: ") + (facts ? dateTimeText(facts->modified) : QString()) + crlf;
    if (mp3File) {
        text += QStringLiteral("Length: ") + mp3.FormattedTime() + crlf;
        text += QStringLiteral("Bitrate: ") + QString::number(mp3.BitRate()) + crlf;
    }
    const QString size = !facts    ? QString()
                         : mp3File ? megabytesText(facts->size)
                                   : kilobytesText(facts->size);
    text += QStringLiteral("File Size: ") + size;
    if (mp3File) text += crlf + mp3.ChannelMode();
    return text;
}

}  // namespace

// The information is read while the user looks around, also in the middle of a command whose
// lists still name files it has moved: a file that is gone says so, whatever cannot be read
// of a file that is there stays empty, and no read raises a box.
void frmMain::DisplayFileInfo(const QString& FileName) {
    runRoutine(cm_, QStringLiteral("frmMain.DisplayFileInfo"), [&](Routine&) {
        if (FileName.isEmpty()) {
            lblFileInfoDisplay->setText(QString());
            return;
        }
        bool missing = false;
        const std::optional<FileFacts> facts = fileFacts(FileName, missing);
        cm_.MsgText = missing ? QStringLiteral("This file is no longer there.")
                              : fileInfoText(cm_, FileName, facts);
        lblFileInfoDisplay->setText(cm_.MsgText);
    });
}

}  // namespace qzn
