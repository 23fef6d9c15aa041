#include "engine/desktop/engine.h"

#include "engine/desktop/engine_view.h"

#include <QFileInfo>
#include <QWidget>

#include <cstdio>

namespace quillon::engine {

Engine::Engine(EngineProject project)
    : project_(std::move(project)),
      hub_(std::make_unique<embedding::MessengerHub>()),
      textures_(std::make_unique<embedding::TextureRegistrar>(hub_.get())) {}

Engine::~Engine() { shutdown(); }

void Engine::shutdown() {
    // Plugins first: they hold channel handlers and textures of this engine.
    while (!registrars_.empty()) registrars_.erase(std::prev(registrars_.end()));
}

bool Engine::load() {
    const QString path = project_.appLibraryPath();
    if (!QFileInfo::exists(path)) {
        error_ = QStringLiteral("application library not found: ") + path;
        return false;
    }
    library_.setFileName(path);
    // Calls into the libraries bind on first use: binding all of the
    // application library's 1,400 calls here cost a start some 6.5 million
    // instructions before its first frame (of 157 million). A library built
    // against other versions of the libraries still fails here, by their
    // symbol versions, which the loader checks at once.
    library_.setLoadHints(QLibrary::LoadHints());
    if (!library_.load()) {
        error_ = library_.errorString();
        return false;
    }
    const std::string symbol = project_.entrySymbol();
    entry_ = reinterpret_cast<AppEntry>(library_.resolve(symbol.c_str()));
    if (!entry_) {
        error_ = QStringLiteral("entry point not found: ") + QString::fromStdString(symbol);
        return false;
    }
    return true;
}

void Engine::runEntry() {
    if (entry_) entry_(this);
}

QuillonDesktopPluginRegistrarRef Engine::registrarForPlugin(const std::string& key) {
    registrationOrder_.push_back(key);
    auto& slot = registrars_[key];
    if (!slot) slot = std::make_unique<embedding::DesktopPluginRegistrar>(key, &hub_->platformEnd(), textures_.get());
    return slot.get();
}

void Engine::setNextFrameCallback(std::function<void()> callback) {
    if (view_) view_->addNextFrameCallback(std::move(callback));
}

void Engine::reloadSystemFonts() {
    if (view_) view_->reloadFonts();
}

void Engine::setRootWidget(QWidget* root) {
    if (view_) view_->setRoot(root);
}

QWidget* Engine::rootWidget() const { return view_ ? view_->root() : nullptr; }
QWidget* Engine::view() const { return view_.data(); }

void Engine::scheduleFrame() {
    if (view_) view_->scheduleFrame();
}

}  // namespace quillon::engine
