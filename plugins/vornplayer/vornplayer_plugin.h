#pragma once
// The media plugin's one export, called once by the runner at start.

#include "engine/embedding/plugin_registrar.h"

#define VORNPLAYER_EXPORT __attribute__((visibility("default")))

extern "C" VORNPLAYER_EXPORT void VornplayerPluginRegisterWithRegistrar(QuillonDesktopPluginRegistrarRef registrar);
