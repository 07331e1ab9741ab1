#pragma once

#include <sys/stat.h>

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <functional>
#include <vector>

#include "fileops/SortCommand.h"
#include "fileops/core/SortJournal.h"

namespace qzn::test {

// A sort stopped while placing: Bass (SUPSET02.LPG) and Cello (SUPSET01.LPG) bear their
// temporary names on the stick, their safety copies lie in the work folder, and the journal
// names them. Next to it, files of the computer that a journal's names could reach from the
// organ folder or the work folder.
struct StoppedSort {
    QString organ;
    QString work;
    SortJournal journal;

    static sortplan::FileIdentity identityOf(const QString& path) {
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
        return {st.st_dev, st.st_ino, static_cast<qint64>(st.st_size),
                static_cast<qint64>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
    }

    static void write(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    }

    void makeIn(const QString& organFolder, const QString& workFolder) {
        organ = organFolder;
        work = workFolder;
        write(organ + "/~QS00001.TMP", "bass bytes");
        write(organ + "/~QS00002.TMP", "cello bytes");
        write(organ + "/song.MP3", "song");
        write(work + "/Bass.SPG", "bass bytes");
        write(work + "/Cello.SPG", "cello bytes");
        // What the hostile names below reach.
        write(QDir::cleanPath(work + "/../precious.txt"), "precious");
        write(QDir::cleanPath(organ + "/../../home/Documents/letter.txt"), "letter");
        journal.stick = {"E", "1A2B3C4D", "ORGAN1", organ};
        journal.stage = SortJournal::Stage::Placing;
        journal.rows = {{"SUPSET02.LPG", "Bass", "Bass.SPG", "SUPSET01.LPG", "~QS00001.TMP",
                         identityOf(organ + "/~QS00001.TMP")},
                        {"SUPSET01.LPG", "Cello", "Cello.SPG", "SUPSET02.LPG", "~QS00002.TMP",
                         identityOf(organ + "/~QS00002.TMP")}};
    }

    // Every file of the stick and of the work folder, and the files of the computer that the
    // hostile names reach.
    QMap<QString, QByteArray> state() const;

    void writeJournal(const QByteArray& text) const { write(work + "/" + kSortJournalName, text); }
};

// The journal's text with its last line, the checksum, left off.
inline QByteArray unsealed(const QByteArray& text) {
    return text.left(text.lastIndexOf('\n', text.size() - 2) + 1);
}

// Journals no run of the program writes, each as the text found in the work folder.
struct HostileJournal {
    const char* what;
    std::function<QByteArray(SortJournal)> text;
};

inline const std::vector<HostileJournal>& hostileJournals() {
    static const std::vector<HostileJournal> journals = {
        {"a work name that leads out of the work folder",
         [](SortJournal j) {
             j.rows[0].workName = "../precious.txt";
             return j.toText();
         }},
        {"a new name that leads out of the stick",
         [](SortJournal j) {
             j.rows[0].newName = "../../home/Documents/letter.txt";
             return j.toText();
         }},
        {"a broken escape Qt reads as NUL",
         [](SortJournal j) {
             return SortJournal::sealed(unsealed(j.toText()).replace("\tBass.SPG\t", "\t%@0\t"));
         }},
        {"a name with a NUL",
         [](SortJournal j) {
             j.rows[0].workName = QStringLiteral("Bass.SPG") + QChar(0) + "x";
             return j.toText();
         }},
        {"a name with a back slash",
         [](SortJournal j) {
             j.rows[1].tempName = "..\\~QS00002.TMP";
             return j.toText();
         }},
        {"no checksum", [](SortJournal j) { return unsealed(j.toText()); }},
        {"a checksum that does not match",
         [](SortJournal j) { return j.toText().replace("\tBass\t", "\tBast\t"); }},
    };
    return journals;
}

// Every file below `root`, told by its path and bytes, folders included.
inline QMap<QString, QByteArray> treeOf(const QString& root) {
    QMap<QString, QByteArray> tree;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        tree.insert(path.mid(root.size()),
                    it.fileInfo().isDir()
                        ? QByteArray("(folder)")
                        : (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("?")));
    }
    return tree;
}

inline QMap<QString, QByteArray> StoppedSort::state() const {
    QMap<QString, QByteArray> all;
    for (const QString& root : {QFileInfo(organ).path(), work}) {
        const auto tree = treeOf(root);
        for (auto it = tree.cbegin(); it != tree.cend(); ++it) all.insert(root + it.key(), *it);
    }
    for (const QString& outside : {QDir::cleanPath(work + "/../precious.txt"),
                                   QDir::cleanPath(organ + "/../../home/Documents/letter.txt")}) {
        QFile file(outside);
        all.insert(outside, file.open(QIODevice::ReadOnly) ? file.readAll() : "(gone)");
    }
    return all;
}

inline const QString kRefusedJournalNotice = QStringLiteral(
    "The record of an earlier sort in the folder %1 cannot be read, so no file "
    "was changed.\r\rMove the files it holds elsewhere, remove the folder and sort "
    "again.");

}  // namespace qzn::test
