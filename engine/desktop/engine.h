#pragma once
// The engine: owns the messenger, the texture registrar and the plugin
// registrars, loads the application library of its project and runs its
// entry point on the UI thread, and draws frames into its view.

#include "engine/desktop/app_host.h"
#include "engine/desktop/engine_project.h"
#include "engine/desktop/engine_view.h"
#include "engine/embedding/plugin_registrar.h"

#include <QLibrary>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <memory>

namespace quillon::engine {

class Engine : public AppHost {
public:
    explicit Engine(EngineProject project);
    ~Engine() override;

    const EngineProject& project() const { return project_; }

    // Loads the application library and resolves its entry. False (with
    // lastError()) when the library or the entry is missing.
    bool load();
    // Runs the entry on this (the UI) thread; the view must be attached.
    void runEntry();
    QString lastError() const { return error_; }

    void attachView(EngineView* view) { view_ = view; }

    // The registrar for a plugin key, made on first use.
    QuillonDesktopPluginRegistrarRef registrarForPlugin(const std::string& key);
    embedding::BinaryMessenger* platformMessenger() { return &hub_->platformEnd(); }
    embedding::MessengerHub* hub() { return hub_.get(); }

    // Runs once, on the UI thread, after the next frame has been drawn.
    void setNextFrameCallback(std::function<void()> callback);
    void reloadSystemFonts();

    // AppHost
    const std::vector<std::string>& entrypointArguments() const override { return project_.entrypointArguments; }
    QString assetsPath() const override { return project_.assetsPath(); }
    embedding::BinaryMessenger* messenger() override { return &hub_->appEnd(); }
    embedding::TextureRegistrar* textureRegistrar() override { return textures_.get(); }
    void setRootWidget(QWidget* root) override;
    QWidget* rootWidget() const override;
    QWidget* view() const override;
    void scheduleFrame() override;
    std::vector<std::string> pluginRegistrationOrder() const override { return registrationOrder_; }

    // Shuts the plugins down (their registrars go) before the view and messenger.
    void shutdown();

private:
    EngineProject project_;
    std::unique_ptr<embedding::MessengerHub> hub_;
    std::unique_ptr<embedding::TextureRegistrar> textures_;
    std::map<std::string, std::unique_ptr<embedding::DesktopPluginRegistrar>> registrars_;
    std::vector<std::string> registrationOrder_;
    QLibrary library_;
    AppEntry entry_ = nullptr;
    QString error_;
    QPointer<EngineView> view_;
};

}  // namespace quillon::engine
