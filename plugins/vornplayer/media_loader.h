#pragma once
// Finds and loads the media module on first need. Loading happens once per
// path; a module that cannot be loaded (missing, broken, without its entry)
// is reported with the reason, and later calls answer the same reason again
// without trying anew.

#include "plugins/vornplayer/media_module.h"

#include <mutex>
#include <string>

namespace vornplayer {

class MediaLoader {
public:
    // The module beside the plugin library.
    MediaLoader();
    explicit MediaLoader(std::string modulePath);

    // The loaded module, or null with the reason in error.
    MediaModule* module(std::string* error);
    // Whether the module has been loaded, without loading it.
    bool loaded();

    const std::string& modulePath() const { return path_; }
    // The name of the module file, beside the plugin.
    static const char* moduleFileName();

private:
    std::mutex mutex_;
    std::string path_;
    bool tried_ = false;
    MediaModule* module_ = nullptr;
    std::string error_;
};

}  // namespace vornplayer
