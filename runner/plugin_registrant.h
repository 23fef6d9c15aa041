#pragma once
// Registers the program's fourteen plugins with an engine, in fixed order.

#include "engine/desktop/engine.h"

#include <string>
#include <vector>

namespace quillon::runner {

struct PluginEntry {
    const char* key;
    void (*registerWithRegistrar)(QuillonDesktopPluginRegistrarRef registrar);
};

// The table, media plugin first and URL launcher last.
const std::vector<PluginEntry>& pluginTable();

void RegisterPlugins(engine::Engine* registry);

}  // namespace quillon::runner
