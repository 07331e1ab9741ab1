#pragma once

#include <dlfcn.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QString>

namespace qzn::test {

// A trash folder as the desktop's trash clients list it: each information file read with
// GLib's own key-file reader and its Path= value unescaped with GLib's own unescaper, so a
// path the clients would misread fails the test whoever wrote it. GLib is the library Qt
// has loaded already; its functions are taken from there by name.
class TrashListing {
public:
    // The trash folder holding "files" and "info".
    explicit TrashListing(QString trashFolder) : folder_(std::move(trashFolder)) {}

    // The original path of each trashed entry (as bytes of the file system), by its name in
    // the trash's "files" folder. An information file GLib cannot read, or whose path it
    // cannot unescape, is listed with an empty path.
    QMap<QString, QByteArray> entries() const {
        QMap<QString, QByteArray> out;
        const QString suffix = QStringLiteral(".trashinfo");
        for (const QString& info :
             QDir(folder_ + QStringLiteral("/info")).entryList({u'*' + suffix}, QDir::Files))
            out.insert(info.chopped(suffix.size()),
                       originalPath(folder_ + QStringLiteral("/info/") + info));
        return out;
    }

    // Takes the entry `trashedName` back to its original path, as a trash client's restore
    // does: the file to where its information file says it came from, the information file
    // removed. False when the path is unreadable or the move fails.
    bool restore(const QString& trashedName) const {
        const QString info =
            folder_ + QStringLiteral("/info/") + trashedName + QStringLiteral(".trashinfo");
        const QByteArray path = originalPath(info);
        if (path.isEmpty()) return false;
        const QByteArray from =
            QFile::encodeName(folder_ + QStringLiteral("/files/") + trashedName);
        return ::rename(from.constData(), path.constData()) == 0 && QFile::remove(info);
    }

private:
    using KeyFileNew = void* (*)();
    using KeyFileLoad = int (*)(void*, const char*, int, void**);
    using KeyFileGetString = char* (*)(void*, const char*, const char*, void**);
    using KeyFileFree = void (*)(void*);
    using UriUnescape = char* (*)(const char*, const char*);
    using Free = void (*)(void*);

    template <typename F>
    static F glib(const char* name) {
        return reinterpret_cast<F>(::dlsym(RTLD_DEFAULT, name));
    }

    static QByteArray originalPath(const QString& infoFile) {
        static const auto keyFileNew = glib<KeyFileNew>("g_key_file_new");
        static const auto keyFileLoad = glib<KeyFileLoad>("g_key_file_load_from_file");
        static const auto keyFileGetString = glib<KeyFileGetString>("g_key_file_get_string");
        static const auto keyFileFree = glib<KeyFileFree>("g_key_file_free");
        static const auto uriUnescape = glib<UriUnescape>("g_uri_unescape_string");
        static const auto gFree = glib<Free>("g_free");
        if (!keyFileNew || !keyFileLoad || !keyFileGetString || !keyFileFree || !uriUnescape ||
            !gFree)
            return QByteArray();
        QByteArray path;
        void* keys = keyFileNew();
        if (keyFileLoad(keys, QFile::encodeName(infoFile).constData(), 0, nullptr)) {
            if (char* escaped = keyFileGetString(keys, "Trash Info", "Path", nullptr)) {
                if (char* plain = uriUnescape(escaped, nullptr)) {
                    path = plain;
                    gFree(plain);
                }
                gFree(escaped);
            }
        }
        keyFileFree(keys);
        return path;
    }

    QString folder_;
};

}  // namespace qzn::test
