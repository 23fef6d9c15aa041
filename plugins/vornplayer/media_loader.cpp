/*
 * Locates the media library next to this one and loads it at the first call of module(), which
 * looks up the entry point and keeps the module it returns. The outcome is kept either way: tried_
 * stops a second attempt, and error_ holds the reason for later callers.
 */
#include "plugins/vornplayer/media_loader.h"

#include <dlfcn.h>

namespace vornplayer {

namespace {

// The folder of the library this code is in.
std::string ownFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ownFolder), &info) == 0 || !info.dli_fname) return {};
    const std::string self = info.dli_fname;
    const size_t slash = self.rfind('/');
    return slash == std::string::npos ? std::string(".") : self.substr(0, slash);
}

}  // namespace

const char* MediaLoader::moduleFileName() { return "libvornplayer_media.so"; }

MediaLoader::MediaLoader() : path_(ownFolder() + "/" + moduleFileName()) {}

MediaLoader::MediaLoader(std::string modulePath) : path_(std::move(modulePath)) {}

// Waits while another thread is inside module(), since both take the same mutex.
bool MediaLoader::loaded() {
    std::lock_guard lock(mutex_);
    return module_ != nullptr;
}

MediaModule* MediaLoader::module(std::string* error) {
    // Held during the load, so callers that arrive meanwhile wait and get the same outcome.
    std::lock_guard lock(mutex_);
    if (!tried_) {
        tried_ = true;
        // Never closed: players and running commands live in the module.
        void* handle = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            error_ = "The media engine could not be loaded: " + std::string(why ? why : path_);
        } else if (auto entry = reinterpret_cast<VornplayerMediaEntry>(dlsym(handle, VORNPLAYER_MEDIA_ENTRY))) {
            module_ = entry();
            if (!module_) error_ = "The media engine did not start";
        } else {
            error_ = "The media engine has no entry point: " + path_;
        }
    }
    if (!module_ && error) *error = error_;
    return module_;
}

}  // namespace vornplayer
