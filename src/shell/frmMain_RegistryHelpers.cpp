/*
 * Wraps registry writes and reads, the running of an outside command and a file comparison as
 * routines of the main window. Each method runs its work as steps inside runRoutine, all but
 * CompareFiles with the AlwaysTrappedQuiet kind. The two registry methods reach the registry
 * through cm_.platform() and leave their last status in RegApiResult for the caller to test.
 * regCreate_Key_Value uses readsAsNumber to choose between a DWORD and a text value. CompareFiles
 * uses listedFile so that both files are read under the names the listing gives them.
 */
#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <cstring>

#include "platform/desktop/Environment.h"
#include "platform/files/core/SafeFileOps.h"
#include "platform/files/core/WinListing.h"
#include "platform/registry/Registry.h"
#include "platform/text/core/Cp1252.h"
#include "platform/text/core/Rounding.h"
#include "platform/text/core/TextUtil.h"
#include "shell/Routine.h"
#include "shell/frmMain.h"

namespace qzn {

namespace {

// Win32 ERROR_MORE_DATA: the value grew past the buffer sized for it.
constexpr long kMoreData = 234;
// How long one wait for a started command lasts before window events are pumped again.
constexpr int kCommandPollMs = 20;

// A text "reads as a number" as a decimal number with optional sign, fraction and
// exponent, blanks around it allowed; a version text with two points does not.
bool readsAsNumber(const QString& data, double& number) {
    // Built once and reused. Accepted: " 42 ", "-3.5", "1.", ".5" and "+2e3". Rejected: "1.2.3"
    // and any text with tabs, since only spaces may surround the number.
    static const QRegularExpression numeric(
        QStringLiteral("^ *[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)? *$"));
    if (!numeric.match(data).hasMatch()) return false;
    // The pattern allows leading and trailing spaces, so they are trimmed before the conversion.
    number = data.trimmed().toDouble();
    return true;
}

// The path of the plain file a listing finds for `path` under its real entry name, or
// an empty text when the listing finds none.
QString listedFile(const QString& path) {
    // An empty listing means no plain file matches, so the caller treats the file as absent.
    const QStringList names = listMatching(path, ListKind::PlainFiles);
    if (names.isEmpty()) return QString();
    const QString pattern = path.mid(path.lastIndexOf(u'/') + 1);
    // With a wildcard the pattern itself is kept, because no single listed name stands for it.
    if (pattern.contains(u'*') || pattern.contains(u'?')) return path;
    // Example: "/docs/readme.TXT", listed as "README.txt", gives "/docs/README.txt". With no '/'
    // in the path, the listed name alone is returned.
    return path.left(path.lastIndexOf(u'/') + 1) + names.first();
}

}  // namespace

// Creates the key and stores the data as a DWORD when it reads as a number, and as text otherwise.
// RegApiResult holds the outcome for the caller.
void frmMain::regCreate_Key_Value(std::uint32_t lngRootKey, const QString& strRegKeyPath,
                                  const QString& strRegSubKey, const QString& varRegData) {
    runRoutine(
        cm_, QStringLiteral("frmMain.regCreate_Key_Value"),
        [&](Routine& r) {
            Registry& registry = *cm_.platform().registry;
            const auto root = static_cast<RegRoot>(lngRootKey);
            bool isDword = false;
            double number = 0;
            bool keyOpen = false;
            // Example: " 42 " becomes DWORD 42, while "1.2.3" stays text.
            r.step(QString(), [&] { isDword = readsAsNumber(varRegData, number); });
            r.step(QString(), [&] {
                // keyOpen gates the write below, so a key that could not be created is never
                // written.
                RegApiResult = static_cast<std::int32_t>(registry.createKey(root, strRegKeyPath));
                keyOpen = RegApiResult == RegResult::Success;
            });
            r.step(QString(), [&] {
                if (!keyOpen) {
                    // Reported as an invalid handle rather than as the createKey failure code.
                    RegApiResult = RegResult::InvalidHandle;
                    return;
                }
                // A number is rounded to a 32-bit int, then stored as the unsigned DWORD bit
                // pattern, so -1 is stored as 0xFFFFFFFF.
                const RegValue value =
                    isDword ? RegValue::dword(static_cast<std::uint32_t>(roundToInt32(number)))
                            : RegValue::text(trimmedSpaces(varRegData));
                RegApiResult = static_cast<std::int32_t>(
                    registry.setValue(root, strRegKeyPath, strRegSubKey, value));
            });
            // Whenever the key opened, RegApiResult ends as Success, whatever setValue returned.
            r.step(QString(),
                   [&] { RegApiResult = keyOpen ? RegResult::Success : RegResult::InvalidHandle; });
        },
        Routine::Kind::AlwaysTrappedQuiet);
}

// Returns the value as text: REG_SZ data decoded as Windows-1252 up to its first NUL, a DWORD as a
// signed decimal, and an empty text for a missing key, an unreadable value or any other type.
QString frmMain::regQuery_A_Key(std::uint32_t lngRootKey, const QString& strRegKeyPath,
                                const QString& strRegSubKey) {
    QString result;
    runRoutine(
        cm_, QStringLiteral("frmMain.regQuery_A_Key"),
        [&](Routine& r) {
            Registry& registry = *cm_.platform().registry;
            const auto root = static_cast<RegRoot>(lngRootKey);
            bool keyOpen = false;
            qsizetype size = 0;
            RegType type = RegType::None;
            // Each step is labelled with a numbered task name, which a trapped failure names.
            auto task = [](int n) { return QStringLiteral("Subroutine #%1").arg(n); };

            r.step(task(1), [&] {
                keyOpen = false;
                size = 0;
            });
            r.step(task(2), [&] {
                keyOpen = registry.keyExists(root, strRegKeyPath);
                RegApiResult = keyOpen ? RegResult::Success : RegResult::NotFound;
            });
            // A missing key ends the routine with an empty result and InvalidHandle in
            // RegApiResult.
            if (!keyOpen) {
                r.step(task(3), [&] { result.clear(); });
                r.step(task(4), [&] { RegApiResult = RegResult::InvalidHandle; });
                return;
            }
            // The first read only learns the type and size. A failed read leaves type None, so the
            // flow falls through to the empty result.
            r.step(task(5), [&] {
                RegValue probe;
                RegApiResult = static_cast<std::int32_t>(
                    registry.queryValue(root, strRegKeyPath, strRegSubKey, probe));
                if (RegApiResult != RegResult::Success) return;
                type = probe.type;
                size = probe.data.size();
            });

            // The value is read a second time into a buffer sized by the first read.
            auto readInto = [&](char* buffer, qsizetype capacity) {
                RegValue stored;
                long rc = registry.queryValue(root, strRegKeyPath, strRegSubKey, stored);
                // Data that grew since the first read would overflow the buffer, so it is refused
                // with kMoreData and nothing is copied.
                if (rc == RegResult::Success && stored.data.size() > capacity) rc = kMoreData;
                if (rc == RegResult::Success)
                    std::memcpy(buffer, stored.data.constData(), stored.data.size());
                RegApiResult = static_cast<std::int32_t>(rc);
            };

            if (type == RegType::Sz) {
                QByteArray buffer;
                r.step(task(8), [&] { buffer = QByteArray(size, ' '); });
                r.step(task(9), [&] { readInto(buffer.data(), buffer.size()); });
                if (RegApiResult != RegResult::Success) {
                    r.step(task(10), [&] { result.clear(); });
                } else if (const qsizetype nul = buffer.indexOf('\0'); nul >= 0) {
                    r.step(task(11), [&] { result = cp1252::decode(buffer.left(nul)); });
                } else {
                    r.step(task(12), [&] { result = cp1252::decode(buffer); });
                }
            } else if (type == RegType::Dword) {
                // A DWORD is read into exactly four bytes, so longer data fails with kMoreData.
                char number[4] = {};
                r.step(task(13), [&] { readInto(number, sizeof number); });
                if (RegApiResult != RegResult::Success) {
                    r.step(task(14), [&] { result.clear(); });
                } else {
                    r.step(task(15), [&] {
                        RegValue dword;
                        dword.data = QByteArray(number, sizeof number);
                        // The cast to int32 makes 0xFFFFFFFF come out as "-1", which matches how
                        // regCreate_Key_Value stores negative numbers.
                        result = QString::number(static_cast<std::int32_t>(dword.dwordValue()));
                    });
                }
            } else {
                r.step(task(16), [&] { result.clear(); });
            }
            // RegApiResult ends as Success for every open key, even when the result was cleared.
            r.step(task(17), [&] { RegApiResult = RegResult::Success; });
        },
        Routine::Kind::AlwaysTrappedQuiet);
    return result;
}

// Runs the command line and waits for it to end, keeping window events flowing meanwhile. Nothing
// is returned, and failures stay inside the routine.
void frmMain::ExecCmd(const QString& cmdline) {
    runRoutine(
        cm_, QStringLiteral("frmMain.ExecCmd"),
        [&](Routine& r) {
            r.step(QString(), [&] {
                // The command line comes from outside: it is split into arguments and run
                // directly, so nothing in it is ever read by a shell.
                QStringList arguments = QProcess::splitCommand(cmdline);
                // An empty or blank command line runs nothing.
                if (arguments.isEmpty()) return;
                QProcess process;
                process.setProgram(arguments.takeFirst());
                process.setArguments(arguments);
                // The child's output goes straight to this process's own output and error streams.
                process.setProcessChannelMode(QProcess::ForwardedChannels);
                // The child gets end of input at once, so it can never stall waiting for typed
                // input.
                process.setStandardInputFile(QProcess::nullDevice());
                const QString current = cm_.platform().environment->currentFolder();
                // The child starts in the program's current folder when one is known, and
                // otherwise in QProcess's default.
                if (!current.isEmpty()) process.setWorkingDirectory(current);
                process.start();
                // A program that cannot be started ends the method without waiting.
                if (!process.waitForStarted()) return;
                while (process.state() != QProcess::NotRunning) {
                    // Events are pumped every kCommandPollMs (20 ms) while the child runs, so the
                    // window keeps drawing until the child exits.
                    if (process.waitForFinished(kCommandPollMs)) break;
                    QCoreApplication::processEvents();
                }
            });
        },
        Routine::Kind::AlwaysTrappedQuiet);
}

// True when both files exist. With StringentCheck, it is true only when File2 also starts with all
// of File1's bytes.
bool frmMain::CompareFiles(const QString& File1, const QString& File2, bool StringentCheck) {
    bool result = false;
    runRoutine(cm_, QStringLiteral("frmMain.CompareFiles"), [&](Routine& r) {
        QString first;
        QString second;
        r.step(QString(), [&] {
            first = listedFile(File1);
            second = listedFile(File2);
        });
        // A file that cannot be found makes the result false, with or without a stringent check.
        if (first.isEmpty() || second.isEmpty()) return;
        // Without a stringent check, existence alone counts as equal.
        if (!StringentCheck) {
            result = true;
            return;
        }
        QByteArray bytes1;
        QByteArray bytes2;
        // A read that was skipped after a failure never counts as equal content.
        const bool read1 =
            r.step(QString(), [&] { bytes1 = readWholeFile(first, *cm_.platform().files); });
        // Bytes of File2 past File1's length take no part in the result.
        const bool read2 = r.step(QString(), [&] {
            // Only as many bytes as File1 holds are read from File2.
            bytes2 = readFileStart(second, bytes1.size(), *cm_.platform().files);
        });
        if (!read1 || !read2) return;
        // Over the length of File1; a File2 that ends early differs where its bytes run out.
        r.step(QString(), [&] {
            // Example: File1 "abc" with File2 "abcd" is equal; with File2 "ab" it is not. Two
            // empty files compare equal.
            result = bytes2.size() >= bytes1.size() &&
                     std::memcmp(bytes1.constData(), bytes2.constData(), bytes1.size()) == 0;
        });
    });
    return result;
}

}  // namespace qzn
