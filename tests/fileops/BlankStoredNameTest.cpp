#include "fileops/RestoreFixture.h"

namespace qzn::test {
namespace {

// Presets and recordings whose stored name is blank: the organ saved them without a name, or
// the file ends before the name's field.
class BlankStoredName : public RestoreWindow {
protected:
    static QByteArray allSpaces(const char* series) { return organBytes(series, "     "); }
    static QByteArray tooShort(const char* series) {
        return organfile::headerBytes(*organfile::seriesOf(QLatin1String(series)));
    }

    void unplugAndForget(QChar l) {
        drives.unplug(l);
        for (const QString& name : namesIn(documents()).filter("ORGAN1"))
            QDir(documents() + "/" + name).removeRecursively();
        QDir(tp.home() + "/stick").removeRecursively();
        tp.messageBox.clear();
    }
};

TEST_F(BlankStoredName, AddAllThenRestoreBringsTheFileBack) {
    const struct {
        const char* series;
        const char* onStick;
        const char* inBackup;
    } forms[] = {
        {"S", "SUPSET01.LPG", "_.SPG"}, {"A", "APSET001.LPG", "_.APG"},
        {"E", "EPSET001.EPG", "_.EPG"}, {"S", "SUSONG01.LMR", "_.SMR"},
        {"A", "ASONG001.LMR", "_.AMR"}, {"E", "ESONG001.EMR", "_.EMR"},
    };
    for (const auto blank : {&BlankStoredName::allSpaces, &BlankStoredName::tooShort}) {
        for (const auto& f : forms) {
            SCOPED_TRACE(testing::Message()
                         << f.onStick
                         << (blank == &BlankStoredName::tooShort ? " too short" : " all spaces"));
            const QMap<QString, QByteArray> onStick = {{f.onStick, blank(f.series)}};
            QChar l = plugStick(onStick);
            clickRow(2);
            EXPECT_EQ(namesIn(backupFolder()), QStringList{f.inBackup});
            // The stick again: the scan shows its backup.
            drives.unplug(l);
            l = drives.plug(drive(QFileInfo(organFolder).path()));
            EXPECT_EQ(entries(w->flbDocs), QStringList{f.inBackup});

            tp.messageBox.answer(Yes);
            clickRow(kRestoreButton);
            EXPECT_EQ(stateOf(organFolder), onStick);
            EXPECT_TRUE(tp.messageBox.scriptUsedUp());
            unplugAndForget(l);
        }
    }
}

// Add ALL, Update and the preset pool give a blank stored name the same visible stand-in, each
// in its own form.
TEST_F(BlankStoredName, EveryCommandGivesTheSameVisibleName) {
    plugStick({{"SUPSET01.LPG", allSpaces("S")}, {"SUPSET02.LPG", tooShort("S")}});
    tp.messageBox.answer(Ok);  // the duplicate
    clickRow(2);
    EXPECT_EQ(namesIn(backupFolder()), (QStringList{"_ (1).SPG", "_.SPG"}));
    tp.messageBox.clear();
    tp.messageBox.answer(Yes);
    clickRow(0);
    EXPECT_EQ(namesIn(backupFolder()), (QStringList{"__#01.SPG", "__#02.SPG"}));
    tp.messageBox.clear();
    tp.messageBox.answer(Ok);
    clickRow(3);
    EXPECT_EQ(namesIn(presetPool()), (QStringList{"_.SPG", "__#1.SPG"}));
}

}  // namespace
}  // namespace qzn::test
