#pragma once
// Plugin registration.
//
// The engine hands out one registrar handle per plugin key. A plugin library
// exports a plain C entry taking that handle. Inside the plugin, the handle
// is wrapped by a PluginRegistrar (found or made through the process-wide
// PluginRegistrarManager), which owns the plugin objects; when the engine
// destroys the handle, the wrapper and with it the plugins go too.

#include "engine/embedding/binary_messenger.h"
#include "engine/embedding/texture_registrar.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace quillon::embedding {

// The engine's side of one plugin key.
class DesktopPluginRegistrar {
public:
    DesktopPluginRegistrar(std::string key, BinaryMessenger* messenger, TextureRegistrar* textures)
        : key_(std::move(key)), messenger_(messenger), textures_(textures) {}
    ~DesktopPluginRegistrar() {
        if (destructionHandler_) destructionHandler_(this);
    }
    const std::string& key() const { return key_; }
    BinaryMessenger* messenger() const { return messenger_; }
    TextureRegistrar* textureRegistrar() const { return textures_; }
    void setDestructionHandler(std::function<void(DesktopPluginRegistrar*)> handler) {
        destructionHandler_ = std::move(handler);
    }

private:
    std::string key_;
    BinaryMessenger* messenger_;
    TextureRegistrar* textures_;
    std::function<void(DesktopPluginRegistrar*)> destructionHandler_;
};

}  // namespace quillon::embedding

extern "C" {
typedef quillon::embedding::DesktopPluginRegistrar* QuillonDesktopPluginRegistrarRef;
}

namespace quillon::embedding {

class Plugin {
public:
    virtual ~Plugin() = default;
};

// The plugin's side of a registrar handle: owns the plugins added to it.
class PluginRegistrar {
public:
    explicit PluginRegistrar(QuillonDesktopPluginRegistrarRef handle) : handle_(handle) {}
    virtual ~PluginRegistrar() {
        // Plugins go in reverse order of adding.
        while (!plugins_.empty()) plugins_.pop_back();
    }
    BinaryMessenger* messenger() const { return handle_->messenger(); }
    TextureRegistrar* textureRegistrar() const { return handle_->textureRegistrar(); }
    QuillonDesktopPluginRegistrarRef handle() const { return handle_; }
    void addPlugin(std::unique_ptr<Plugin> plugin) { plugins_.push_back(std::move(plugin)); }

private:
    QuillonDesktopPluginRegistrarRef handle_;
    std::vector<std::unique_ptr<Plugin>> plugins_;
};

class PluginRegistrarManager {
public:
    static PluginRegistrarManager& instance() {
        static PluginRegistrarManager manager;
        return manager;
    }
    // The wrapper for a handle, made on first use; dropped when the engine destroys the handle.
    PluginRegistrar* getRegistrar(QuillonDesktopPluginRegistrarRef handle) {
        auto it = registrars_.find(handle);
        if (it != registrars_.end()) return it->second.get();
        auto wrapper = std::make_unique<PluginRegistrar>(handle);
        auto* raw = wrapper.get();
        registrars_[handle] = std::move(wrapper);
        handle->setDestructionHandler([](DesktopPluginRegistrar* h) { instance().registrars_.erase(h); });
        return raw;
    }
    size_t count() const { return registrars_.size(); }

private:
    std::map<QuillonDesktopPluginRegistrarRef, std::unique_ptr<PluginRegistrar>> registrars_;
};

}  // namespace quillon::embedding
