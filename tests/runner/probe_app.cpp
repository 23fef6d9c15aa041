// A stand-in application library for the runner's tests: once the window is
// visible it writes what it was given to "probe.json" in the working folder
// and closes the window. Given "--probe-media" it first notes whether the
// media module is mapped, runs "-version" through the command channel and
// notes the answer and the mapping again.

#include "engine/desktop/app_host.h"
#include "engine/embedding/method_channel.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// Looks for the library's file name in this process's own memory map, so it tells whether the
// module has been loaded without loading it. A map that cannot be opened counts as not mapped.
bool mediaModuleMapped() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libvornplayer_media.so");
}

// The file is closed before the window, so the report is complete by the time the window goes
// away. If it cannot be written, the window still closes and the run does not hang.
void finish(QWidget* window, const QJsonObject& report) {
    QFile f(QStringLiteral("probe.json"));
    if (f.open(QIODevice::WriteOnly)) f.write(QJsonDocument(report).toJson());
    f.close();
    window->close();
}

}  // namespace

// C linkage and default visibility keep the symbol's name plain and exported, so it can be looked
// up by name in the built library.
extern "C" __attribute__((visibility("default"))) void quillon_entry_main(quillon::engine::AppHost* host) {
    auto* root = new QWidget();
    host->setRootWidget(root);
    auto* poll = new QTimer(root);
    QObject::connect(poll, &QTimer::timeout, root, [host, root, poll] {
        // The view or its window may not exist yet in the first ticks; such a tick just returns
        // and the next one looks again.
        QWidget* window = host->view() ? host->view()->window() : nullptr;
        if (!window || !window->isVisible()) return;
        // Stopped before anything is gathered, so the report is made only once.
        poll->stop();
        QJsonObject report;
        QJsonArray args;
        for (const auto& a : host->entrypointArguments()) args.append(QString::fromStdString(a));
        report["arguments"] = args;
        QJsonArray plugins;
        for (const auto& k : host->pluginRegistrationOrder()) plugins.append(QString::fromStdString(k));
        report["plugins"] = plugins;
        report["cwd"] = QDir::currentPath();
        report["assets"] = host->assetsPath();
        report["title"] = window->windowTitle();
        const QRect g = window->geometry();
        report["geometry"] = QJsonArray{g.x(), g.y(), g.width(), g.height()};
        report["ratio"] = window->devicePixelRatioF();
        report["rootFillsView"] = root->size() == host->view()->size() && host->view()->size() == window->size();
        const auto& given = host->entrypointArguments();
        if (std::find(given.begin(), given.end(), "--probe-media") == given.end()) {
            finish(window, report);
            return;
        }
        // Taken before the command is sent, to be compared with the second reading after the
        // reply.
        report["mediaAtFirstFrame"] = mediaModuleMapped();
        using namespace quillon::embedding;
        const EncodableValue arguments(
            EncodableMap{{EncodableValue("arguments"), EncodableValue(EncodableList{EncodableValue("-version")})}});
        // The window may be gone when the reply comes; the guarded pointer is then null and no
        // report is written.
        QPointer<QWidget> shown(window);
        MethodChannel(host->messenger(), "tessal/vorn/ffmpeg_kit")
            .invokeMethod("execute", arguments, [shown, report](const MethodReply& reply) mutable {
                // Any failed reply becomes -1, with its code and message kept in the next field.
                report["executeCode"] = reply.isSuccess() ? int(reply.value.longValue()) : -1;
                report["executeError"] = QString::fromStdString(reply.errorCode + ": " + reply.errorMessage);
                report["mediaAfterExecute"] = mediaModuleMapped();
                if (shown) finish(shown, report);
            });
    });
    poll->start(10);
}
