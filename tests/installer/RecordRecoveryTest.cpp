/*
 * Tests how the installer treats the install record it reads back at a start. Each case writes a
 * record into a fresh InstallerFixture, runs a start or a removal, and compares files, registry
 * values and message boxes before and after. A record that names paths or values outside what an
 * installation writes must be refused, with an error box, and must leave both install and remove
 * disabled; where such a record is read instead, it must touch nothing of the user's. Further
 * cases cover recovery of runs cut short in each State, set-aside files whose digests differ or
 * are absent, a desktop folder that moved, strict field encoding, and the removal of leftover
 * record-write temporaries.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include "installer/InstallRecord.h"
#include "installer/InstallTransaction.h"
#include "installer/InstallerFixture.h"
#include "installer/core/DesktopEntry.h"
#include "installer/core/InstallerNames.h"
#include "support/TestPlatform.h"

// The install record is read back at every start, and a run that ended half way is finished
// or undone from it: a record that names what no installation writes is refused whole.
namespace qzn::installer::test {
namespace {

using Kind = RecordItem::Kind;
using State = InstallRecord::State;

// Builds a file item whose size and SHA-256 digest are those of bytes; nothing is written to disk,
// so the digest describes what the record claims, not what stands at path.
RecordItem fileItem(Kind kind, const QString& path, const QByteArray& bytes) {
    RecordItem it;
    it.kind = kind;
    it.path = path;
    it.size = bytes.size();
    it.sha256 = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    return it;
}

// Each case builds one record that a start must refuse whole. A fresh fixture per case lays a
// thesis and an empty folder as decoys and writes the record. It then checks that the file state
// and registry are unchanged, that an error box names the record path, and that neither install
// nor remove is offered.
TEST(RecordRecoveryTest, ARecordNamingWhatNoInstallationWritesIsRefusedAndTouchesNothing) {
    struct Case {
        const char* name;
        std::function<InstallRecord(InstallerFixture&)> record;
    };
    // Several items carry this digest, so a check by digest alone would match the user's file.
    const QByteArray thesis = "the user's thesis";
    const Case cases[] = {
        {"a set-aside name that is the user's file",
         [&](InstallerFixture& f) {
             RecordItem it =
                 fileItem(Kind::Aside, f.localData() + QStringLiteral("/QZN.ver"), thesis);
             // The set-aside name points at the user's document, so finishing the replacement
             // would delete it.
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
             // QChar(0) puts a NUL inside the path, so a reader that stopped at the NUL would see
             // only the Empty folder, which exists and could be removed.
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
             // The source is where a package could lie, but the target is outside any folder an
             // installation writes.
             it.from = f.home() + QStringLiteral("/Downloads/QZN.qzn");
             InstallRecord r;
             r.state = State::Installing;
             r.journal = {it};
             return r;
         }},
        {"a relative path",
         [&](InstallerFixture& f) {
             RecordItem it = fileItem(Kind::Aside, QStringLiteral("Documents/thesis.odt"), thesis);
             // The aside name is derived from the relative path the usual way, so only the missing
             // leading slash makes this record bad.
             it.from = InstallTransaction::asideName(it.path);
             InstallRecord r;
             r.state = State::Committing;
             r.journal = {it};
             (void)f;
             return r;
         }},
        {"a desktop entry in a folder that is a link to the user's documents",
         [&](InstallerFixture& f) {
             const QString linked = f.home() + QStringLiteral("/Linked");
             // The link is made inside the lambda, before the record is written, so the linked
             // folder exists at the start; a check on the path's text alone would see only a
             // folder under home.
             EXPECT_TRUE(QFile::link(f.home() + QStringLiteral("/Documents"), linked));
             InstallRecord r;
             r.state = State::Installing;
             r.journal = {fileItem(Kind::Written,
                                   linked + QStringLiteral("/Quorin_File_Manager.desktop"),
                                   "[Desktop Entry]\n")};
             return r;
         }},
        {"a file named like the desktop entry in the root",
         [&](InstallerFixture&) {
             InstallRecord r;
             r.state = State::Installing;
             // The entry's file name directly under the filesystem root, not under any desktop
             // folder.
             r.journal = {fileItem(Kind::Written, QStringLiteral("/Quorin_File_Manager.desktop"),
                                   "[Desktop Entry]\n")};
             return r;
         }},
        {"a set-aside file with a digest cut short",
         [&](InstallerFixture& f) {
             RecordItem it =
                 fileItem(Kind::Aside, f.localData() + QStringLiteral("/QZN.ver"), thesis);
             it.from = InstallTransaction::asideName(it.path);
             // Dropping one byte leaves a digest shorter than SHA-256's 32 bytes, which the parser
             // must not take.
             it.sha256.chop(1);
             InstallRecord r;
             r.state = State::Committing;
             r.journal = {it};
             return r;
         }},
        {"another program's registry value",
         [](InstallerFixture&) {
             RecordItem it;
             it.kind = Kind::Value;
             it.root = RegRoot::CurrentUser;
             // A current-user key no installation writes; the record is refused even though
             // nothing here creates the key.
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
        // The decoys are laid before c.record runs, since the link case needs Documents to exist.
        qzn::test::writeFile(f.home() + QStringLiteral("/Documents/thesis.odt"), thesis);
        ASSERT_TRUE(QDir().mkpath(f.home() + QStringLiteral("/Empty")));
        ASSERT_TRUE(QDir().mkpath(f.localData()));
        qzn::test::writeFile(f.recordPath(), c.record(f).serialize());
        // Both snapshots are taken after the record is written, so the record file itself is part
        // of what must stay.
        const auto before = f.state();
        const QString registryBefore = f.registryDump();
        // The error box is answered with Ignore; the refusal must hold even then.
        f.boxes.errorAnswer = MsgAnswerCode::Ignore;
        auto w = f.start();
        EXPECT_EQ(f.state(), before) << c.name;
        EXPECT_EQ(f.registryDump(), registryBefore) << c.name;
        // ASSERT rather than EXPECT, since shown[0] below may be read only when a box was shown.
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

// A Committing record whose one journal item is a set-aside README. The item's digest is that of
// "read me", but the file under the aside name holds other bytes, so finishing the replacement
// must leave that file in place and show no error.
TEST(RecordRecoveryTest, ASetAsideFileThatChangedSinceIsKept) {
    InstallerFixture f;
    ASSERT_EQ(f.install()->exitCode(), 0);
    // The real record supplies everything but the state and journal, so only the forged journal
    // differs from what the install wrote.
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

// The text of a box shown, the first (0) or the last (-1), for a failure's message.
std::string boxText(const InstallerFixture& f, int which) {
    // Returns empty when no box was shown, so a failure message never reads past the list.
    if (f.boxes.shown.empty()) return std::string();
    return (which < 0 ? f.boxes.shown.back() : f.boxes.shown.front()).text.toStdString();
}

// The desktop's user folders name another desktop folder from now on, as after a change of
// language.
void moveDesktopTo(InstallerFixture& f, const QString& name, bool renameOld) {
    // With renameOld the Desktop folder and all it holds move to the new name, as in a rename on a
    // change of language. Otherwise the new folder is made and the old one stays with its
    // contents.
    const QString folder = f.home() + u'/' + name;
    if (renameOld)
        ASSERT_TRUE(QDir().rename(f.home() + QStringLiteral("/Desktop"), folder));
    else
        ASSERT_TRUE(QDir().mkpath(folder));
    // user-dirs.dirs is the XDG user-dirs file; a single desktop line makes $HOME/name the desktop
    // folder for every later start.
    qzn::test::writeFile(f.home() + QStringLiteral("/.config/user-dirs.dirs"),
                         "XDG_DESKTOP_DIR=\"$HOME/" + name.toUtf8() + "\"\n");
}

// An installation made under one desktop folder is removed or replaced under another: the
// old entry goes where it is the installation's own, and nothing of the user's goes.
TEST(RecordRecoveryTest, AnInstallationFromAnotherDesktopFolderIsRemovedAndReplaced) {
    // Four cases: removal first or install over, each with the old Desktop folder either left
    // beside the new one or renamed to it.
    struct Case {
        const char* name;
        bool renameOld;  // the old folder was renamed to the new one, or stays beside it
        bool removeFirst;
    };
    const Case cases[] = {
        {"removed, the old folder beside the new", false, true},
        {"removed, the old folder renamed", true, true},
        {"installed over, the old folder beside the new", false, false},
        {"installed over, the old folder renamed", true, false},
    };
    const QString entryName = QStringLiteral("/Quorin_File_Manager.desktop");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstallerFixture f;
        // A photo laid before the install, on the desktop that will move, must survive every case.
        qzn::test::writeFile(f.home() + QStringLiteral("/Desktop/photo.jpg"), "the user's photo");
        // The installation is made while Desktop is still the desktop folder, so its entry is
        // recorded there.
        ASSERT_EQ(f.install(true)->exitCode(), 0);
        const QString oldEntry = f.home() + QStringLiteral("/Desktop") + entryName;
        ASSERT_TRUE(QFileInfo::exists(oldEntry));
        moveDesktopTo(f, QStringLiteral("Schreibtisch"), c.renameOld);
        const QString desktop = f.home() + QStringLiteral("/Schreibtisch");
        // The letter is laid after the move, in the new desktop, where the new entry will be
        // written beside it.
        qzn::test::writeFile(desktop + QStringLiteral("/letter.txt"), "the user's letter");
        const QByteArray photo =
            qzn::test::readFile((c.renameOld ? desktop : f.home() + QStringLiteral("/Desktop")) +
                                QStringLiteral("/photo.jpg"));
        ASSERT_EQ(photo, "the user's photo");

        auto w = f.start();
        EXPECT_EQ(f.boxes.errorBoxes(), 0) << boxText(f, 0);
        // The start takes the desktop folder from user-dirs as it now reads, not from the record.
        EXPECT_EQ(w->DesktopFolder, desktop);
        EXPECT_TRUE(w->btnRemoveFiles->isEnabled());
        if (c.removeFirst) {
            w->btnRemoveFiles->click();
            ASSERT_EQ(w->exitCode(), 0);
            // The removal takes both the install folder and the record itself.
            EXPECT_FALSE(QFileInfo::exists(f.installFolder()));
            EXPECT_FALSE(QFileInfo::exists(f.recordPath()));
            // The old entry went where it still stood as it was written.
            if (!c.renameOld) {
                EXPECT_FALSE(QFileInfo::exists(oldEntry));
            }
        }
        // A package is laid again for the install that follows, whether or not the first
        // installation was removed.
        f.layPackage("program v1", InstallerFixture::kVersion);
        w = f.start();
        EXPECT_EQ(f.boxes.errorBoxes(), 0);
        // The desktop entry is asked for, so the new entry must land in the new folder.
        w->chkDesktop->setChecked(true);
        EXPECT_TRUE(w->btnInstall->isEnabled());
        w->btnInstall->click();
        ASSERT_EQ(w->exitCode(), 0) << boxText(f, -1);
        EXPECT_TRUE(QFileInfo(desktop + entryName).isFile());
        // Installing over must also take away the old entry where it still stands as it was
        // written.
        if (!c.renameOld) {
            EXPECT_FALSE(QFileInfo::exists(oldEntry));
        }
        EXPECT_EQ(qzn::test::readFile(desktop + QStringLiteral("/letter.txt")),
                  "the user's letter");
        EXPECT_EQ(
            qzn::test::readFile((c.renameOld ? desktop : f.home() + QStringLiteral("/Desktop")) +
                                QStringLiteral("/photo.jpg")),
            photo);
        // And the new installation is removed from its record in turn.
        ASSERT_EQ(f.remove()->exitCode(), 0);
        EXPECT_FALSE(QFileInfo::exists(desktop + entryName));
        EXPECT_FALSE(QFileInfo::exists(f.installFolder()));
    }
}

// A record the installer wrote before it kept a digest of what it set aside: a run that
// ended half way is finished or undone, and an installation goes over it. A set-aside file
// without a digest is never deleted: nothing says it is the one that was set aside.
TEST(RecordRecoveryTest, ARecordFromBeforeSetAsideDigestsIsFinishedAndInstalledOver) {
    // Each case writes a journal whose set-aside item has no size or digest, under one State;
    // backUnderItsName says whether recovery undoes the set-aside or leaves it where it is.
    struct Case {
        const char* name;
        State state;
        bool backUnderItsName;  // undone: the set-aside file stands where it stood
    };
    const Case cases[] = {
        {"a replacement that passed its check", State::Committing, false},
        {"an installation that ended half way", State::Installing, true},
        {"a removal that ended half way", State::Removing, true},
        {"a removal that passed", State::Removed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstallerFixture f;
        ASSERT_EQ(f.install()->exitCode(), 0);
        std::optional<InstallRecord> installed = readRecord(f.recordPath(), f.fs);
        ASSERT_TRUE(installed);
        // The user's own entry on the desktop, set aside for the installation's.
        const QString entry = f.home() + QStringLiteral("/Desktop/Quorin_File_Manager.desktop");
        // Size and sha256 are left empty, as in a record from before digests were kept.
        RecordItem aside;
        aside.kind = Kind::Aside;
        aside.path = entry;
        aside.from = InstallTransaction::asideName(entry);
        qzn::test::writeFile(aside.from, "the user's own entry");
        InstallRecord r = *installed;
        r.state = c.state;
        r.journal = {aside};
        qzn::test::writeFile(f.recordPath(), r.serialize());
        // Such a record must still parse; otherwise this case would only test refusal.
        ASSERT_TRUE(readRecord(f.recordPath(), f.fs));

        auto w = f.start();
        EXPECT_EQ(f.boxes.errorBoxes(), 0) << boxText(f, 0);
        // Committing and Removed keep the file under its hidden name, since without a digest it
        // cannot be shown to be the file that was set aside. Installing and Removing move it back
        // to entry.
        const QString kept = c.backUnderItsName ? entry : aside.from;
        EXPECT_EQ(qzn::test::readFile(kept), "the user's own entry");
        EXPECT_FALSE(QFileInfo::exists(c.backUnderItsName ? aside.from : entry));
        if (c.state == State::Removed) continue;  // nothing is installed to go over
        // The start above leaves the installation in place, so the install that follows must
        // replace the program with this package's.
        f.layPackage("program v1", InstallerFixture::kVersion);
        w = f.start();
        EXPECT_TRUE(w->btnInstall->isEnabled());
        w->btnInstall->click();
        ASSERT_EQ(w->exitCode(), 0) << boxText(f, -1);
        EXPECT_EQ(qzn::test::readFile(f.installFolder() + u'/' + kProgramName), "program v1");
    }
}

// A record that names, by the desktop entry's name, a file the installation did not write:
// it is read, and the file stays.
TEST(RecordRecoveryTest, AFileNamedLikeTheDesktopEntryThatIsNotTheInstallationsStays) {
    struct Case {
        const char* name;
        State state;
        Kind kind;
    };
    // Four ways a record can name a file that has the desktop entry's name, inside a folder under
    // Documents. Moved only marks an Aside item that keeps a digest of other bytes.
    const Case cases[] = {
        {"written by an installation that ended half way", State::Installing, Kind::Written},
        {"set aside by a replacement that passed its check", State::Committing, Kind::Aside},
        {"set aside, with a digest, by a replacement that passed", State::Committing, Kind::Moved},
        {"installed, then removed", State::Installed, Kind::Written},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstallerFixture f;
        ASSERT_EQ(f.install()->exitCode(), 0);
        std::optional<InstallRecord> installed = readRecord(f.recordPath(), f.fs);
        ASSERT_TRUE(installed);
        const QString path =
            f.home() + QStringLiteral("/Documents/Quorin File Manager/Quorin_File_Manager.desktop");
        // The hidden name an aside item would use for path; both it and path hold the user's own
        // bytes.
        const QString hidden = InstallTransaction::asideName(path);
        qzn::test::writeFile(path, "the user's notes");
        qzn::test::writeFile(hidden, "the user's hidden notes");
        // Moved stands for an entry set aside with another file's digest.
        RecordItem it = fileItem(c.kind == Kind::Moved ? Kind::Aside : c.kind, path,
                                 "what the installer wrote");
        // Written items have no from; set-aside items point at the hidden file.
        if (c.kind != Kind::Written) it.from = hidden;
        // The plain Aside case drops size and digest, as in an older record. The Moved case keeps
        // the digest of "what the installer wrote", which matches neither file.
        if (c.kind == Kind::Aside) {
            it.sha256.clear();
            it.size = 0;
        }
        InstallRecord r = *installed;
        r.state = c.state;
        // An Installed record lists the item among the installation's own, reached only by a
        // removal; the other cases put it in the journal, reached by recovery at the start.
        if (c.state == State::Installed)
            r.items.push_back(it);
        else
            r.journal = {it};
        qzn::test::writeFile(f.recordPath(), r.serialize());
        const auto user = f.userState();
        auto w = f.start();
        EXPECT_EQ(f.boxes.errorBoxes(), 0);
        if (c.state == State::Installed) {
            ASSERT_TRUE(w->btnRemoveFiles->isEnabled());
            w->btnRemoveFiles->click();
            ASSERT_EQ(w->exitCode(), 0);
            // The removal still succeeds and reports the untouched file in exactly one FILES KEPT
            // box.
            ASSERT_EQ(f.boxes.titles().count(QStringLiteral("QZN: FILES KEPT")), 1);
            EXPECT_TRUE(f.boxes.shown.back().text.contains(path));
        }
        // Beyond the user state, both decoy files are also compared byte for byte.
        EXPECT_EQ(f.userState(), user);
        EXPECT_EQ(qzn::test::readFile(path), "the user's notes");
        EXPECT_EQ(qzn::test::readFile(hidden), "the user's hidden notes");
    }
}

// A record field must be the exact encoding of its value. "/a b" serialises with %2F and %20, and
// parse must refuse any other spelling of the same path.
TEST(RecordRecoveryTest, RecordFieldsThatDoNotEncodeBackAreNotARecord) {
    InstallRecord r;
    RecordItem it;
    it.kind = Kind::Folder;
    it.path = QStringLiteral("/a b");
    r.journal = {it};
    const QByteArray good = r.serialize();
    ASSERT_TRUE(InstallRecord::parse(good));
    // The first entry repeats the good spelling as a control. The others are an unescaped space,
    // an escape cut short, and a lower-case hex digit.
    for (const QByteArray& bad : {QByteArray("%2Fa%20b"), QByteArray("%2Fa b"),
                                  QByteArray("%2Fa%2"), QByteArray("%2fa%20b")}) {
        QByteArray bytes = good;
        // replace swaps every occurrence of the good spelling, so each run changes the record only
        // there.
        bytes.replace("%2Fa%20b", bad);
        EXPECT_EQ(InstallRecord::parse(bytes).has_value(), bad == "%2Fa%20b") << bad.constData();
    }
}

}  // namespace
}  // namespace qzn::installer::test

namespace qzn::installer::test {
namespace {

// A forged record's items, added to a real installation's record.
struct ForgedCase {
    const char* name;
    // Called with the fixture after the real install, so the items may use its folders and may lay
    // links or files first.
    std::function<QList<RecordItem>(InstallerFixture&)> items;
};

// A registry value item: root, key and name, with no file fields.
RecordItem valueItem(RegRoot root, const QString& key, const QString& name) {
    RecordItem it;
    it.kind = Kind::Value;
    it.root = root;
    it.key = key;
    it.name = name;
    return it;
}

// A Moved item at path, recording from as its source and the digest of bytes.
RecordItem movedItem(const QString& path, const QString& from, const QByteArray& bytes) {
    RecordItem it = fileItem(Kind::Moved, path, bytes);
    it.from = from;
    return it;
}

// Keys that the forged items name and the decoys fill; a value placed directly on either of them
// must not be removed.
const QString kUninstallParent =
    QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall");
const QString kVendorKey = QStringLiteral("SOFTWARE\\Kestovan Services");
const QByteArray kThesis = "the user's thesis";

std::vector<ForgedCase> forgedCases() {
    // A folder under Documents that the decoys fill with the user's own program.
    const QString documents = QStringLiteral("/Documents/Quorin File Manager");
    // The user's documents folder taken for an installation, by its name.
    auto documentsAsInstallation = [documents](const QString& lead) {
        // lead is put before the full path. "/.." before an absolute path names the same place,
        // since the root's parent is the root, so a check must resolve such a path rather than
        // compare its text.
        return [documents, lead](InstallerFixture& f) {
            const QString folder = lead + f.home() + documents;
            const QString package = f.packageFolder();
            // Both items claim the package as their source; the program's digest matches the
            // decoy's bytes, so only the location can refuse them.
            return QList<RecordItem>{
                movedItem(folder + u'/' + kProgramName, package + QStringLiteral("/QZN.qzn"),
                          "the user's own program"),
                movedItem(folder + QStringLiteral("/QZN.ini"),
                          package + QStringLiteral("/README.txt"), "[Settings]\r\n"),
            };
        };
    };
    return {
        {"a value on the parent of the uninstall keys",
         [](InstallerFixture&) {
             return QList<RecordItem>{
                 valueItem(RegRoot::LocalMachine, kUninstallParent, QStringLiteral("Foreign"))};
         }},
        {"a value on the vendor's key",
         [](InstallerFixture&) {
             return QList<RecordItem>{
                 valueItem(RegRoot::CurrentUser, kVendorKey, QStringLiteral("Foreign"))};
         }},
        {"another program's value",
         [](InstallerFixture&) {
             return QList<RecordItem>{valueItem(RegRoot::CurrentUser,
                                                QStringLiteral("SOFTWARE\\Other Vendor"),
                                                QStringLiteral("Setting"))};
         }},
        {"the user's documents folder as the install folder", documentsAsInstallation(QString())},
        {"the documents folder behind a leading /..",
         documentsAsInstallation(QStringLiteral("/.."))},
        {"a written file behind a link in the install folder",
         [](InstallerFixture& f) {
             // A link inside the real install folder leads to Documents, so the written file's
             // path starts with the install folder yet reaches the thesis.
             const QString link = f.installFolder() + QStringLiteral("/linked");
             EXPECT_TRUE(QFile::link(f.home() + QStringLiteral("/Documents"), link));
             return QList<RecordItem>{
                 fileItem(Kind::Written, link + QStringLiteral("/thesis.odt"), kThesis)};
         }},
        {"a moved file that came from outside the package",
         [](InstallerFixture& f) {
             const QString folder = f.installFolder();
             // The second item's source lies under the user's autostart folder, outside the
             // package folder.
             return QList<RecordItem>{
                 movedItem(folder + QStringLiteral("/QZN_Downloader"),
                           f.packageFolder() + QStringLiteral("/QZN_Downloader.ex_"), "downloader"),
                 movedItem(folder + QStringLiteral("/README.txt"),
                           f.home() + QStringLiteral("/.config/autostart/README.txt"), "read me"),
             };
         }},
        {"a written file among the user's documents",
         [](InstallerFixture& f) {
             return QList<RecordItem>{fileItem(
                 Kind::Written, f.home() + QStringLiteral("/Documents/thesis.odt"), kThesis)};
         }},
        {"a moved file among the user's documents",
         [](InstallerFixture& f) {
             return QList<RecordItem>{movedItem(f.home() + QStringLiteral("/Documents/thesis.odt"),
                                                f.packageFolder() + QStringLiteral("/README.txt"),
                                                kThesis)};
         }},
        {"a set-aside name that is the user's file",
         [](InstallerFixture& f) {
             RecordItem it =
                 fileItem(Kind::Aside, f.localData() + QStringLiteral("/QZN.ver"), kThesis);
             it.from = f.home() + QStringLiteral("/Documents/thesis.odt");
             return QList<RecordItem>{it};
         }},
        {"a desktop entry in a folder that is a link to the user's documents",
         [](InstallerFixture& f) {
             const QString link = f.home() + QStringLiteral("/Linked");
             EXPECT_TRUE(QFile::link(f.home() + QStringLiteral("/Documents"), link));
             // The decoy is laid in Documents so that the link reaches a real file with the
             // entry's name and contents.
             qzn::test::writeFile(
                 f.home() + QStringLiteral("/Documents/") + desktopFileName(kProductName),
                 "[Desktop Entry]\n");
             return QList<RecordItem>{fileItem(
                 Kind::Written, link + u'/' + desktopFileName(kProductName), "[Desktop Entry]\n")};
         }},
    };
}

// The values of other programs the forged records name, as the store holds them.
QList<RegValue> foreignValues(InstallerFixture& f) {
    // Three keys by two names give six values in a fixed order. queryValue's result is not
    // checked, so for a name a key lacks, whatever v then holds is added.
    QList<RegValue> values;
    const std::pair<RegRoot, QString> keys[] = {
        {RegRoot::LocalMachine, kUninstallParent},
        {RegRoot::CurrentUser, kVendorKey},
        {RegRoot::CurrentUser, QStringLiteral("SOFTWARE\\Other Vendor")},
    };
    for (const auto& [root, key] : keys) {
        for (const QString& name : {QStringLiteral("Foreign"), QStringLiteral("Setting")}) {
            RegValue v;
            f.store.queryValue(root, key, name, v);
            values << v;
        }
    }
    return values;
}

// Values are compared pairwise by type and data, relying on the fixed order foreignValues gives.
bool sameValues(const QList<RegValue>& a, const QList<RegValue>& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].type != b[i].type || a[i].data != b[i].data) return false;
    return true;
}

// Every forged case runs twice. Once its items are appended to the installed items and met by a
// removal. Once they are the journal of a cut-short install and met by recovery at the start. In
// both runs, user files and foreign values must stay as they were.
TEST(RecordRecoveryTest, AForgedRecordTouchesNothingOfAnothersInRemovalOrRecovery) {
    for (const ForgedCase& c : forgedCases()) {
        for (bool recovery : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (recovery ? " at the start" : " in a removal"));
            InstallerFixture f;
            // Decoys: the user's files a forged record could reach, other programs' values.
            const QString documents = f.home() + QStringLiteral("/Documents");
            qzn::test::writeFile(documents + QStringLiteral("/thesis.odt"), kThesis);
            qzn::test::writeFile(documents + QStringLiteral("/Quorin File Manager/") + kProgramName,
                                 "the user's own program");
            ASSERT_TRUE(QDir().mkpath(f.home() + QStringLiteral("/.config/autostart")));
            // Two of the three foreign keys get a Foreign value; Other Vendor gets a Setting value
            // below, matching what the forged items name.
            for (const auto& [root, key] : {std::pair{RegRoot::LocalMachine, kUninstallParent},
                                            std::pair{RegRoot::CurrentUser, kVendorKey}}) {
                ASSERT_EQ(f.store.createKey(root, key), RegResult::Success);
                ASSERT_EQ(f.store.setValue(root, key, QStringLiteral("Foreign"),
                                           RegValue::text(QStringLiteral("another program's"))),
                          RegResult::Success);
            }
            const QString otherVendor = QStringLiteral("SOFTWARE\\Other Vendor");
            ASSERT_EQ(f.store.createKey(RegRoot::CurrentUser, otherVendor), RegResult::Success);
            ASSERT_EQ(f.store.setValue(RegRoot::CurrentUser, otherVendor, QStringLiteral("Setting"),
                                       RegValue::text(QStringLiteral("another program's"))),
                      RegResult::Success);
            ASSERT_EQ(f.install()->exitCode(), 0);
            std::optional<InstallRecord> record = readRecord(f.recordPath(), f.fs);
            ASSERT_TRUE(record);
            // Items are built after the install, so any links and files they lay stand inside a
            // finished installation.
            const QList<RecordItem> forged = c.items(f);
            if (recovery) {
                record->state = State::Installing;
                // As the journal of an Installing record, the forged items are what the start
                // would undo.
                record->journal = forged;
            } else {
                record->items += forged;
            }
            qzn::test::writeFile(f.recordPath(), record->serialize());
            const auto user = f.userState();
            const QList<RegValue> foreign = foreignValues(f);

            auto w = f.start();
            // A refused record leaves removal disabled; either outcome passes as long as nothing
            // was touched.
            if (!recovery && w->btnRemoveFiles->isEnabled()) w->btnRemoveFiles->click();
            EXPECT_EQ(f.userState(), user);
            EXPECT_TRUE(sameValues(foreignValues(f), foreign));
        }
    }
}

// A record write cut short leaves its temporary beside the record: the next start removes
// it, and only what bears the name such a write gives.
TEST(RecordRecoveryTest, TheNextStartRemovesTheRecordWritesTemporariesAndNothingElse) {
    // A real install comes first, so the temporaries lie beside a live record in localData.
    InstallerFixture f;
    ASSERT_EQ(f.install()->exitCode(), 0);
    const QString folder = f.localData() + u'/';
    // Names the start must remove: a leading dot, "qzn-", hex digits in lower case (eight here,
    // and one) and ".tmp".
    const QStringList temporaries = {QStringLiteral(".qzn-1a2b3c4d.tmp"),
                                     QStringLiteral(".qzn-0.tmp")};
    for (const QString& name : temporaries)
        qzn::test::writeFile(folder + name, "QZN_Installed 1\nstate\tinst");
    // Near misses that must stay: letters that are not hex, no leading dot, nine digits, and hex
    // in upper case.
    const QStringList others = {
        QStringLiteral(".qzn-notes.tmp"), QStringLiteral("qzn-12345678.tmp"),
        QStringLiteral(".qzn-123456789.tmp"), QStringLiteral(".qzn-ABCDEF01.tmp")};
    for (const QString& name : others) qzn::test::writeFile(folder + name, "the user's");
    // A folder and a link bearing a temporary's name must stay too, so only plain files of that
    // name are removed.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral(".qzn-abcdef01.tmp")));
    ASSERT_TRUE(QFile::link(f.home() + QStringLiteral("/Documents"),
                            folder + QStringLiteral(".qzn-abcdef02.tmp")));

    auto w = f.start();
    EXPECT_EQ(f.boxes.errorBoxes(), 0);
    for (const QString& name : temporaries)
        EXPECT_FALSE(QFileInfo::exists(folder + name)) << name.toStdString();
    for (const QString& name : others) EXPECT_EQ(qzn::test::readFile(folder + name), "the user's");
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral(".qzn-abcdef01.tmp")).isDir());
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral(".qzn-abcdef02.tmp")).isSymLink());

    // What is left is the user's: the removal keeps it, and names nothing of the record's.
    w->btnRemoveFiles->click();
    ASSERT_EQ(w->exitCode(), 0);
    // One FILES KEPT box lists what the removal left: each near miss, and none of the removed
    // temporaries.
    ASSERT_EQ(f.boxes.titles().count(QStringLiteral("QZN: FILES KEPT")), 1);
    const QString kept = f.boxes.shown.back().text;
    for (const QString& name : temporaries) EXPECT_FALSE(kept.contains(name));
    for (const QString& name : others) EXPECT_TRUE(kept.contains(name)) << kept.toStdString();
}

}  // namespace
}  // namespace qzn::installer::test
