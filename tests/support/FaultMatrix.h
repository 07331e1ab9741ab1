#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "support/FaultyFileSystem.h"

// What the fault-matrix tests share: the answers given to the error box in each mode of the
// program, a file system that fails one call of one chosen file's copy, and the look at
// where every original file ended.
namespace qzn::test::matrix {

// Abort only leaves the routine in debug mode; the shipped program ends at once, and what is
// on the disk while the error box is open is all that is left.
enum class Mode { Debug, Shipped };

// The button pressed in the error box, in one mode of the program.
struct Answering {
    int answer;  // MsgAnswerCode::Retry, Ignore or Abort
    Mode mode;

    bool debug() const { return mode == Mode::Debug; }
    // True for Abort in the shipped program: the process ends in the box.
    bool endsProgram() const;
    // "Retry_Debug", "Abort_Shipped", ...: the tail of a case's name.
    std::string name() const;
};

// Retry, Ignore and Abort, each in debug mode and then in the shipped one.
const std::vector<Answering>& everyAnswering();

// The calls of one file's copy that `ArmedFileSystem` fails.
enum class CopyCall {
    None,
    SourceOpen,       // the open of the file for reading
    TemporaryCreate,  // the first creation of a file once the source is open
    Write,            // the first write once the source is open
    WriteOut,         // the first write-out of a file system once the source is open
    Placement,        // the no-replace rename to `finalName`
    Removal,          // the removal of the source itself (after it was copied)
};

// A FaultyFileSystem that fails the call `call` once, within the copy of one chosen file.
// The file is told by the end of its source's path (`sourceSuffix`, a path opened without
// O_CREAT); the faults that follow its open are armed at its `armAtOpen`-th open, so each
// lands on the file's own calls. A test's own overrides fail further calls through `failOwn`.
class ArmedFileSystem : public FaultyFileSystem {
public:
    QByteArray sourceSuffix;
    QByteArray finalName;
    CopyCall call = CopyCall::None;
    // Which open of the source arms the faults: a file read once by a check before its copy
    // is copied at its second open.
    int armAtOpen = 1;
    // Runs at the first open of the chosen source, before `call` is armed: 0 lets the open go
    // on, an errno value fails it without counting it as a planned failure (a stick pulled).
    std::function<int()> atSourceOpen;

    // Every planned failure that has happened: the ones of failNth and of failOwn.
    int failuresDone() const { return nthFailuresDone() + ownFailures_; }
    int ownFailures() const { return ownFailures_; }
    // The next call of kind `op` fails with `errnoValue`.
    void failNext(Op op, int errnoValue = EIO) { failNth(op, calls(op) + 1, errnoValue); }

    int openAt(int folder, const char* path, int flags, mode_t mode) override;
    int renameNoReplace(int fromFolder, const char* from, int toFolder, const char* to) override;
    int unlinkAt(int folder, const char* path, int flags) override;

protected:
    // Fails the current call as a planned failure: sets errno and gives -1.
    int failOwn(int errnoValue = EIO);

private:
    bool armed_ = false;
    bool createFailed_ = false;
    bool placementFailed_ = false;
    bool removalFailed_ = false;
    int sourceOpens_ = 0;
    int ownFailures_ = 0;
};

// One call a fault matrix fails: its part of the cases' names, and how the matrix's file
// system `Fs` is armed to fail it. `call` is the call of the chosen file's copy that
// `ArmedFileSystem` fails itself; a matrix's own calls plan their faults in `alsoArm`.
template <class Fs = ArmedFileSystem>
struct CallRow {
    CopyCall call = CopyCall::None;
    const char* name = "";
    std::function<void(Fs&)> alsoArm = {};

    void armOn(Fs& fs) const {
        fs.call = call;
        if (alsoArm) alsoArm(fs);
    }
};

// The name each call of a file's copy goes by in every matrix.
const char* callName(CopyCall call);

// The row of the shared call `call`, for a matrix whose file system is `Fs`.
template <class Fs = ArmedFileSystem>
CallRow<Fs> callRow(CopyCall call) {
    return {call, callName(call)};
}

// Where an original file may be after a run: under its own name in `folder`, or, with
// `anyName`, under any name there.
struct AllowedPlace {
    QString folder;
    bool anyName = false;
};

// The names of the `originals` (name to bytes) that no allowed place holds byte-identical:
// the files a run lost or changed. Empty when every one is whole somewhere allowed.
QStringList lostOriginals(const QMap<QString, QByteArray>& originals,
                          const std::vector<AllowedPlace>& places);

// The copy temporaries `folder` holds, by name.
QStringList copyTemporariesIn(const QString& folder);

}  // namespace qzn::test::matrix
