#pragma once
// What the engine gives the application library's entry point.
//
// The application library exports
//   extern "C" void quillon_entry_main(quillon::engine::AppHost* host);
// which the engine calls once on the UI thread. The entry installs its root
// widget with setRootWidget (now or later, after awaiting start-up work);
// the first frame is drawn once a root exists.

#include "engine/embedding/binary_messenger.h"
#include "engine/embedding/texture_registrar.h"

#include <QString>

#include <string>
#include <vector>

class QWidget;

namespace quillon::engine {

class AppHost {
public:
    virtual ~AppHost() = default;
    virtual const std::vector<std::string>& entrypointArguments() const = 0;
    virtual QString assetsPath() const = 0;
    // The app's end of the messenger: plugin channels are reached through it.
    virtual embedding::BinaryMessenger* messenger() = 0;
    virtual embedding::TextureRegistrar* textureRegistrar() = 0;
    // The view takes ownership of the root; a later root replaces (and deletes) the earlier one.
    virtual void setRootWidget(QWidget* root) = 0;
    virtual QWidget* rootWidget() const = 0;
    virtual QWidget* view() const = 0;
    virtual void scheduleFrame() = 0;
    // Plugin keys in the order the runner asked for their registrars.
    virtual std::vector<std::string> pluginRegistrationOrder() const = 0;
};

using AppEntry = void (*)(AppHost* host);

}  // namespace quillon::engine
