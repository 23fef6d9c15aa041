// A stand-in application library for the runner's tests: once the window is
// visible it writes what it was given to "probe.json" in the working folder
// and closes the window.

#include "engine/desktop/app_host.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QWidget>
#include <QWindow>

extern "C" __attribute__((visibility("default"))) void quillon_entry_main(quillon::engine::AppHost* host) {
    auto* root = new QWidget();
    host->setRootWidget(root);
    auto* poll = new QTimer(root);
    QObject::connect(poll, &QTimer::timeout, root, [host, root, poll] {
        QWidget* window = host->view() ? host->view()->window() : nullptr;
        if (!window || !window->isVisible()) return;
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
        QFile f(QStringLiteral("probe.json"));
        if (f.open(QIODevice::WriteOnly)) f.write(QJsonDocument(report).toJson());
        f.close();
        window->close();
    });
    poll->start(10);
}
