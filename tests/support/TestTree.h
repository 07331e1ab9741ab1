#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <source_location>

namespace qzn::test {

// A folder tree for one test, made in a temporary folder of its own from a list of entries,
// with a snapshot of every entry (hidden ones included) and its bytes, so a test can assert
// that an operation lost and changed nothing but what it names.
class TestTree {
public:
    // "QUORIN/A.LPG" is a file with the bytes given; "QUORIN/" (a trailing slash) a folder.
    // Folders on the way to an entry are made too.
    struct Entry {
        QString path;
        QByteArray bytes;
    };

    // Makes the entries and takes the first snapshot.
    explicit TestTree(const QList<Entry>& entries);

    QString root() const { return dir_.path(); }
    // The native path of an entry given relative to the root.
    QString path(const QString& relative) const { return root() + u'/' + relative; }

    // Takes the state that expectUnchangedExcept compares with.
    void snapshot() { snapshot_ = state(); }

    // Fails the test, at the caller's line, with a list of every entry lost, added or
    // changed since the snapshot, other than those named in `mayChange`. A name ending in
    // "/" allows the folder and everything below it.
    void expectUnchangedExcept(const QStringList& mayChange = {},
                               std::source_location where = std::source_location::current()) const;

    // What a snapshot holds of one entry: files by their bytes, folders by a trailing "/" in
    // their path, anything else (a FIFO, a socket, a link) by its kind.
    using State = QMap<QString, QByteArray>;
    State state() const;

private:
    QTemporaryDir dir_;
    State snapshot_;
};

}  // namespace qzn::test
