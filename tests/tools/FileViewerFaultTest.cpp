/*
 * Drives the file viewer's load of Bach.SPG through a file system that fails one chosen call, and
 * checks what the user sees, which message boxes come and whether the process still holds the
 * file. The fixture puts a FaultyFileSystem in place of the command's file system after the base
 * set-up, so every load goes through it. Each case arms the next call of one operation to fail,
 * queues the answers the load's boxes will need, and opens the viewer through File > Open.
 */
#include <cerrno>

#include "support/FaultyFileSystem.h"
#include "tools/FileViewerFixture.h"

namespace qzn::test {
namespace {

using Op = FaultyFileSystem::Op;

// The viewer's read of the file on a file system that fails one call.
class FileViewerFault : public FileViewerWindow {
protected:
    // Its call counts go on across every case of a test, so each case arms its failure relative to
    // the calls made so far.
    FaultyFileSystem faulty;

    void SetUp() override {
        FileViewerWindow::SetUp();
        // This must come after the base SetUp, because command() reaches the command through the
        // window that set-up builds; from here on every load goes through the faulty file system.
        command().services.fileSystem = &faulty;
    }
    // Selects Bach.SPG in the computer list and opens it, waits for the load to end, and gives
    // whether the viewer showed.
    bool openBach(const std::function<void(frmFileViewer&)>& whileShown) {
        return withLoadedViewer(
            [&] {
                clickEntry(w->flbDocs, "Bach.SPG");
                w->mnuFileOpen->trigger();
            },
            whileShown);
    }
};

TEST_F(FileViewerFault, EachFailingCallIsReportedOnceAndNeverLeavesTheFileOpen) {
    struct Case {
        Op op;
        int errnoValue;
        const char* reason;
    };
    const Case cases[] = {
        {Op::Open, EACCES, "Permission denied"},
        {Op::Open, ENOENT, "File not found"},
        {Op::Fstat, EIO, "Device I/O error"},
        {Op::Read, EIO, "Device I/O error"},
    };
    for (const Case& c : cases) {
        // Each fault is tried twice: ignored, which leaves an empty viewer, and retried, when the
        // next call succeeds because only one call was armed, so the whole file loads.
        for (const int answer : {MsgAnswerCode::Ignore, MsgAnswerCode::Retry}) {
            const bool retry = answer == MsgAnswerCode::Retry;
            SCOPED_TRACE(FaultyFileSystem::name(c.op).toStdString() + " " + c.reason +
                         (retry ? " retry" : " ignore"));
            // Counts carry over from earlier cases, so calls(op) + 1 arms the very next call of
            // that kind rather than the first one ever made.
            faulty.failNth(c.op, faulty.calls(c.op) + 1, c.errnoValue);
            tp.messageBox.answer(answer);
            // A retry that succeeds ends with the bytes-read box, which needs its own answer after
            // the one for the error box.
            if (retry) tp.messageBox.answer(Ok);
            EXPECT_TRUE(openBach([&](frmFileViewer& v) {
                // This is checked in both branches: neither an ignored failure nor a retried one
                // leaves the process holding the file.
                EXPECT_FALSE(processHolds(computer + "/Bach.SPG"));
                if (retry) {
                    EXPECT_EQ(v.txtDisplay->codes(),
                              viewer::renderView(bachBytes, viewer::ViewMode::ModAscii));
                    EXPECT_TRUE(v.Timer1->isActive());
                } else {
                    EXPECT_EQ(v.txtDisplay->length(), 0);
                    EXPECT_EQ(v.panelText(1), QString("Cannot open file: ") + c.reason);
                    EXPECT_FALSE(v.Timer1->isActive());
                }
            }));
            const QStringList boxes = takeBoxes();
            // There is exactly one error box per failure, plus the bytes-read box only when the
            // retry loaded the file.
            ASSERT_EQ(boxes.size(), retry ? 2 : 1);
            EXPECT_TRUE(boxes[0].contains(c.reason)) << boxes[0].toStdString();
            if (retry) {
                EXPECT_EQ(boxes[1], bytesReadBox(bachBytes.size()));
            }
        }
    }
}

TEST_F(FileViewerFault, AbortEndsTheProgramOrInDebugModeOnlyTheLoad) {
    // In shipped mode Abort ends the program's process, seen as tp.process.ended; in debug mode
    // only the load stops, and the error shows in panel 1.
    for (const bool debug : {true, false}) {
        SCOPED_TRACE(debug ? "debug mode" : "shipped");
        cm->DebugMode = debug;
        faulty.failNth(Op::Open, faulty.calls(Op::Open) + 1, EIO);
        tp.messageBox.answer(MsgAnswerCode::Abort);
        EXPECT_TRUE(withViewer(
            [&] {
                clickEntry(w->flbDocs, "Bach.SPG");
                w->mnuFileOpen->trigger();
            },
            [&](frmFileViewer& v) {
                ASSERT_TRUE(
                    QTest::qWaitFor([&] { return tp.process.ended || loadEnded(v); }, 30000));
                if (debug) {
                    EXPECT_EQ(v.panelText(1), "Cannot open file: Device I/O error");
                }
                EXPECT_EQ(v.txtDisplay->length(), 0);
                EXPECT_FALSE(v.Timer1->isActive());
                EXPECT_FALSE(v.ViewerBusy());
                EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
            }));
        EXPECT_EQ(tp.process.ended, !debug);
        EXPECT_EQ(takeBoxes().size(), 1);  // the error box, no "bytes read"
        // In both modes the viewer is no longer open at the end.
        EXPECT_FALSE(cm->FileViewerOpen);
    }
}

}  // namespace
}  // namespace qzn::test
