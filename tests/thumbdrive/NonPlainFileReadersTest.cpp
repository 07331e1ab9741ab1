#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFile>
#include <array>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>

#include "platform/desktop/MessageBox.h"
#include "platform/files/core/SafeFileOps.h"
#include "platform/text/core/RuntimeError.h"
#include "shell/frmMain.h"
#include "support/TestPlatform.h"
#include "support/TestTree.h"
#include "thumbdrive/cMP3Info.h"
#include "thumbdrive/core/OrganFile.h"

namespace qzn::test {
namespace {

// Answers every error box with Ignore and keeps the error number it showed.
class IgnoringBox : public MessageBox {
public:
    QStringList errors;

protected:
    int present(const QString& text, int, const QString&) override {
        errors << text.section(u'\r', 0, 0).section(u' ', 1);
        return MsgAnswerCode::Ignore;
    }
};

bool makeSocket(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::strncpy(address.sun_path, native.constData(), sizeof address.sun_path - 1);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

QString outcomeOf(const std::function<QString()>& read) {
    try {
        return read();
    } catch (const RuntimeError& e) {
        return QStringLiteral("Err#%1").arg(e.number());
    }
}

// Runs a read on a thread of its own. A read still running after a wait far beyond any
// real read fails the test, and a writer that opens and closes the FIFO releases it: a
// regression then shows as a failure instead of a suite that never ends.
QString readWithHangGuard(const std::function<QString()>& read, const QString& fifo) {
    auto result = std::async(std::launch::async, [&] { return outcomeOf(read); });
    if (result.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "the reader waits on an entry that is not a plain file";
        const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
    }
    return result.get();
}

class NonPlainFileReaders : public ::testing::Test {
protected:
    NonPlainFileReaders() {
        tp.platform.messageBox = &box;
        cm = tp.makeCodeModule();
        form = std::make_unique<frmMain>(*cm);
    }

    IgnoringBox box;
    TestPlatform tp;
    std::unique_ptr<CodeModule> cm;
    std::unique_ptr<frmMain> form;
};

// Every reader of the user's files meets a FIFO, a socket, a folder and a device under a
// name it would read. None may wait on it; each answers the way it answers an unreadable
// file: its run-time error, or an empty file where it reads what it can.
TEST_F(NonPlainFileReaders, NoReaderWaitsOnWhatIsNotAPlainFile) {
    TestTree tree({{"plain.SPG", "QORIN plain file\r\n"}, {"Folder.SPG/", {}}, {"dst/", {}}});
    ASSERT_EQ(::mkfifo(QFile::encodeName(tree.path("Fifo.SPG")).constData(), 0600), 0);
    ASSERT_TRUE(makeSocket(tree.path("Socket.SPG")));
    tree.snapshot();
    const QString fifo = tree.path("Fifo.SPG");
    const std::array<QString, 4> entries = {fifo, tree.path("Socket.SPG"), tree.path("Folder.SPG"),
                                            QStringLiteral("/dev/null")};
    const char* const kinds[] = {"FIFO", "socket", "folder", "device"};

    using Read = std::function<QString(const QString& path)>;
    const struct {
        const char* reader;
        Read read;
        std::array<const char*, 4> expected;  // for a FIFO, a socket, a folder, a device
    } cases[] = {
        {"organ first line",
         [](const QString& p) {
             return QString::fromLatin1(organfile::readFirstLine(p, realFileSystem()));
         },
         {"Err#75", "Err#75", "Err#75", "Err#75"}},
        {"preset name in its routine",
         [&](const QString& p) {
             const QString name = form->GetPresetName(p);
             return name + box.errors.join(u' ');
         },
         {"Err#75", "Err#75", "Err#75", "Err#75"}},
        {"whole-file reader",
         [](const QString& p) { return QString::fromLatin1(readWholeFile(p, realFileSystem())); },
         {"Err#75", "Err#75", "Err#75", "Err#75"}},
        {"start of a file",
         [](const QString& p) {
             return QString::fromLatin1(readFileStart(p, 16, realFileSystem()));
         },
         {"Err#75", "Err#75", "Err#75", "Err#75"}},
        {"copy source",
         [&](const QString& p) {
             copyFileNoOverwrite(p, tree.path("dst"), QStringLiteral("copy.SPG"), realFileSystem());
             return QStringLiteral("copied");
         },
         {"Err#75", "Err#75", "Err#75", "Err#75"}},
        {"MP3 reader",
         [&](const QString& p) {
             cMP3Info info(*cm);
             info.setFileName(p);
             return box.errors.isEmpty() ? QStringLiteral("%1 bytes, valid %2")
                                               .arg(info.FileSize())
                                               .arg(info.ValidMP3())
                                         : box.errors.join(u' ');
         },
         {"0 bytes, valid 0", "0 bytes, valid 0", "Err#53", "0 bytes, valid 0"}},
        {"file comparison",
         [&](const QString& p) {
             const bool same = form->CompareFiles(p, tree.path("plain.SPG"), true) ||
                               form->CompareFiles(tree.path("plain.SPG"), p, true);
             return QStringLiteral("same %1").arg(same) + box.errors.join(u' ');
         },
         {"same 0", "same 0", "same 0", "same 0"}},
    };
    for (const auto& c : cases) {
        for (size_t k = 0; k < entries.size(); ++k) {
            SCOPED_TRACE(std::string(c.reader) + " on a " + kinds[k]);
            box.errors.clear();
            const QString& entry = entries[k];
            EXPECT_EQ(readWithHangGuard([&] { return c.read(entry); }, fifo),
                      QString::fromLatin1(c.expected[k]));
        }
    }
    tree.expectUnchangedExcept();
    EXPECT_EQ(cm->RoutineDepth, 0);
}

}  // namespace
}  // namespace qzn::test
