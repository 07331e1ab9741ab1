#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <functional>

#include "fileops/CopyFixture.h"
#include "fileops/core/RetiredNames.h"
#include "support/FaultyFileSystem.h"

namespace qzn::test {
namespace {

using organnames::convertedName;
using organnames::RetiredName;
using organnames::splitRetiredName;

struct SplitCase {
    const char* name;
    const char* given;
    bool retired;
    const char* base;
    const char* ending;
};

// Only the retired form is converted, cut at the last "_#" before the ending.
TEST(RetiredNames, SplitsOnlyTheRetiredFormAtItsLastMark) {
    const SplitCase cases[] = {
        {"Preset", "Preset Name_#123.EPG", true, "Preset Name", ".EPG"},
        {"CaseKept", "strings_#5.spg", true, "strings", ".spg"},
        {"AnyExtension", "Notes_#2.txt", true, "Notes", ".txt"},
        {"MarkInStoredName", "Bass_#Low_#3.SPG", true, "Bass_#Low", ".SPG"},
        {"EmptyBase", "_#12.SPG", false, "", ""},
        {"NoEnding", "abc_#12", false, "", ""},
        {"LongEnding", "Clip_#4.mpeg", false, "", ""},
        {"NoDigits", "Take_#.SPG", false, "", ""},
        {"LettersAfterMark", "Take_#x2.SPG", false, "", ""},
        {"NoMark", "Preset Name.EPG", false, "", ""},
        {"DigitsNotAfterMark", "Bass_#3 Low.SPG", false, "", ""},
    };
    for (const SplitCase& c : cases) {
        const std::optional<RetiredName> parts = splitRetiredName(QString::fromUtf8(c.given));
        ASSERT_EQ(parts.has_value(), c.retired) << c.name;
        if (!parts) continue;
        EXPECT_EQ(parts->base, QString::fromUtf8(c.base)) << c.name;
        EXPECT_EQ(parts->ending, QString::fromUtf8(c.ending)) << c.name;
    }
    const RetiredName strings{"Strings", ".SPG"};
    EXPECT_EQ(convertedName(strings, 0), "Strings.SPG");
    EXPECT_EQ(convertedName(strings, 2), "Strings (2).SPG");
}

class Convert : public CopyWindow {
protected:
    QString folder;

    // A folder of old files below the documents folder, shown in the computer list: the
    // command is offered for any folder but the documents folder itself.
    void showOldFolder(const QStringList& names) {
        folder = cm->DocumentsFolder + "/Old";
        for (const QString& name : names) writeFile(folder + "/" + name, "x");
        w->dirDocs->setPath(folder);
        w->flbDocs->Refresh();
        ASSERT_TRUE(w->mnuFileConvert->isEnabled());
    }
    void convertByKey() {
        w->flbDocs->setFocus();
        QTest::keyClick(w->flbDocs, Qt::Key_T, Qt::ControlModifier);
    }
    QString question() const {
        return "This process will convert ALL Presetname files from the old format of...\r\r"
               "\"Preset Name_#123.EPG\"\r TO\r\"Preset Name.EPG\"\r\rin the \"" +
               folder + "\" folder.\r\rDo you want to continue?";
    }
};

TEST_F(Convert, CtrlTAsksThenRenamesTheRetiredNamesAndCountsTheClashes) {
    showOldFolder({"Strings_#5.SPG", "Strings_#9.SPG", "preset name.epg", "Preset Name_#123.EPG",
                   "Notes_#2.txt", "abc_#12", "Bass_#Low_#3.SPG"});
    writeFile(folder + "/Strings_#5.SPG", "five");
    writeFile(folder + "/Strings_#9.SPG", "nine");
    tp.messageBox.answerAll({MsgAnswerCode::Yes, MsgAnswerCode::Ok});

    convertByKey();

    ASSERT_EQ(tp.messageBox.shown().size(), 2u);
    const ShownBox& asked = tp.messageBox.shown()[0];
    EXPECT_EQ(asked.title, "CONVERT FILENAMES");
    EXPECT_EQ(asked.style, MsgStyleCode::YesNo | MsgStyleCode::Information);
    EXPECT_EQ(asked.text, question());
    EXPECT_EQ(cm->MsgAnswer, 0);  // the answer is not kept
    const ShownBox& told = tp.messageBox.shown()[1];
    EXPECT_EQ(told.text, "There are 2 copies of files.");
    EXPECT_EQ(told.style, MsgStyleCode::OkOnly);

    EXPECT_EQ(namesIn(folder),
              QStringList({"Bass_#Low.SPG", "Notes.txt", "Preset Name (1).EPG", "Strings (1).SPG",
                           "Strings.SPG", "abc_#12", "preset name.epg"}));
    EXPECT_EQ(readFile(folder + "/Strings.SPG"), "five");
    EXPECT_EQ(readFile(folder + "/Strings (1).SPG"), "nine");
    EXPECT_EQ(rowOf(w->flbDocs, "Strings_#5.SPG"), -1);  // the list was read again
    EXPECT_GE(rowOf(w->flbDocs, "Strings.SPG"), 0);
    EXPECT_FALSE(cm->busy());
}

TEST_F(Convert, NoChangesNothingAndNoneToConvertSaysNothing) {
    showOldFolder({"Strings_#5.SPG", "Organ.SPG"});
    tp.messageBox.answer(MsgAnswerCode::No);
    w->mnuFileConvert->trigger();
    EXPECT_EQ(namesIn(folder), QStringList({"Organ.SPG", "Strings_#5.SPG"}));
    EXPECT_EQ(tp.messageBox.shown().size(), 1u);

    // Converting without a clash shows the question only.
    tp.messageBox.clear();
    tp.messageBox.answer(MsgAnswerCode::Yes);
    w->mnuFileConvert->trigger();
    EXPECT_EQ(namesIn(folder), QStringList({"Organ.SPG", "Strings.SPG"}));
    EXPECT_EQ(tp.messageBox.shown().size(), 1u);
}

TEST_F(Convert, OnlyTheListedEntriesAreConverted) {
    showOldFolder({"Strings_#5.SPG"});
    // Written after the list was read: the command works on what the user saw.
    writeFile(folder + "/Late_#1.SPG", "late");
    tp.messageBox.answer(MsgAnswerCode::Yes);
    w->mnuFileConvert->trigger();
    EXPECT_EQ(namesIn(folder), QStringList({"Late_#1.SPG", "Strings.SPG"}));
}

// An entry of any kind takes its name, in any letter case: the conversion passes on to the
// next " (k)" and counts it, where a Retry of the taken name could never succeed.
TEST_F(Convert, EveryKindOfEntryTakesItsName) {
    struct TakenCase {
        const char* name;
        std::function<void(const QString& path)> make;
        const char* taker;
    };
    const TakenCase cases[] = {
        {"Folder", [](const QString& p) { QDir().mkpath(p); }, "Lead.SPG"},
        {"FolderInOtherCase", [](const QString& p) { QDir().mkpath(p); }, "lead.spg"},
        {"DanglingLink",
         [](const QString& p) { ASSERT_EQ(::symlink("nowhere", QFile::encodeName(p)), 0); },
         "LEAD.SPG"},
        {"Fifo", [](const QString& p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p), 0600), 0); },
         "Lead.SPG"},
    };
    for (const TakenCase& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(cm->DocumentsFolder + "/Old").removeRecursively();
        tp.messageBox.clear();
        showOldFolder({"Lead_#3.SPG"});
        c.make(folder + "/" + c.taker);
        tp.messageBox.answerAll({MsgAnswerCode::Yes, MsgAnswerCode::Ok});
        w->mnuFileConvert->trigger();
        ASSERT_EQ(tp.messageBox.shown().size(), 2u);
        EXPECT_EQ(tp.messageBox.shown()[1].text, "There are 1 copies of files.");
        EXPECT_EQ(readFile(folder + "/Lead (1).SPG"), "x");
        EXPECT_FALSE(QFileInfo::exists(folder + "/Lead_#3.SPG"));
        EXPECT_TRUE(QFileInfo(folder + "/" + c.taker).isSymLink() ||
                    QFileInfo::exists(folder + "/" + c.taker));
        EXPECT_TRUE(tp.messageBox.scriptUsedUp());
    }
}

// A retired name with nothing before its mark would become the bare ending, which the list
// hides: it is left as it is and not counted.
TEST_F(Convert, ANameWithNothingBeforeItsMarkIsLeftAlone) {
    showOldFolder({"_#7.txt", "_#12.SPG", "Pad_#1.SPG"});
    writeFile(folder + "/.SPG", "hidden");
    tp.messageBox.answer(MsgAnswerCode::Yes);
    w->mnuFileConvert->trigger();
    EXPECT_EQ(tp.messageBox.shown().size(), 1u);  // no copies counted
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({".SPG", "Pad.SPG", "_#12.SPG", "_#7.txt"}));
    EXPECT_EQ(readFile(folder + "/.SPG"), "hidden");
    EXPECT_GE(rowOf(w->flbDocs, "_#7.txt"), 0);
}

struct RenameFault {
    const char* name;
    int answer;
    QStringList names;  // afterwards
};

class ConvertFault : public Convert, public ::testing::WithParamInterface<RenameFault> {};

// A rename that fails goes to the error box: Retry converts the entry after all, Ignore goes on
// with the next; no file is ever lost or put over another.
TEST_P(ConvertFault, AFailedRenameIsRetriedOrPassedOver) {
    const RenameFault& c = GetParam();
    FaultyFileSystem fs;
    fs.failNth(FaultyFileSystem::Op::RenameNoReplace, 1, EACCES);
    w->CopyFileSystem = &fs;
    showOldFolder({"A_#1.SPG", "B_#2.SPG"});
    tp.messageBox.answerAll({MsgAnswerCode::Yes, c.answer});

    w->mnuFileConvert->trigger();

    EXPECT_EQ(namesIn(folder), c.names);
    EXPECT_EQ(tp.messageBox.shown().size(), 2u);  // the question and the error box
    EXPECT_TRUE(tp.messageBox.shown()[1].text.contains("Permission denied"));
    EXPECT_FALSE(cm->busy());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ConvertFault,
    ::testing::Values(RenameFault{"Retry", MsgAnswerCode::Retry, {"A.SPG", "B.SPG"}},
                      RenameFault{"Ignore", MsgAnswerCode::Ignore, {"A_#1.SPG", "B.SPG"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qzn::test
