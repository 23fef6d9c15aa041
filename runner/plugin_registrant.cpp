/*
 * Holds the fixed list that pairs plugin keys with registration functions and runs it against an
 * engine. RegisterPlugins walks the table in order, asks the engine for a registrar under each key
 * and hands that to the paired function.
 */
#include "runner/plugin_registrant.h"

#include "plugins/vornplayer/vornplayer_plugin.h"
#include "runner/builtin_plugins.h"

namespace quillon::runner {

const std::vector<PluginEntry>& pluginTable() {
    // Built on the first call and shared by later ones. The functions have the same signature, so
    // the compiler won't notice a key paired with the wrong one.
    static const std::vector<PluginEntry> table = {
        {"VornplayerPlugin", VornplayerPluginRegisterWithRegistrar},
        {"FileSaverPlugin", FileSaverPluginRegisterWithRegistrar},
        {"FileSelectorPlugin", FileSelectorPluginRegisterWithRegistrar},
        {"BackendCorePlugin", BackendCorePluginRegisterWithRegistrar},
        {"RemoteConfigPlugin", RemoteConfigPluginRegisterWithRegistrar},
        {"WebViewPlugin", WebViewPluginRegisterWithRegistrar},
        {"TextToSpeechPlugin", TextToSpeechPluginRegisterWithRegistrar},
        {"AudioPlayerPlugin", AudioPlayerPluginRegisterWithRegistrar},
        {"PcmToWavPlugin", PcmToWavPluginRegisterWithRegistrar},
        {"PermissionHandlerPlugin", PermissionHandlerPluginRegisterWithRegistrar},
        {"AudioRecorderPlugin", AudioRecorderPluginRegisterWithRegistrar},
        {"SharePlugin", SharePluginRegisterWithRegistrar},
        {"SqliteLibrariesPlugin", SqliteLibrariesPluginRegisterWithRegistrar},
        {"UrlLauncherPlugin", UrlLauncherPluginRegisterWithRegistrar},
    };
    return table;
}

// registry must not be null; EngineWindow::OnCreate checks its engine before calling.
void RegisterPlugins(engine::Engine* registry) {
    for (const PluginEntry& entry : pluginTable()) entry.registerWithRegistrar(registry->registrarForPlugin(entry.key));
}

}  // namespace quillon::runner
