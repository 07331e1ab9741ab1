/*
 * Tests that LinuxEnvironment answers Windows folder and user variables from HOME, the XDG folders
 * and the system, and reads any other name from the real environment. The fixture points those
 * variables at a fresh temporary home before each test, and they are put back afterwards. Further
 * tests cover the documents folder, the current folder, the joined command line and
 * hasAdministratorRights.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <string>

#include "platform/desktop/LinuxEnvironment.h"
#include "platform/registry/FileRegistry.h"
#include "support/ScopedEnv.h"

namespace qzn {
namespace {

// Points HOME and the XDG folders at a fresh temp folder and puts every variable it
// touched back afterwards.
class LinuxEnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        setVar("HOME", home.path());
        setVar("XDG_CONFIG_HOME", home.path() + "/cfg");
        setVar("XDG_DATA_HOME", home.path() + "/data");
    }
    void setVar(const char* name, const QString& value) { saved(name).set(value.toLocal8Bit()); }
    void unsetVar(const char* name) { saved(name).unset(); }

    QTemporaryDir home;
    // Built before SetUp changes any variable, so the expectations below hold only because each
    // lookup reads the environment when it is called.
    LinuxEnvironment env{{}};

private:
    // The first change of a variable remembers what it held before the test.
    test::ScopedEnv& saved(const char* name) {
        // operator[] makes an empty slot on a name's first use, so a ScopedEnv is created only
        // then and records the value from before the test; later changes reuse it.
        std::unique_ptr<test::ScopedEnv>& slot = saved_[name];
        if (!slot) slot = std::make_unique<test::ScopedEnv>(name);
        return *slot;
    }
    std::map<std::string, std::unique_ptr<test::ScopedEnv>> saved_;
};

TEST_F(LinuxEnvironmentTest, WindowsFoldersMapOntoHomeAndXdgFolders) {
    const QString h = home.path();
    const struct {
        const char* name;
        QString expected;
    } cases[] = {
        {"SystemDrive", ""},
        {"HOMEPATH", h},
        {"USERPROFILE", h},
        {"LOCALAPPDATA", h + "/data"},
        {"APPDATA", h + "/cfg"},
        {"ProgramFiles(x86)", h + "/.local/opt"},
        // Windows variable names ignore letter case.
        {"homepath", h},
        {"SYSTEMDRIVE", ""},
        {"LocalAppData", h + "/data"},
    };
    // Streaming the name makes a failure report which row broke.
    for (const auto& c : cases) EXPECT_EQ(env.variable(c.name), c.expected) << c.name;
}

TEST_F(LinuxEnvironmentTest, XdgFoldersFallBackWhenUnsetOrRelative) {
    // An unset XDG_DATA_HOME and a relative XDG_CONFIG_HOME are both ignored, so the folders fall
    // back to HOME/.local/share and HOME/.config.
    unsetVar("XDG_DATA_HOME");
    setVar("XDG_CONFIG_HOME", "relative/cfg");
    EXPECT_EQ(env.variable("LOCALAPPDATA"), home.path() + "/.local/share");
    EXPECT_EQ(env.variable("APPDATA"), home.path() + "/.config");
    // The registry shared with the other programs lies in the same configuration folder,
    // not below whatever folder the program was started from.
    EXPECT_EQ(FileRegistry::defaultFolder(), home.path() + "/.config/Kestovan Services/registry");
}

// Callers append "/Documents/..." to HOMEPATH.
TEST_F(LinuxEnvironmentTest, TrailingSlashOfHomeIsDropped) {
    // With HOME "/tmp/x/", HOMEPATH is "/tmp/x", so appending "/Documents" gives no doubled slash.
    setVar("HOME", home.path() + "/");
    EXPECT_EQ(env.variable("HOMEPATH"), home.path());
}

TEST_F(LinuxEnvironmentTest, UserAndDomainComeFromTheSystemNotFromLookalikeVariables) {
    // These lookalike values must be ignored; the expected name comes from the password entry of
    // the effective user.
    setVar("USERNAME", "impostor");
    setVar("USERDOMAIN", "impostor-domain");
    const passwd* me = getpwuid(geteuid());
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(env.variable("USERNAME"), QString::fromLocal8Bit(me->pw_name));
    EXPECT_EQ(env.variable("USERDOMAIN"), QSysInfo::machineHostName());
}

TEST_F(LinuxEnvironmentTest, OtherNamesReadTheRealVariable) {
    setVar("QZN_PROBE", "value 1");
    EXPECT_EQ(env.variable("QZN_PROBE"), "value 1");
    unsetVar("QZN_PROBE");
    // An unset variable reads as an empty string, the same as SystemDrive.
    EXPECT_EQ(env.variable("QZN_PROBE"), "");
}

TEST_F(LinuxEnvironmentTest, DocumentsFolderIsMadeWhenMissing) {
    const QString documents = home.path() + "/Documents";
    // Precondition: the fresh home has no Documents folder yet, so the call below must create it.
    ASSERT_FALSE(QFileInfo::exists(documents));
    EXPECT_EQ(env.documentsFolder(), documents);
    EXPECT_TRUE(QFileInfo(documents).isDir());
}

TEST_F(LinuxEnvironmentTest, DocumentsFolderFollowsTheUserDirsFile) {
    // user-dirs.dirs is read from XDG_CONFIG_HOME, here home/cfg, and the $HOME in its value
    // expands to the temporary home.
    QDir().mkpath(home.path() + "/cfg");
    QFile dirs(home.path() + "/cfg/user-dirs.dirs");
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/Papiers\"\n");
    dirs.close();
    EXPECT_EQ(env.documentsFolder(), home.path() + "/Papiers");
    EXPECT_TRUE(QFileInfo(home.path() + "/Papiers").isDir());
}

TEST_F(LinuxEnvironmentTest, CurrentFolderCanBeChangedAndReadBack) {
    // The current folder belongs to the whole process, so it is restored at the end; EXPECT checks
    // do not stop the test early.
    const QString before = env.currentFolder();
    EXPECT_TRUE(env.setCurrentFolder(home.path()));
    EXPECT_EQ(env.currentFolder(), home.path());
    // A change to a missing folder returns false and leaves the current folder as it was.
    EXPECT_FALSE(env.setCurrentFolder(home.path() + "/missing"));
    EXPECT_EQ(env.currentFolder(), home.path());
    env.setCurrentFolder(before);
}

TEST(LinuxEnvironment, CommandLineJoinsTheArgumentsByBlanks) {
    // An empty argument list gives an empty string with no blanks.
    EXPECT_EQ(LinuxEnvironment({}).commandLine(), "");
    EXPECT_EQ(LinuxEnvironment({"+debug", "-NOTRAP"}).commandLine(), "+debug -NOTRAP");
}

// Root (uid 0) counts regardless of groups; otherwise only the exact names sudo, wheel or admin
// grant the right, so adm, Sudo and sudoers do not.
TEST(AdministratorRights, RootOrAnAdministratorGroup) {
    const struct {
        unsigned uid;
        QStringList groups;
        bool administrator;
    } cases[] = {
        {0, {}, true},
        {1000, {"users", "sudo"}, true},
        {1000, {"wheel"}, true},
        {1000, {"admin", "audio"}, true},
        {1000, {"users", "adm", "audio"}, false},
        {1000, {"Sudo", "sudoers"}, false},
        {1000, {}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hasAdministratorRights(c.uid, c.groups), c.administrator)
            << c.uid << " " << c.groups.join(',').toStdString();
    }
}

}  // namespace
}  // namespace qzn
