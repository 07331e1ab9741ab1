/*
 * Tests the organ file helpers and the main window routines built on them. First lines are built
 * as header bytes plus a padded stored name. The tests check where readers find the magic word,
 * name and version, and how each series letter fixes record layout. They also check how
 * CalcAddress turns series, kind and slot into a 1-based byte position, and how read failures
 * become run-time error numbers shown in a message box that names the routine and task.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "platform/desktop/MessageBox.h"
#include "platform/files/core/FileSystem.h"
#include "platform/text/core/RuntimeError.h"
#include "shell/CodeModule.h"
#include "shell/frmMain.h"
#include "support/ErrorNumber.h"
#include "support/TestPlatform.h"
#include "support/Unprivileged.h"
#include "thumbdrive/core/OrganFile.h"

namespace qzn::test {
namespace {

using namespace organfile;

// Called only with S, A and E, the letters for which seriesOf returns a series.
Series series(char letter) { return *seriesOf(QString(QLatin1Char(letter))); }

// A first line as the organ writes it: header, then the stored name padded to 16.
QByteArray organLine(char letter, const QByteArray& name) {
    // leftJustified pads with spaces but never cuts, so a name longer than 16 stays whole and the
    // readers must cut it themselves.
    return headerBytes(series(letter)) + name.leftJustified(kStoredNameLength, ' ');
}

// ---- Header and series ------------------------------------------------------------------

TEST(OrganFileHeader, LaysOutMagicVersionAndStoredNameWhereTheReadersFindThem) {
    const struct {
        char letter;
        const char* version;
    } cases[] = {{'S', "Ver2.0"}, {'A', "Ver3.0"}, {'E', "Ver4.0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letter);
        // The layout is 4 bytes, 12 filler bytes, the 5-byte magic at positions 17 to 21, then the
        // 11 bytes of " SEQ Ver" plus the version: 32 in all, so the stored name starts at 33.
        // kMagicPosition is 1-based, hence the − 1.
        const QByteArray header = headerBytes(series(c.letter));
        ASSERT_EQ(header.size(), kHeaderLength);
        EXPECT_EQ(header.left(4), QByteArray("\x5A\xA5\x16\x5F"));
        EXPECT_EQ(header.mid(4, 12), QByteArray("    S\\      "));
        EXPECT_EQ(header.mid(kMagicPosition - 1, 5), QByteArray(kMagic));
        EXPECT_EQ(header.mid(21), QByteArray(" SEQ ") + c.version);
        EXPECT_EQ(magicPosition(header), 17);
        EXPECT_EQ(kStoredNamePosition, 33);
        const QByteArray line = organLine(c.letter, "NAME");
        EXPECT_EQ(line.mid(kStoredNamePosition - 1, 4), QByteArray("NAME"));
    }
}

TEST(OrganSeries, FixesRecordLengthNumberingAndNameWidth) {
    const struct {
        char letter;
        int recordLength, firstNumber, names, width, digit;
    } cases[] = {{'S', 596, 1, 50, 15, 2}, {'A', 610, 0, 55, 16, 3}, {'E', 624, 0, 55, 16, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letter);
        const Series s = series(c.letter);
        EXPECT_EQ(s.recordLength, c.recordLength);
        EXPECT_EQ(s.firstNumber, c.firstNumber);
        EXPECT_EQ(s.namesPerFile, c.names);
        EXPECT_EQ(s.presetNameWidth, c.width);
        EXPECT_EQ(s.versionDigit, c.digit);
        // The banks' numbers fill exactly the file's table of names.
        EXPECT_EQ(kBankCount * (kLastNumber - s.firstNumber + 1), s.namesPerFile);
    }
    // The lookup is exact. Lower case, two letters, the empty string and L (a letter that appears
    // only as a computer extension) all give no series.
    for (const char* unknown : {"s", "L", "SU", ""}) EXPECT_FALSE(seriesOf(unknown)) << unknown;
}

// On the thumbdrive the letter is the first of the file name, upper-cased, after any folders. On
// the computer it is the extension's first letter, so a dot inside a folder name or a trailing dot
// gives none.
TEST(OrganSeries, LetterComesFromTheNameOnTheThumbdriveAndFromTheExtensionOnTheComputer) {
    const struct {
        const char* name;
        const char* organ;
        const char* computer;
    } cases[] = {
        {"SUPSET0001.LPG", "S", "L"},
        {"apset0002.lpg", "A", "L"},
        {"ESONG0003.EMR", "E", "E"},
        {"/media/u/ORGAN/QUORIN/SUSONG0001.LMR", "S", "L"},
        {"Jazz Organ.spg", "J", "S"},
        {"/home/u/My Docs/Ballad.AMR", "B", "A"},
        {"/home/u/my.docs/NoExtension", "N", ""},
        {"Trailing.", "T", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(seriesLetterOfOrganName(c.name), c.organ) << c.name;
        EXPECT_EQ(seriesLetterOfComputerName(c.name), c.computer) << c.name;
    }
}

TEST(OrganSeries, SlotNamesAreBankLetterAndPlainNumber) {
    // Bank index 0 is A, and the number is not padded.
    EXPECT_EQ(slotName(0, 1), "A1");
    EXPECT_EQ(slotName(2, 0), "C0");
    EXPECT_EQ(slotName(4, 10), "E10");
}

// ---- CalcAddress ------------------------------------------------------------------------

TEST(CalcAddress, GivesThePresetNamePositionForEverySeriesKindAndSlot) {
    // Presets sit at 1027 plus one record per earlier slot. S counts 1 to 10 per bank, so E10 is 4
    // × 10 + 9 = 49 records on; A and E count 0 to 10, so C5 in E is 2 × 11 + 5 = 27. Recordings
    // start at 2220, 2247 or 2275 depending on the series. Slot "0" is the header's stored name at
    // 33.
    const struct {
        const char* series;
        const char* kind;
        const char* slot;
        std::int32_t position;
    } cases[] = {
        // Telling positions.
        {"S", "PRESET", "A1", 1027},
        {"S", "PRESET", "A10", 1027 + 9 * 596},
        {"S", "PRESET", "B1", 1027 + 10 * 596},
        {"S", "PRESET", "E10", 1027 + 49 * 596},
        {"A", "PRESET", "A0", 1027},
        {"A", "PRESET", "B0", 1027 + 11 * 610},
        {"A", "PRESET", "E10", 1027 + 54 * 610},
        {"E", "PRESET", "E10", 1027 + 54 * 624},
        {"S", "RECORDING", "A1", 2220},
        {"A", "RECORDING", "A0", 2247},
        {"E", "RECORDING", "A0", 2275},
        {"S", "PRESET", "0", 33},
        {"A", "RECORDING", "0", 33},
        {"E", "PRESET", "0", 33},
        // Further examples.
        {"E", "RECORDING", "C5", 2275 + 27 * 624},
        {"S", "RECORDING", "E10", 2220 + 49 * 596},
        {"A", "RECORDING", "D3", 2247 + 36 * 610},
        // No range check: the number runs on into the next bank, or before the first name.
        {"A", "PRESET", "A11", 1027 + 11 * 610},
        {"S", "PRESET", "A0", 431},
        {"S", "PRESET", "A", 431},
        // Names that name nothing.
        {"s", "PRESET", "A1", 0},
        {"E", "SONG", "A1", 0},
        {"A", "preset", "A1", 0},
        {"A", "PRESET", "F1", 0},
        {"A", "PRESET", "a1", 0},
        {"L", "PRESET", "A1", 0},
        {"S", "SONG", "", 0},
    };
    TestPlatform tp;
    auto cm = tp.makeCodeModule();
    // In S, A0 gives 1027 − 596 = 431, one record before the first name, and a bare bank letter
    // gives the same. Unknown series, wrong case, unknown kinds or bank letters beyond E give 0.
    for (const auto& c : cases) {
        EXPECT_EQ(cm->CalcAddress(c.series, c.kind, c.slot), c.position)
            << c.series << " " << c.kind << " " << c.slot;
    }
    // With 11 numbers per bank, A11 lands where B0 does: 11 × 610 either way.
    EXPECT_EQ(cm->CalcAddress("A", "PRESET", "A11"), cm->CalcAddress("A", "PRESET", "B0"));
    // Invalid names return 0 without a box, and every routine frame entered has been left.
    EXPECT_TRUE(tp.messageBox.shown().empty());
    EXPECT_EQ(cm->RoutineDepth, 0);
}

TEST(CalcAddress, EmptySlotIsAnInvalidCallReportedInTheErrorBox) {
    TestPlatform tp;
    auto cm = tp.makeCodeModule();
    // Ignore lets CalcAddress go on and return 0 after the box. The box's task line stays empty.
    tp.messageBox.answer(MsgAnswerCode::Ignore);
    EXPECT_EQ(cm->CalcAddress("A", "PRESET", ""), 0);
    ASSERT_EQ(tp.messageBox.shown().size(), 1u);
    const ShownBox& box = tp.messageBox.shown()[0];
    EXPECT_EQ(box.style, 274);
    EXPECT_TRUE(
        box.text.startsWith("Encountered Err#5\rInvalid procedure call or argument\r\r"
                            "Routine: |CodeModule.CalcAddress\r    Task: \r\r"))
        << box.text.toStdString();
    EXPECT_EQ(cm->RoutineDepth, 0);
}

TEST(CalcAddress, PositionBeyond32BitsOverflows) {
    // A99999999 in E needs 1027 + 99999999 × 624, about 62.4 billion, far past 2147483647, so the
    // position reports Overflow rather than a wrapped value.
    EXPECT_EQ(errorNumberOf([] { presetNamePosition("E", "PRESET", "A99999999"); }), Err::Overflow);
}

// ---- CheckName --------------------------------------------------------------------------

TEST(CheckName, ReplacesWhatWindowsForbidsAndLeavesTheRest) {
    // Each of the nine forbidden characters maps to its own Latin-1 letter, and control characters
    // 0 to 31 become _. Everything else, accented letters and the euro sign included, passes
    // through unchanged, so the length is kept.
    const struct {
        QString stored;
        QString safe;
    } cases[] = {
        {"\\", u"\u00D1"_qs},
        {"/", u"\u00D8"_qs},
        {":", u"\u00A8"_qs},
        {"*", u"\u00A4"_qs},
        {"?", u"\u00BF"_qs},
        {"\"", u"\u00BA"_qs},
        {"<", u"\u00AB"_qs},
        {">", u"\u00BB"_qs},
        {"|", u"\u00A6"_qs},
        {"AC/DC: Live?", u"AC\u00D8DC\u00A8 Live\u00BF"_qs},
        {"A\\B|C", u"A\u00D1B\u00A6C"_qs},
        {"a//b", u"a\u00D8\u00D8b"_qs},
        {QString::fromLatin1("Tab\there\x01\x1F", 10), "Tab_here__"},
        {QString(QChar(0)) + "x\n", "_x_"},
        {u"Caf\u00E9 \u20AC 1.0 ~!@#$%&()"_qs, u"Caf\u00E9 \u20AC 1.0 ~!@#$%&()"_qs},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(fileSafeName(c.stored), c.safe) << c.stored.toStdString();
}

// ---- First line -------------------------------------------------------------------------

TEST(FirstLine, GivesStoredNameAndVersionCountedFromTheMagicWord) {
    // When the magic word is at position p, the name is the 16 characters from p + 16, trimmed: 17
    // gives 33, and "magic at 20" starts at 36. Without the magic word the first 16 characters are
    // used, trimmed, and no version is read even if "Ver" appears. The version is the number after
    // "Ver" without trailing zeros, so 2.0 gives 2. Bytes are read as Windows code page letters.
    const struct {
        const char* what;
        QByteArray line;
        QString name;
        QString version;
    } cases[] = {
        {"A header, nine letters padded", organLine('A', "NINELETRS"), "NINELETRS", "3"},
        {"S header", organLine('S', "BOKAT's Preset"), "BOKAT's Preset", "2"},
        {"E header", organLine('E', "Full Sixteen Chr"), "Full Sixteen Chr", "4"},
        {"magic at 20", QByteArray("\x5A\xA5\x16\x5F    S\\         QORIN SEQ Ver2.0Moved Name"),
         "Moved Name", "2"},
        {"line ends right after the header", headerBytes(series('S')), "", "2"},
        {"sixteen spaces", organLine('A', ""), "", "3"},
        {"name longer than 16", organLine('A', "0123456789abcdefXYZ"), "0123456789abcdef", "3"},
        {"version 2.5", QByteArray("xQORIN SEQ Ver2.5 and more text"), "and more text", "2.5"},
        {"version 10", QByteArray("QORIN Ver10."), "", "10"},
        {"plain text", QByteArray("  Some plain text file, longer than sixteen"), "Some plain tex",
         ""},
        {"magic in lower case", QByteArray("qorin SEQ Ver2.0"), "qorin SEQ Ver2.0", ""},
        {"magic but no Ver", QByteArray("12345QORIN SEQ V 2.0 Some Name"), "Some Name", ""},
        {"windows letters", organLine('A', "Caf\xE9 \x80 \x8A"), u"Caf\u00E9 \u20AC \u0160"_qs,
         "3"},
        {"empty line", QByteArray(), "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(storedNameFromLine(c.line), c.name);
        EXPECT_EQ(fileVersionFromLine(c.line), c.version);
    }
}

TEST(FirstLine, VersionThatIsNoNumberIsATypeMismatch) {
    // "Ver" with nothing after it, a comma decimal and nan all raise TypeMismatch, while a line
    // with no "Ver" at all gives an empty version.
    for (const char* line : {"QORIN SEQ Verx.0", "QORIN SEQ Ver", "QORIN Ver1,5", "QORIN Vernan"})
        EXPECT_EQ(errorNumberOf([&] { fileVersionFromLine(line); }), Err::TypeMismatch) << line;
}

class FirstLineFile : public ::testing::Test {
protected:
    QString path(const QString& name) const { return tp.home() + "/" + name; }
    TestPlatform tp;
};

TEST_F(FirstLineFile, EndsAtTheFirstCarriageReturnOnly) {
    // A line holding every byte value except CR shows that none of them ends or alters the line.
    // The 10000-byte line shows the reader continues past a single read.
    QByteArray allButCr;
    for (int b = 0; b < 256; ++b)
        if (b != '\r') allButCr.append(static_cast<char>(b));
    const QByteArray longLine(10000, 'x');
    const struct {
        const char* what;
        QByteArray content;
        QByteArray line;
    } cases[] = {
        {"CR LF", "first\r\nsecond", "first"},
        {"CR alone", "first\rsecond\r", "first"},
        {"LF does not end it", "first\nsecond\rthird", "first\nsecond"},
        {"no line end", "only line", "only line"},
        {"empty first line", "\r\nsecond", ""},
        {"every other byte value", allButCr + "\r\n", allButCr},
        {"longer than one read", longLine + "\rtail", longLine},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = writeFile(path("line.bin"), c.content);
        EXPECT_EQ(readFirstLine(file, realFileSystem()), c.line);
    }
}

// Each kind of failure keeps its own run-time number. An empty file has no line to give, and a
// folder is not a file that can be read.
TEST_F(FirstLineFile, FailuresCarryTheRunTimeNumbers) {
    writeFile(path("empty.SPG"), QByteArray());
    QDir().mkpath(path("Folder.SPG"));
    const QString locked = writeFile(path("locked.SPG"), "QORIN");
    // Only owner-write is left, so reading is refused to anyone without root's rights.
    QFile::setPermissions(locked, QFileDevice::WriteOwner);

    EXPECT_EQ(errorNumberOf([&] { readFirstLine(path("empty.SPG"), realFileSystem()); }),
              Err::InputPastEndOfFile);
    EXPECT_EQ(errorNumberOf([&] { readFirstLine(path("missing.SPG"), realFileSystem()); }),
              Err::FileNotFound);
    EXPECT_EQ(errorNumberOf([&] { readFirstLine(path("no folder/x.SPG"), realFileSystem()); }),
              Err::PathNotFound);
    EXPECT_EQ(errorNumberOf([&] { readFirstLine(path("Folder.SPG"), realFileSystem()); }),
              Err::PathFileAccessError);
    // Root reads any file, so the refusal is asked of an unprivileged user.
    handToUnprivileged(locked);
    runUnprivileged([&] {
        EXPECT_EQ(errorNumberOf([&] { readFirstLine(locked, realFileSystem()); }),
                  Err::PermissionDenied);
    });
}

// ---- The main window's readers in their routine frames --------------------------------

class OrganReaders : public ::testing::Test {
protected:
    QString file(const QString& name, const QByteArray& bytes) {
        return writeFile(tp.home() + "/" + name, bytes);
    }
    const ShownBox& onlyBox() {
        EXPECT_EQ(tp.messageBox.shown().size(), 1u);
        return tp.messageBox.shown().front();
    }
    TestPlatform tp;
    std::unique_ptr<CodeModule> cm = tp.makeCodeModule();
    frmMain form{*cm};
};

TEST_F(OrganReaders, ReadStoredNameAndVersionOfAnOrganFile) {
    // Bytes after the CR LF never reach the name or the version.
    const QString path = file("Ballad.APG", organLine('A', "NINELETRS") + "\r\n\x01\x02 rest");
    EXPECT_EQ(form.GetPresetName(path), "NINELETRS");
    EXPECT_EQ(form.GetFileVersion(path), "3");
    // The form's CheckName gives the same replacements as fileSafeName.
    EXPECT_EQ(form.CheckName("AC/DC: Live?"), u"AC\u00D8DC\u00A8 Live\u00BF"_qs);
    EXPECT_TRUE(tp.messageBox.shown().empty());
    EXPECT_EQ(cm->RoutineDepth, 0);
}

// Plain text gives its first 16 characters as the name and an empty version, and neither case
// counts as an error.
TEST_F(OrganReaders, PlainTextGivesItsFirstSixteenCharactersAndNoVersionWithoutABox) {
    const QString path = file("notes.SPG", "A plain text file\r\nsecond line");
    EXPECT_EQ(form.GetPresetName(path), "A plain text fil");
    EXPECT_EQ(form.GetFileVersion(path), "");
    EXPECT_EQ(form.GetFileVersion(file("nover.SPG", "QORIN SEQ without a number")), "");
    EXPECT_TRUE(tp.messageBox.shown().empty());
}

// The read fails before the routine sets a task, so the Task line is empty. The box text is
// compared only up to the program's version line, and after Ignore each reader returns an empty
// string.
TEST_F(OrganReaders, UnreadableFileFailsBeforeTheTaskIsSet) {
    const struct {
        const char* what;
        QString path;
        QString routine;
        const char* error;
    } cases[] = {
        {"empty", file("empty.SPG", ""), "|frmMain.GetPresetName",
         "Encountered Err#62\rInput past end of file\r\r"},
        {"missing", tp.home() + "/missing.EMR", "|frmMain.GetFileVersion",
         "Encountered Err#53\rFile not found\r\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tp.messageBox.clear();
        tp.messageBox.answer(MsgAnswerCode::Ignore);
        // The routine name chooses which reader this case calls.
        const bool name = c.routine.endsWith("GetPresetName");
        EXPECT_EQ(name ? form.GetPresetName(c.path) : form.GetFileVersion(c.path), "");
        const ShownBox& box = onlyBox();
        EXPECT_EQ(box.text.left(box.text.indexOf("QZN Ver")),
                  c.error + QStringLiteral("Routine: ") + c.routine + "\r    Task: \r\r");
        EXPECT_EQ(cm->RoutineDepth, 0);
    }
}

// Here the file reads fine and only the version parse fails, so the box names GetFileVersion as
// its task too, unlike the unreadable-file cases above.
TEST_F(OrganReaders, VersionThatIsNoNumberIsReportedWithItsTask) {
    const QString path = file("odd.SPG", "QORIN SEQ Verx.y Name\r\n");
    tp.messageBox.answer(MsgAnswerCode::Ignore);
    EXPECT_EQ(form.GetFileVersion(path), "");
    EXPECT_TRUE(
        onlyBox().text.contains("Err#13\rType mismatch\r\r"
                                "Routine: |frmMain.GetFileVersion\r    Task: GetFileVersion\r\r"));
}

TEST_F(OrganReaders, RetryReadsTheFileAgain) {
    const QString path = tp.home() + "/late.SPG";
    // The box's answer writes the file before asking for Retry, so the second attempt reads what
    // was just written. One shown box means the retry ended the error.
    tp.messageBox.answer([&] {
        writeFile(path, organLine('S', "Arrived") + "\r\n");
        return MsgAnswerCode::Retry;
    });
    EXPECT_EQ(form.GetPresetName(path), "Arrived");
    EXPECT_EQ(tp.messageBox.shown().size(), 1u);
}

}  // namespace
}  // namespace qzn::test
