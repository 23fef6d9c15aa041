// The application library's entry point, run by the engine on the UI thread.

#include "engine/desktop/app_host.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

extern "C" __attribute__((visibility("default"))) void quillon_entry_main(quillon::engine::AppHost* host) {
    auto* root = new QWidget();
    auto* layout = new QVBoxLayout(root);
    auto* title = new QLabel(QStringLiteral("Quillon"), root);
    title->setAlignment(Qt::AlignCenter);
    QFont f = title->font();
    f.setPointSize(28);
    title->setFont(f);
    layout->addWidget(title);
    host->setRootWidget(root);
}
