/*
 * Holds the pieces the fault-matrix tests share: the six answer-and-mode pairs for the error box,
 * a file system that fails one chosen call in one chosen file's copy, and checks of where
 * originals and copy temporaries ended. ArmedFileSystem watches read opens of the chosen source.
 * The armAtOpen-th one arms the faults, and the chosen call then fails once, through failOwn or
 * through a failNext scheduled in FaultyFileSystem. Every call it does not fail passes on to the
 * base class.
 */
#include "support/FaultMatrix.h"

#include <fcntl.h>

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "platform/desktop/MessageBox.h"
#include "platform/files/core/SafeFileOps.h"
#include "support/TestPlatform.h"

namespace qzn::test::matrix {

bool Answering::endsProgram() const {
    return mode == Mode::Shipped && answer == MsgAnswerCode::Abort;
}

std::string Answering::name() const {
    const char* button = answer == MsgAnswerCode::Retry    ? "Retry"
                         : answer == MsgAnswerCode::Ignore ? "Ignore"
                                                           : "Abort";
    return std::string(button) + (debug() ? "_Debug" : "_Shipped");
}

const std::vector<Answering>& everyAnswering() {
    // Built once on first use, in the order Retry, Ignore, Abort, each in debug and then shipped,
    // so the names run Retry_Debug, Retry_Shipped, Ignore_Debug and so on.
    static const std::vector<Answering> all = [] {
        std::vector<Answering> list;
        for (int answer : {MsgAnswerCode::Retry, MsgAnswerCode::Ignore, MsgAnswerCode::Abort})
            for (Mode mode : {Mode::Debug, Mode::Shipped}) list.push_back({answer, mode});
        return list;
    }();
    return all;
}

namespace {

struct CallName {
    CopyCall call;
    const char* name;
};

constexpr CallName kCallNames[] = {
    {CopyCall::None, "None"},
    {CopyCall::SourceOpen, "SourceOpen"},
    {CopyCall::TemporaryCreate, "TemporaryCreate"},
    {CopyCall::Write, "Write"},
    {CopyCall::WriteOut, "WriteOut"},
    {CopyCall::Placement, "Placement"},
    {CopyCall::Removal, "Removal"},
};

}  // namespace

const char* callName(CopyCall call) {
    for (const CallName& row : kCallNames)
        if (row.call == call) return row.name;
    // A call missing from the table gets an empty name.
    return "";
}

int ArmedFileSystem::failOwn(int errnoValue) {
    // Counted apart from the base class's nth failures; failuresDone adds both.
    ++ownFailures_;
    errno = errnoValue;
    return -1;
}

int ArmedFileSystem::openAt(int folder, const char* path, int flags, mode_t mode) {
    const bool create = flags & O_CREAT;
    // Only read opens of a path ending in sourceSuffix count, and only until arming: with
    // armAtOpen 2, the first such open passes and the second arms.
    if (!armed_ && !create && !sourceSuffix.isEmpty() && QByteArray(path).endsWith(sourceSuffix) &&
        ++sourceOpens_ == armAtOpen) {
        armed_ = true;
        // A nonzero errno from the hook fails this open without counting it as planned, though the
        // faults stay armed.
        if (atSourceOpen) {
            if (const int e = atSourceOpen()) {
                errno = e;
                return -1;
            }
        }
        if (call == CopyCall::SourceOpen) return failOwn();
        // Write and WriteOut are not failed here but scheduled for the next call of their kind in
        // the base class, counted from now.
        if (call == CopyCall::Write) failNext(Op::Write);
        if (call == CopyCall::WriteOut) failNext(Op::SyncFileSystem);
    }
    // Only the first create after arming fails; later creates, such as a retry's, go through.
    if (armed_ && create && call == CopyCall::TemporaryCreate && !createFailed_) {
        createFailed_ = true;
        return failOwn();
    }
    return FaultyFileSystem::openAt(folder, path, flags, mode);
}

int ArmedFileSystem::renameNoReplace(int fromFolder, const char* from, int toFolder,
                                     const char* to) {
    // Placement is matched by target name alone, armed or not, and only the first rename onto
    // finalName fails.
    if (call == CopyCall::Placement && !placementFailed_ && finalName == to) {
        placementFailed_ = true;
        return failOwn();
    }
    return FaultyFileSystem::renameNoReplace(fromFolder, from, toFolder, to);
}

int ArmedFileSystem::unlinkAt(int folder, const char* path, int flags) {
    if (armed_ && call == CopyCall::Removal && !removalFailed_ &&
        QByteArray(path).endsWith(sourceSuffix)) {
        removalFailed_ = true;
        // The source's removal fails once, as busy.
        return failOwn(EBUSY);
    }
    return FaultyFileSystem::unlinkAt(folder, path, flags);
}

QStringList lostOriginals(const QMap<QString, QByteArray>& originals,
                          const std::vector<AllowedPlace>& places) {
    QStringList lost;
    for (auto it = originals.cbegin(); it != originals.cend(); ++it) {
        bool found = false;
        for (const AllowedPlace& place : places) {
            // With a fixed name, only that file in the folder is compared; with anyName, every
            // file there, hidden ones included, is read and compared.
            if (!place.anyName) {
                const QString path = place.folder + u'/' + it.key();
                found = QFileInfo(path).isFile() && readFile(path) == it.value();
            } else {
                const QStringList names = QDir(place.folder).entryList(QDir::Files | QDir::Hidden);
                found = std::any_of(names.begin(), names.end(), [&](const QString& n) {
                    return readFile(place.folder + u'/' + n) == it.value();
                });
            }
            // The first allowed place that holds the bytes settles this original.
            if (found) break;
        }
        // Example: originals {a: x} and places destination then trash; a file destination/a
        // holding x keeps a off the list, while one holding other bytes does not count.
        if (!found) lost << it.key();
    }
    return lost;
}

QStringList copyTemporariesIn(const QString& folder) {
    QStringList found;
    // Hidden entries and folders are included, sorted by name, so the result can be compared as a
    // list.
    for (const QString& name :
         QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name))
        if (isCopyTemporaryName(name)) found << name;
    return found;
}

}  // namespace qzn::test::matrix
