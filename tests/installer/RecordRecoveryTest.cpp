#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include "installer/InstallRecord.h"
#include "installer/InstallTransaction.h"
#include "installer/InstallerFixture.h"
#include "installer/InstallerNames.h"
#include "support/TestPlatform.h"

// The install record is read back at every start, and a run that ended half way is finished
// or undone from it: a record that names what no installation writes is refused whole.
namespace qzn::installer::test {
namespace {

using Kind = RecordItem::Kind;
using State = InstallRecord::State;

RecordItem fileItem(Kind kind, const QString& path, const QByteArray& bytes) {
    RecordItem it;
    it.kind = kind;
    it.path = path;
    it.size = bytes.size();
    it.sha256 = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    return it;
}

TEST(RecordRecoveryTest, ARecordNamingWhatNoInstallationWritesIsRefusedAndTouchesNothing) {
    struct Case {
        const char* name;
        std::function<InstallRecord(InstallerFixture&)> record;
    };
    const QByteArray thesis = "the user's thesis";
    const Case cases[] = {
        {"a set-aside name that is the user's file",
         [&](InstallerFixture& f) {
             RecordItem it =
                 fileItem(Kind::Aside, f.localData() + QStringLiteral("/QZN.ver"), thesis);
             it.from = f.home() + QStringLiteral("/Documents/thesis.odt");
             InstallRecord r;
             r.state = State::Committing;
             r.journal = {it};
             return r;
         }},
        {"a folder cut short by a NUL",
         [](InstallerFixture& f) {
             RecordItem it;
             it.kind = Kind::Folder;
             it.path = f.home() + QStringLiteral("/Empty") + QChar(0) + QStringLiteral("/x");
             InstallRecord r;
             r.state = State::Installing;
             r.journal = {it};
             return r;
         }},
        {"a written file among the user's documents",
         [&](InstallerFixture& f) {
             InstallRecord r;
             r.state = State::Installing;
             r.journal = {fileItem(Kind::Written,
                                   f.home() + QStringLiteral("/Documents/thesis.odt"), thesis)};
             return r;
         }},
        {"a moved file outside the installation's folders",
         [&](InstallerFixture& f) {
             RecordItem it =
                 fileItem(Kind::Moved, f.home() + QStringLiteral("/Documents/thesis.odt"), thesis);
             it.from = f.home() + QStringLiteral("/Downloads/QZN.qzn");
             InstallRecord r;
             r.state = State::Installing;
             r.journal = {it};
             return r;
         }},
        {"a relative path",
         [&](InstallerFixture& f) {
             RecordItem it = fileItem(Kind::Aside, QStringLiteral("Documents/thesis.odt"), thesis);
             it.from = InstallTransaction::asideName(it.path);
             InstallRecord r;
             r.state = State::Committing;
             r.journal = {it};
             (void)f;
             return r;
         }},
        {"another program's registry value",
         [](InstallerFixture&) {
             RecordItem it;
             it.kind = Kind::Value;
             it.root = RegRoot::CurrentUser;
             it.key = QStringLiteral("SOFTWARE\\Other Vendor");
             it.name = QStringLiteral("Setting");
             InstallRecord r;
             r.state = State::Installing;
             r.journal = {it};
             return r;
         }},
    };
    for (const Case& c : cases) {
        InstallerFixture f;
        qzn::test::writeFile(f.home() + QStringLiteral("/Documents/thesis.odt"), thesis);
        ASSERT_TRUE(QDir().mkpath(f.home() + QStringLiteral("/Empty")));
        ASSERT_TRUE(QDir().mkpath(f.localData()));
        qzn::test::writeFile(f.recordPath(), c.record(f).serialize());
        const auto before = f.state();
        const QString registryBefore = f.registryDump();
        f.boxes.errorAnswer = MsgAnswerCode::Ignore;
        auto w = f.start();
        EXPECT_EQ(f.state(), before) << c.name;
        EXPECT_EQ(f.registryDump(), registryBefore) << c.name;
        ASSERT_GE(f.boxes.errorBoxes(), 1) << c.name;
        EXPECT_TRUE(f.boxes.shown[0].text.contains(QStringLiteral("The install record ") +
                                                   f.recordPath() +
                                                   QStringLiteral(" cannot be used")))
            << c.name << ": " << f.boxes.shown[0].text.toStdString();
        // Nothing is installed over a record that says what it cannot be trusted with.
        EXPECT_FALSE(w->btnInstall->isEnabled()) << c.name;
        EXPECT_FALSE(w->btnRemoveFiles->isEnabled()) << c.name;
    }
}

TEST(RecordRecoveryTest, ASetAsideFileThatChangedSinceIsKept) {
    InstallerFixture f;
    ASSERT_EQ(f.install()->exitCode(), 0);
    const std::optional<InstallRecord> installed = readRecord(f.recordPath(), f.fs);
    ASSERT_TRUE(installed);
    // A replacement that ended once its record said it was done: the old file, set aside,
    // is to go, but what stands under its hidden name now is something else.
    const QString readme = f.installFolder() + QStringLiteral("/README.txt");
    RecordItem aside = fileItem(Kind::Aside, readme, "read me");
    aside.from = InstallTransaction::asideName(readme);
    qzn::test::writeFile(aside.from, "changed since");
    InstallRecord r = *installed;
    r.state = State::Committing;
    r.journal = {aside};
    qzn::test::writeFile(f.recordPath(), r.serialize());
    f.start();
    EXPECT_EQ(qzn::test::readFile(aside.from), "changed since");
    EXPECT_EQ(f.boxes.errorBoxes(), 0);
}

TEST(RecordRecoveryTest, RecordFieldsThatDoNotEncodeBackAreNotARecord) {
    InstallRecord r;
    RecordItem it;
    it.kind = Kind::Folder;
    it.path = QStringLiteral("/a b");
    r.journal = {it};
    const QByteArray good = r.serialize();
    ASSERT_TRUE(InstallRecord::parse(good));
    for (const QByteArray& bad : {QByteArray("%2Fa%20b"), QByteArray("%2Fa b"),
                                  QByteArray("%2Fa%2"), QByteArray("%2fa%20b")}) {
        QByteArray bytes = good;
        bytes.replace("%2Fa%20b", bad);
        EXPECT_EQ(InstallRecord::parse(bytes).has_value(), bad == "%2Fa%20b") << bad.constData();
    }
}

}  // namespace
}  // namespace qzn::installer::test
