/*
 * Turns each built-in service into a registration function and a method channel that describes it.
 * A macro use emits one C function; called with a registrar handle, it goes through
 * registerBuiltin, which looks up the PluginRegistrar and gives it a BuiltinServicePlugin. That
 * object installs a handler on its channel when built and removes it when destroyed.
 */
#include "runner/builtin_plugins.h"

#include "engine/embedding/method_channel.h"

using namespace quillon::embedding;

namespace {

class BuiltinServicePlugin : public Plugin {
public:
    BuiltinServicePlugin(PluginRegistrar* registrar, std::string key, std::string description)
        : messenger_(registrar->messenger()), channel_("quillon/plugins/" + key) {
        // The MethodChannel is a temporary that ends with this statement, so the handler holds its
        // own copy of description and no reference to the channel object or the plugin. A key of
        // UrlLauncherPlugin gives the channel quillon/plugins/UrlLauncherPlugin.
        MethodChannel(messenger_, channel_)
            .setMethodCallHandler([description](const MethodCall& call, std::unique_ptr<MethodResult> result) {
                if (call.method == "describe")
                    result->success(EncodableValue(description));
                else
                    result->notImplemented();
            });
    }
    // Clears the handler by channel name, so the messenger must still exist when the plugin is
    // destroyed.
    ~BuiltinServicePlugin() override { messenger_->setMessageHandler(channel_, nullptr); }

private:
    BinaryMessenger* messenger_;
    std::string channel_;
};

void registerBuiltin(QuillonDesktopPluginRegistrarRef handle, const char* description) {
    PluginRegistrar* registrar = PluginRegistrarManager::instance().getRegistrar(handle);
    registrar->addPlugin(std::make_unique<BuiltinServicePlugin>(registrar, handle->key(), description));
}

}  // namespace

// Name forms just the function's symbol, which must match a declaration in the header; the
// channel's key comes from the handle at run time. Use the macro at global scope, since extern "C"
// is not allowed inside a function or class.
#define QUILLON_BUILTIN(Name, Description)                                                    \
    extern "C" void Name##RegisterWithRegistrar(QuillonDesktopPluginRegistrarRef registrar) { \
        registerBuiltin(registrar, Description);                                              \
    }

QUILLON_BUILTIN(FileSaverPlugin, "Saves a file the user names: Qt file dialog in the application library")
QUILLON_BUILTIN(FileSelectorPlugin, "Open and save dialogs: Qt file dialogs in the application library")
QUILLON_BUILTIN(BackendCorePlugin, "Backend app options: read from the deployment settings file in data")
QUILLON_BUILTIN(RemoteConfigPlugin, "Remote configuration: HTTPS fetch client in the application library")
QUILLON_BUILTIN(WebViewPlugin, "Web pages inside the app: shown as plain text or opened in the browser")
QUILLON_BUILTIN(TextToSpeechPlugin, "Speech synthesis: Qt Text to Speech in the application library")
QUILLON_BUILTIN(AudioPlayerPlugin, "Playback with sequences and effects: Qt Multimedia in the application library")
QUILLON_BUILTIN(PcmToWavPlugin, "Wraps recorded PCM as WAV: written by the application library")
QUILLON_BUILTIN(PermissionHandlerPlugin, "Microphone and similar permissions: granted by the desktop")
QUILLON_BUILTIN(AudioRecorderPlugin, "Recording with a PCM stream: Qt Multimedia audio source")
QUILLON_BUILTIN(SharePlugin, "The share sheet: files are saved or opened with the desktop's handler")
QUILLON_BUILTIN(SqliteLibrariesPlugin, "The SQLite library: linked into the application library")
QUILLON_BUILTIN(UrlLauncherPlugin, "Opens links in the browser: QDesktopServices")
