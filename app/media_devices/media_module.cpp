/*
 * Finds the media module next to the binary that holds this code and opens it on first use.
 * call_once makes concurrent first callers wait for the one attempt, and module_ and error_ are
 * written only inside it, so they can be read after it without a lock.
 */
#include "app/media_devices/media_module.h"

#include "app/loomwork/util/assets.h"

#include <QFile>

#include <dlfcn.h>

namespace quillon {

namespace {

// Asks the dynamic linker which file holds this very function; /a/b/lib.so gives /a/b.
QString ownFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ownFolder), &info) == 0 || !info.dli_fname) return QStringLiteral(".");
    const QString self = QFile::decodeName(info.dli_fname);
    const qsizetype slash = self.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QStringLiteral(".") : self.left(slash);
}

}  // namespace

MediaModuleLoader::MediaModuleLoader(QString path) : path_(std::move(path)) {}

const MediaModule* MediaModuleLoader::module(QString* error) {
    std::call_once(once_, [this] {
        const QString what = QStringLiteral("the sound, video and PDF module");
        // Never closed: what it made lives on in the app.
        void* handle = dlopen(QFile::encodeName(path_).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            // dlerror() clears the message as it returns it, so it is called once and kept.
            const char* why = dlerror();
            error_ = what + QStringLiteral(" could not be loaded: ") +
                     QString::fromLocal8Bit(why ? why : "unknown reason");
            return;
        }
        const auto entry = reinterpret_cast<MediaModuleEntry>(dlsym(handle, QUILLON_MEDIA_MODULE_ENTRY));
        if (!entry) {
            error_ = what + QStringLiteral(" has no entry point: ") + path_;
            return;
        }
        module_ = entry(assetsRoot());
        if (!module_) error_ = what + QStringLiteral(" did not start");
        // Atomic because loaded() reads it without passing through call_once.
        loaded_ = module_ != nullptr;
    });
    if (!module_ && error) *error = error_;
    return module_;
}

MediaModuleLoader& mediaModuleLoader() {
    static MediaModuleLoader loader(ownFolder() + QStringLiteral("/app_media.so"));
    return loader;
}

}  // namespace quillon
