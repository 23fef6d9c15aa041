// The program quillon: prepares the process, opens the one top-level window
// that runs the engine with the application library, and runs until the
// window closes. Exit code 0 after a normal close, 1 when the window or the
// engine cannot be created.

#include "engine/desktop/engine_project.h"
#include "runner/engine_window.h"
#include "runner/platform.h"

#include <QApplication>
#include <QElapsedTimer>

using namespace quillon;

int main(int argc, char** argv) {
    QElapsedTimer sinceStart;
    sinceStart.start();
    // Taken before Qt removes the options it knows, so every argument passes on.
    std::vector<std::string> arguments = runner::platform::commandLineArguments(argc, argv);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillon"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quillon"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.0+4"));
    QApplication::setQuitOnLastWindowClosed(false);

    runner::platform::attachOrCreateConsole();
    runner::platform::enterWorkingFolder();
    runner::platform::initializeComponentModel();

    engine::EngineProject project(QStringLiteral("data"));
    project.entrypointArguments = std::move(arguments);

    int exitCode = 1;
    {
        runner::EngineWindow window(project, sinceStart);
        if (window.Create(QStringLiteral("Quillon"), QPoint(10, 10), QSize(1280, 800))) {
            window.SetQuitOnClose(true);
            exitCode = app.exec();
            runner::platform::uninitializeComponentModel();
        }
    }
    return exitCode;
}
