#include "platform/files/GioTrash.h"

#include <dlfcn.h>
#include <gio/gio.h>

#include <type_traits>

namespace qzn::gio {

namespace {

// libgio-2.0 and, through it, the GLib and GObject it stands on. Linked, it would bring
// half a dozen libraries into every start (libblkid among them, which the program keeps for
// its first look at a device); a delete to the trash is rare enough to pay for it once.
// Each member is the library's function of the same name.
struct GioLibrary {
#define QZN_GIO_FUNCTION(name) decltype(&::name) name = nullptr
    QZN_GIO_FUNCTION(g_vfs_get_local);
    QZN_GIO_FUNCTION(g_vfs_get_file_for_path);
    QZN_GIO_FUNCTION(g_file_trash);
    QZN_GIO_FUNCTION(g_object_unref);
    QZN_GIO_FUNCTION(g_error_free);
    QZN_GIO_FUNCTION(g_error_matches);
    QZN_GIO_FUNCTION(g_io_error_quark);
    QZN_GIO_FUNCTION(g_get_user_data_dir);
#undef QZN_GIO_FUNCTION
};

// Loaded once and never unloaded; null when the library or any function is missing.
const GioLibrary* gioLibrary() {
    static const GioLibrary* loaded = []() -> const GioLibrary* {
        void* gio = ::dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!gio) return nullptr;
        static GioLibrary library;
        bool complete = true;
        const auto resolve = [&](auto& function, const char* name) {
            function =
                reinterpret_cast<std::remove_reference_t<decltype(function)>>(::dlsym(gio, name));
            complete = complete && function;
        };
#define QZN_RESOLVE(name) resolve(library.name, #name)
        QZN_RESOLVE(g_vfs_get_local);
        QZN_RESOLVE(g_vfs_get_file_for_path);
        QZN_RESOLVE(g_file_trash);
        QZN_RESOLVE(g_object_unref);
        QZN_RESOLVE(g_error_free);
        QZN_RESOLVE(g_error_matches);
        QZN_RESOLVE(g_io_error_quark);
        QZN_RESOLVE(g_get_user_data_dir);
#undef QZN_RESOLVE
        return complete ? &library : nullptr;
    }();
    return loaded;
}

// A refusal in a few words, without the paths GLib's own message repeats: a list of the
// files kept shows one line a file. Empty when GLib gives no words of its own for it.
std::string shortReason(const GioLibrary* lib, const GError* error) {
    if (error->domain == lib->g_io_error_quark()) {
        switch (error->code) {
            case G_IO_ERROR_PERMISSION_DENIED:
                return "Permission denied";
            case G_IO_ERROR_READ_ONLY:
                return "Read-only file system";
            case G_IO_ERROR_NO_SPACE:
                return "No space left on device";
            case G_IO_ERROR_NOT_SUPPORTED:
                return "no trash on that volume";
            default:
                break;
        }
    }
    // Otherwise GLib's cause, the words after its last colon, when they name no path.
    const std::string message = error->message ? error->message : "";
    const std::size_t colon = message.rfind(": ");
    const std::string cause = colon == std::string::npos ? message : message.substr(colon + 2);
    return cause.find('/') == std::string::npos ? cause : std::string();
}

}  // namespace

TrashResult trash(const char* path) {
    const GioLibrary* lib = gioLibrary();
    if (!lib) return {TrashOutcome::NoLibrary, std::string()};
    // The local file system's own file object: the same trash as through the default one,
    // without loading GIO's network and settings modules for it.
    GFile* file = lib->g_vfs_get_file_for_path(lib->g_vfs_get_local(), path);
    if (!file) return {TrashOutcome::Refused, std::string()};
    GError* error = nullptr;
    const bool trashed = lib->g_file_trash(file, nullptr, &error);
    lib->g_object_unref(file);
    if (trashed) return {TrashOutcome::Trashed, std::string()};
    TrashResult result{TrashOutcome::Refused, std::string()};
    if (error) {
        if (lib->g_error_matches(error, lib->g_io_error_quark(), G_IO_ERROR_NOT_FOUND))
            result.outcome = TrashOutcome::Missing;
        result.message = shortReason(lib, error);
        lib->g_error_free(error);
    }
    return result;
}

std::string homeTrashFolder() {
    const GioLibrary* lib = gioLibrary();
    if (!lib) return std::string();
    return std::string(lib->g_get_user_data_dir()) + "/Trash";
}

}  // namespace qzn::gio
