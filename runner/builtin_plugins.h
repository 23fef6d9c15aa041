#pragma once
// The program's own plugins. The application library meets these services
// with Qt directly (file dialogs, multimedia, speech, SQLite, URL opening,
// web view); each registration gives its key a small channel
// "quillon/plugins/<key>" that answers "describe" with what the service is
// and how this build provides it, so the registrations stay one per key.

#include "engine/embedding/plugin_registrar.h"

extern "C" {
void FileSaverPluginRegisterWithRegistrar(QuillonDesktopPluginRegistrarRef registrar);
void FileSelectorPluginRegisterWithRegistrar(QuillonDesktopPluginRegistrarRef registrar);
void BackendCorePluginRegisterWithRegistrar(QuillonDesktopPluginRegistrarRef registrar);
void RemoteConfigPluginRegisterWithRegistrar(QuillonDesktopPluginRegistrarRef registrar);
void WebViewPluginRegisterWithRegistrar(QuillonDesktopPluginRegistrarRef registrar);
void TextToSpeechPluginRegisterWithRegistrar(QuillonDesktopPluginRegistrarRef registrar);
void AudioPlayerPluginRegisterWithRegistrar(QuillonDesktopPluginRegistrarRef registrar);
void PcmToWavPluginRegisterWithRegistrar(QuillonDesktopPluginRegistrarRef registrar);
void PermissionHandlerPluginRegisterWithRegistrar(QuillonDesktopPluginRegistrarRef registrar);
void AudioRecorderPluginRegisterWithRegistrar(QuillonDesktopPluginRegistrarRef registrar);
void SharePluginRegisterWithRegistrar(QuillonDesktopPluginRegistrarRef registrar);
void SqliteLibrariesPluginRegisterWithRegistrar(QuillonDesktopPluginRegistrarRef registrar);
void UrlLauncherPluginRegisterWithRegistrar(QuillonDesktopPluginRegistrarRef registrar);
}
