#pragma once
// What the engine loads: the "data" folder beside the program with the assets
// folder, the ICU data file and the application library, the entry point and
// its arguments. Relative paths resolve against the program's folder, never
// against the working directory.

#include <QString>

#include <string>
#include <vector>

namespace quillon::engine {

class EngineProject {
public:
    // folder is relative to the program's folder (or absolute).
    explicit EngineProject(const QString& folder = QStringLiteral("data"));

    QString assetsPath() const;      // <data>/app_assets
    QString icuDataPath() const;     // <data>/icudtl.dat
    QString appLibraryPath() const;  // <data>/app.so
    QString dataFolder() const;      // the resolved "data" folder

    // Empty: the library's default entry "main".
    std::string entrypoint;                        // entry point name
    std::vector<std::string> entrypointArguments;  // UTF-8

    // The exported symbol the entry point name stands for.
    std::string entrySymbol() const;

    // Override of the folder the relative paths resolve against (tests); empty: the program's folder.
    QString baseFolder;

private:
    QString resolve(const QString& name) const;
    QString folder_;
};

}  // namespace quillon::engine
