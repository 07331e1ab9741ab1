#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "installer/InstallerFixture.h"
#include "installer/UnattendedRun.h"
#include "installer/core/InstallerNames.h"
#include "support/TestPlatform.h"

// Homes whose folders are reached through links, as dotfile managers make them: the
// installation goes where the links lead, and the uninstaller knows itself and removes it.
namespace qzn::installer::test {
namespace {

// Moves the folder `relative` below home into a folder elsewhere in the home and leaves a link
// in its place; the home itself ("") is reached through a link beside it from then on.
void reachThroughLink(InstallerFixture& f, const QString& relative) {
    if (relative.isEmpty()) {
        const QString link = f.runtime.path() + QStringLiteral("/home");
        ASSERT_TRUE(QFile::link(f.home(), link));
        f.homeVar.set(QFile::encodeName(link));
        f.dataVar.set(QFile::encodeName(link + QStringLiteral("/.local/share")));
        f.configVar.set(QFile::encodeName(link + QStringLiteral("/.config")));
        return;
    }
    const QString place = f.home() + u'/' + relative;
    const QString real = f.home() + QStringLiteral("/dotfiles/") + nameOf(relative);
    ASSERT_TRUE(QDir().mkpath(f.home() + QStringLiteral("/dotfiles")));
    ASSERT_TRUE(QDir().mkpath(parentOf(place)));
    if (QFileInfo::exists(place))
        ASSERT_TRUE(QDir().rename(place, real));
    else
        ASSERT_TRUE(QDir().mkpath(real));
    ASSERT_TRUE(QFile::link(real, place));
}

// The uninstaller as the system starts it: its own path with every link followed.
std::unique_ptr<frmInstaller> startUninstaller(InstallerFixture& f) {
    const QString home = QString::fromLocal8Bit(qgetenv("HOME"));
    const QString uninstaller =
        QFileInfo(QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) +
                  QStringLiteral("/Kestovan Services/Quorin File Manager/") + kUninstallerName)
            .canonicalFilePath();
    EXPECT_FALSE(uninstaller.isEmpty()) << home.toStdString();
    InstallerServices s = f.services();
    s.installerFile = uninstaller;
    auto w = std::make_unique<frmInstaller>(s);
    f.pacer.window = w.get();
    w->Form_Load();
    return w;
}

// Everything below home is as before, but the package that went into the installation.
void expectHomeAsBefore(const InstallerFixture& f, const qzn::test::TestTree::State& before) {
    const auto after = f.state();
    for (const QString& path : after.keys())
        if (!before.contains(path)) ADD_FAILURE() << "left: " << path.toStdString();
    for (const QString& path : before.keys()) {
        if (after.contains(path))
            EXPECT_EQ(after.value(path), before.value(path)) << path.toStdString();
        else if (!path.startsWith(f.packageRelative + u'/') ||
                 path.endsWith(QLatin1String("Notes.txt")))
            ADD_FAILURE() << "lost: " << path.toStdString();
    }
}

TEST(LinkedHomeTest, InstallsAndRemovesWhereTheLinksLead) {
    const QString linked[] = {
        QString(),
        QStringLiteral(".local"),
        QStringLiteral(".local/share"),
        QStringLiteral(".config"),
        QStringLiteral(".local/opt"),
        QStringLiteral(".local/share/applications"),
        QStringLiteral("Desktop"),
    };
    for (const QString& relative : linked) {
        for (bool unattended : {false, true}) {
            const std::string what =
                (relative.isEmpty() ? std::string("the home") : relative.toStdString()) +
                (unattended ? " unattended" : " in the window");
            SCOPED_TRACE(what);
            InstallerFixture f;
            reachThroughLink(f, relative);
            const auto before = f.state();
            const QString registryBefore = f.registryDump();

            auto w = f.start();
            EXPECT_TRUE(w->btnInstall->isEnabled());
            if (unattended) {
                EXPECT_EQ(runUnattended(*w, true), 0);
            } else {
                w->chkDesktop->setChecked(true);
                w->btnInstall->click();
            }
            ASSERT_EQ(w->exitCode(), 0) << f.boxes.shown.back().text.toStdString();
            const QString entry = QString::fromLocal8Bit(qgetenv("HOME")) +
                                  QStringLiteral("/Desktop/Quorin_File_Manager.desktop");
            EXPECT_TRUE(QFileInfo(entry).isFile());

            w = startUninstaller(f);
            EXPECT_FALSE(w->btnInstall->isEnabled());
            ASSERT_TRUE(w->btnRemoveFiles->isEnabled());
            if (unattended)
                EXPECT_EQ(runUnattended(*w, false), 0);
            else
                w->btnRemoveFiles->click();
            EXPECT_EQ(w->exitCode(), 0);
            EXPECT_EQ(f.boxes.errorBoxes(), 0);
            EXPECT_EQ(f.boxes.titles().count(QStringLiteral("QZN: FILES KEPT")), 0);

            expectHomeAsBefore(f, before);
            EXPECT_EQ(f.registryDump(), registryBefore);
        }
    }
}

// The folders the installer makes for itself are its own: one that is a link is not written
// through, and the home stays as it was.
TEST(LinkedHomeTest, AFolderOfTheInstallersOwnThatIsALinkIsRefused) {
    for (const QString& own :
         {QStringLiteral(".local/share/applications/Quorin_File_Manager"),
          QStringLiteral(".local/share/Kestovan Services/Quorin File Manager")}) {
        SCOPED_TRACE(own.toStdString());
        InstallerFixture f;
        const QString elsewhere = f.home() + QStringLiteral("/Elsewhere");
        ASSERT_TRUE(QDir().mkpath(elsewhere));
        ASSERT_TRUE(QDir().mkpath(parentOf(f.home() + u'/' + own)));
        ASSERT_TRUE(QFile::link(elsewhere, f.home() + u'/' + own));
        const auto before = f.state();
        const QString registryBefore = f.registryDump();
        auto w = f.start();
        if (w->btnInstall->isEnabled()) {
            w->chkDesktop->setChecked(true);
            w->btnInstall->click();
        }
        EXPECT_NE(w->exitCode(), 0);
        EXPECT_TRUE(QDir(elsewhere).isEmpty());
        EXPECT_EQ(f.state(), before);
        EXPECT_EQ(f.registryDump(), registryBefore);
    }
}

// An installation whose record names the home by the link it was reached through.
TEST(LinkedHomeTest, ARecordThatNamesTheHomeByItsLinkIsRemoved) {
    InstallerFixture f;
    reachThroughLink(f, QString());
    const auto before = f.state();
    const QString registryBefore = f.registryDump();
    ASSERT_EQ(f.install(true)->exitCode(), 0);
    const QString link = QString::fromLocal8Bit(qgetenv("HOME"));
    QByteArray record = qzn::test::readFile(f.recordPath());
    record.replace(QUrl::toPercentEncoding(f.home()), QUrl::toPercentEncoding(link));
    ASSERT_TRUE(record.contains(QUrl::toPercentEncoding(link)));
    qzn::test::writeFile(f.recordPath(), record);

    auto w = startUninstaller(f);
    ASSERT_TRUE(w->btnRemoveFiles->isEnabled()) << f.boxes.shown.back().text.toStdString();
    w->btnRemoveFiles->click();
    EXPECT_EQ(w->exitCode(), 0);
    EXPECT_EQ(f.boxes.errorBoxes(), 0);
    EXPECT_EQ(f.boxes.titles().count(QStringLiteral("QZN: FILES KEPT")), 0);
    expectHomeAsBefore(f, before);
    EXPECT_EQ(f.registryDump(), registryBefore);
}

}  // namespace
}  // namespace qzn::installer::test
