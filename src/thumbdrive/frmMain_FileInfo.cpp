#include <sys/stat.h>

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <cerrno>
#include <optional>

#include "platform/files/core/SafeFileOps.h"
#include "shell/Routine.h"
#include "shell/frmMain.h"
#include "thumbdrive/cMP3Info.h"

namespace qzn {

namespace {

struct FileFacts {
    qint64 size = 0;
    QDateTime modified;
};

FileFacts fileFacts(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) throw missingFileError(path, errno);
    FileFacts facts;
    facts.size = st.st_size;
    facts.modified = QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec);
    return facts;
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

}  // namespace

void frmMain::DisplayFileInfo(const QString& FileName) {
    runRoutine(cm_, QStringLiteral("frmMain.DisplayFileInfo"), [&](Routine& r) {
        cMP3Info mp3(cm_);
        if (FileName.endsWith(u'3')) r.step(QString(), [&] { mp3.setFileName(FileName); });
        if (FileName.isEmpty()) {
            lblFileInfoDisplay->setText(QString());
            return;
        }
        const QString kind = FileName.right(2).toUpper();
        const bool preset = kind == QLatin1String("PG");
        const bool recording = kind == QLatin1String("MR");
        const bool mp3File = kind == QLatin1String("P3");
        const QString& crlf = cm_.CRLF;

        // The facts are read in the order the lines show them, each failing read in its own
        // step: a fact skipped after a failure stays empty.
        QString text;
        if (preset || recording) {
            text = QStringLiteral("File Version: ") + GetFileVersion(FileName) + crlf;
            text += (preset ? QStringLiteral("Preset Name: ") : QStringLiteral("Song Name: ")) +
                    GetPresetName(FileName) + crlf;
        }
        // One look at the file serves both lines; the second looks again only when the
        // first failed, so a vanished file is reported for each line.
        std::optional<FileFacts> facts;
        QString modified;
        r.step(QString(), [&] {
            facts = fileFacts(FileName);
            modified = dateTimeText(facts->modified);
        });
        text += QStringLiteral("Modified: ") + modified + crlf;
        if (mp3File) {
            text += QStringLiteral("Length: ") + mp3.FormattedTime() + crlf;
            text += QStringLiteral("Bitrate: ") + QString::number(mp3.BitRate()) + crlf;
        }
        QString size;
        r.step(QString(), [&] {
            if (!facts) facts = fileFacts(FileName);
            const qint64 bytes = facts->size;
            size = mp3File ? megabytesText(bytes) : kilobytesText(bytes);
        });
        text += QStringLiteral("File Size: ") + size;
        if (mp3File) text += crlf + mp3.ChannelMode();

        cm_.MsgText = text;
        lblFileInfoDisplay->setText(cm_.MsgText);
    });
}

}  // namespace qzn
