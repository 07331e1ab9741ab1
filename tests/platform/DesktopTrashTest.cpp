#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include "platform/Trash.h"
#include "support/TestPlatform.h"

namespace qzn::test {
namespace {

// The user's data folder, and with it the home trash, in a sandbox for the test's length.
class DesktopTrashTest : public ::testing::Test {
protected:
    QTemporaryDir sandbox;
    QByteArray dataHomeBefore = qgetenv("XDG_DATA_HOME");
    DesktopTrash trash;

    void SetUp() override {
        ASSERT_TRUE(sandbox.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(sandbox.path() + "/data"));
        QDir().mkpath(trashFolder() + "/files");
        QDir().mkpath(trashFolder() + "/info");
    }
    void TearDown() override {
        if (dataHomeBefore.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", dataHomeBefore);
    }
    QString trashFolder() const { return sandbox.path() + "/data/Trash"; }
    QStringList trashed() const {
        return QDir(trashFolder() + "/files").entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }
    QString infoOf(const QString& trashedName) const {
        return QString::fromUtf8(readFile(trashFolder() + "/info/" + trashedName + ".trashinfo"));
    }
};

TEST_F(DesktopTrashTest, AFileGoesIntoTheHomeTrashWithWhereItCameFrom) {
    const struct {
        const char* title;
        QString name;
        QString pathInInfo;  // below the sandbox's "old" folder
    } cases[] = {
        {"plain name", "Jazz.SPG", "/old/Jazz.SPG"},
        {"escaped", "Night 100%.SPG", "/old/Night%20100%25.SPG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const QString path = writeFile(sandbox.path() + "/old/" + c.name, "preset");
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        EXPECT_TRUE(trash.moveToTrash(path));

        EXPECT_FALSE(QFile::exists(path));
        EXPECT_EQ(readFile(trashFolder() + "/files/" + c.name), "preset");
        const QString info = infoOf(c.name);
        const QString sandboxPath =
            QString::fromLatin1(QUrl::toPercentEncoding(sandbox.path(), "/"));
        EXPECT_TRUE(info.startsWith("[Trash Info]\nPath=" + sandboxPath + c.pathInInfo + "\n"))
            << info.toStdString();
        const QRegularExpressionMatch date =
            QRegularExpression("\nDeletionDate=(\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d)\n$")
                .match(info);
        ASSERT_TRUE(date.hasMatch()) << info.toStdString();
        EXPECT_GE(QDateTime::fromString(date.captured(1), Qt::ISODate), before);
    }
}

// A name the trash holds already is never replaced: the second file gets a name of its own.
TEST_F(DesktopTrashTest, ASecondFileOfTheSameNameKeepsTheFirst) {
    EXPECT_TRUE(trash.moveToTrash(writeFile(sandbox.path() + "/a/Jazz.SPG", "first")));
    EXPECT_TRUE(trash.moveToTrash(writeFile(sandbox.path() + "/b/Jazz.SPG", "second")));

    const QStringList names = trashed();
    ASSERT_EQ(names.size(), 2);
    EXPECT_EQ(readFile(trashFolder() + "/files/Jazz.SPG"), "first");
    const QString other = names.value(names.indexOf("Jazz.SPG") == 0 ? 1 : 0);
    EXPECT_EQ(readFile(trashFolder() + "/files/" + other), "second");
    EXPECT_TRUE(infoOf("Jazz.SPG").contains("/a/Jazz.SPG\n"));
    EXPECT_TRUE(infoOf(other).contains("/b/Jazz.SPG\n"));
}

// An information file left without its file (another program's, or a crash's) takes the
// name; the file goes in beside it under another.
TEST_F(DesktopTrashTest, AnInformationFileAloneStillHoldsItsName) {
    writeFile(trashFolder() + "/info/Jazz.SPG.trashinfo", "someone else's");
    EXPECT_TRUE(trash.moveToTrash(writeFile(sandbox.path() + "/old/Jazz.SPG", "preset")));

    EXPECT_EQ(readFile(trashFolder() + "/info/Jazz.SPG.trashinfo"), "someone else's");
    ASSERT_EQ(trashed().size(), 1);
    EXPECT_NE(trashed().front(), "Jazz.SPG");
    EXPECT_EQ(readFile(trashFolder() + "/files/" + trashed().front()), "preset");
}

TEST_F(DesktopTrashTest, AMissingFileIsRefusedWithItsReason) {
    QString reason;
    EXPECT_FALSE(trash.moveToTrash(sandbox.path() + "/old/gone.SPG", &reason));
    EXPECT_EQ(reason, "the file is no longer there");
    EXPECT_TRUE(trashed().isEmpty());
}

}  // namespace
}  // namespace qzn::test
