/*
 * Implements the shared helpers that every window reaches through one CodeModule: message boxes,
 * version texts, the trace log, the central error box, existence checks and file numbers. Ask
 * records a box's text, style and answer in public fields that callers read afterwards, while
 * MsgBox leaves them untouched. trace writes only when DebugMode is on and openTraceLog has
 * succeeded. MainErrorHandler pushes its own entry onto the routine stack, traces, asks the user,
 * then pops the entry and turns the answer into "RETRY", "IGNORE" or an end of the program.
 */
#include "shell/CodeModule.h"

#include <QDateTime>

#include "config/BuildConfig.h"
#include "platform/desktop/MessageBox.h"
#include "platform/desktop/SystemServices.h"
#include "platform/files/Trash.h"
#include "platform/files/core/WinListing.h"
#include "shell/Routine.h"

namespace qzn {

CodeModule::CodeModule(const Platform& platform) : platform_(platform) {}

CodeModule::~CodeModule() = default;

int CodeModule::Ask(const QString& title, int style, const QString& text) {
    MsgTitle = title;
    MsgStyle = style;
    MsgText = text;
    // MainErrorHandler reads MsgAnswer after calling Ask, so the answer has to be stored here, not
    // only returned.
    MsgAnswer = platform_.messageBox->show(MsgText, MsgStyle, MsgTitle);
    return MsgAnswer;
}

int CodeModule::MsgBox(const QString& text, int style, const QString& title) {
    return platform_.messageBox->show(text, style, title);
}

QString CodeModule::currentEntry() const {
    // Guards both ends of the stack, so a depth that ran past 1000 or below 0 reads as an empty
    // entry rather than out of bounds.
    if (RoutineDepth < 0 || RoutineDepth >= kRoutineStackSize) return QString();
    return RoutineStack[RoutineDepth];
}

// Each part is padded to four digits: version 1, 2, 30 gives "0001.0002.0030".
QString CodeModule::ProgramVersionText() {
    return QStringLiteral("%1.%2.%3")
        .arg(build::kVersionMajor, 4, 10, QChar(u'0'))
        .arg(build::kVersionMinor, 4, 10, QChar(u'0'))
        .arg(build::kVersionRevision, 4, 10, QChar(u'0'));
}

QString CodeModule::ShortVersionText() {
    // Each part formatted "####": a zero part is written as nothing.
    auto part = [](int v) { return v == 0 ? QString() : QString::number(v); };
    // Version 1, 0, 30 gives "1..30", and version 0, 0, 0 gives "..".
    return part(build::kVersionMajor) + u'.' + part(build::kVersionMinor) + u'.' +
           part(build::kVersionRevision);
}

// A failed open also drops any log that was already open, so tracing stops instead of going on
// into the old file.
bool CodeModule::openTraceLog(const QString& path) {
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        traceLog_.reset();
        return false;
    }
    traceLog_ = std::move(file);
    return true;
}

void CodeModule::trace(const QString& line) {
    if (!DebugMode || !traceLog_) return;
    traceLog_->write(line.toLocal8Bit());
    // Lines end in CR LF whatever the platform, and each line goes out in the local 8-bit
    // encoding.
    traceLog_->write("\r\n");
    // Each line reaches the disk at once, so an abrupt end loses nothing of the log.
    traceLog_->flush();
}

QString CodeModule::traceTime() const {
    // Reads the time from the platform's clock rather than the system clock.
    return platform_.clock->now().toString(QStringLiteral("yyMMdd.HHmmss"));
}

QString CodeModule::MainErrorHandler(int ErrNumber, const QString& ErrDescription,
                                     const QString& ErrRoutine, const QString& ErrTask,
                                     const QString& source) {
    // Not framed by Routine: the handler catches nothing of its own.
    ++RoutineDepth;
    // The entry is stored only while the depth lies between 1 and 1000. Outside that range,
    // ownEntry is empty, yet the depth still rises and later falls once on every path out.
    if (RoutineDepth > 0 && RoutineDepth < kRoutineStackSize)
        RoutineStack[RoutineDepth] =
            QString(RoutineDepth, u'|') + QStringLiteral("CodeModule.MainErrorHandler");
    const QString ownEntry = currentEntry();
    trace(traceTime() + QStringLiteral("- ") + ownEntry + QStringLiteral(" - ENTER"));

    const QString title = (source.isEmpty() ? QString::fromLatin1(kApplicationTitle) : source) +
                          QStringLiteral(": RUNTIME ERROR");
    // Truncated to 16 bits, so 40000 is shown as -25536.
    const QString number = QString::number(static_cast<std::int16_t>(ErrNumber));
    if (DebugMode) {
        trace(title);
        trace(QString());
        trace(QStringLiteral("Encountered Err#") + number + CR);
        trace(ErrDescription + CRCR);
        trace(QStringLiteral("Routine: ") + ErrRoutine + CR);
        trace(QStringLiteral("    Task: ") + ErrTask + CRCR);
        trace(QStringLiteral("QZN Ver: ") + ShortVersionText());
    }
    // Abort/Retry/Ignore has no escape button, so the box insists on an answer, and a box closed
    // without a click answers with the default, the second button, Retry.
    Ask(title,
        MsgStyleCode::AbortRetryIgnore | MsgStyleCode::Critical | MsgStyleCode::DefaultButton2,
        QStringLiteral("Encountered Err#") + number + CR + ErrDescription + CRCR +
            QStringLiteral("Routine: ") + ErrRoutine + CR + QStringLiteral("    Task: ") + ErrTask +
            CRCR + QStringLiteral("QZN Ver: ") + ShortVersionText());

    auto answerLine = [&](const char* word) {
        trace(traceTime() + QLatin1String(word) + ownEntry + QStringLiteral(" - EXIT"));
    };
    if (MsgAnswer == MsgAnswerCode::Retry) {
        answerLine("- RETRY - ");
        --RoutineDepth;
        return QStringLiteral("RETRY");
    }
    if (MsgAnswer == MsgAnswerCode::Ignore) {
        answerLine("- IGNORE - ");
        --RoutineDepth;
        return QStringLiteral("IGNORE");
    }
    // Any answer other than Retry or Ignore counts as Abort. In debug mode, Abort only returns
    // empty text and the program keeps running.
    if (DebugMode) {
        answerLine("- ABORT - ");
        --RoutineDepth;
        return QString();
    }
    --RoutineDepth;
    // Set, and the log flushed, before endNow, because a test's process double throws ProcessEnded
    // from there and code that runs afterwards has to see the ending.
    processEnding = true;
    if (traceLog_) traceLog_->flush();
    platform_.process->endNow(0);
    return QString();
}

namespace {

// Runs the check as its own routine and traces the path and the result. The path counts as
// existing when listMatching of the given kind finds anything at all.
bool existenceTest(CodeModule& cm, const QString& name, const QString& taskPrefix,
                   const QString& path, ListKind kind) {
    return runRoutine(cm, name, [&](Routine& r) {
        cm.trace(QStringLiteral("Checking ") + cm.QUOTE + path + cm.QUOTE);
        bool result = false;
        r.step(taskPrefix + path, [&] { result = !listMatching(path, kind).isEmpty(); });
        cm.trace(result ? QStringLiteral("Result = TRUE") : QStringLiteral("Result = FALSE"));
        return result;
    });
}

}  // namespace

bool CodeModule::FileExists(const QString& path) {
    return existenceTest(*this, QStringLiteral("CodeModule.FileExists"),
                         QStringLiteral("Check existing file: "), path, ListKind::PlainFiles);
}

bool CodeModule::FolderExists(const QString& path) {
    return existenceTest(*this, QStringLiteral("CodeModule.FolderExists"),
                         QStringLiteral("Check existing folder: "), path,
                         ListKind::FilesAndFolders);
}

// Looks for the lowest free number: with 1, 2 and 4 claimed it gives 3. When all 255 numbers are
// claimed, it throws error 67, "Too many files".
int CodeModule::FreeFile() const {
    for (int n = 1; n <= 255; ++n)
        if (!openFileNumbers_.count(n)) return n;
    throw RuntimeError(Err::TooManyFiles);
}

}  // namespace qzn
