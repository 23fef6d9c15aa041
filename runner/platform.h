#pragma once
// The few operating-system services the runner needs, behind one small layer.
// On this desktop (Linux) there is no console to attach to and no COM; those
// steps keep the inherited state.

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace quillon::runner::platform {

// Keeps the standard streams the process inherited; a program started from a
// terminal writes to it, one started from a desktop launcher writes nowhere.
void attachOrCreateConsole();

// The per-user local application-data folder (the XDG data home here).
std::optional<QString> localAppDataFolder();

// Makes "<local app data>/Quillon" and enters it; failures leave the inherited folder.
void enterWorkingFolder();

// Apartment set-up for the UI thread: nothing to do on this platform.
void initializeComponentModel();
void uninitializeComponentModel();

// Arguments after the program name, as UTF-8, in order.
std::vector<std::string> commandLineArguments(int argc, char** argv);

// UTF-16 to UTF-8; a null string or one without a UTF-8 form (a lone surrogate) gives "".
std::string utf16ToUtf8(const char16_t* text);

// Whether apps should use a light theme, where the platform says; nullopt otherwise.
std::optional<bool> appsUseLightTheme();

}  // namespace quillon::runner::platform
