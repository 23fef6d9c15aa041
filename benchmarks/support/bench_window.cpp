/*
 * Sets up the window a benchmarked page is shown in and turns the event loop by hand, since a
 * benchmark needs the page laid out and painted without entering exec().
 */
#include "benchmarks/support/bench_window.h"

#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/nav/lw_navigator.h"
#include "app/loomwork/theme/loomwork_theme.h"

#include <QCoreApplication>
#include <QVBoxLayout>

namespace quillon::bench {

BenchWindow::BenchWindow(QSize size, const QString& language, bool dark) {
    LWLocalizations::markScope(this, createLocale(language));
    LoomworkTheme::markBrightness(this, dark);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    navigator_ = new LWNavigator(this);
    layout->addWidget(navigator_);
    resize(size);
}

void BenchWindow::open(QWidget* page) {
    // Only an empty navigator gets the plain page, so opening a second page stacks it on the
    // first.
    if (navigator_->depth() == 0) navigator_->push(QStringLiteral("below"), new QWidget);
    navigator_->push(page->objectName(), page);
    show();
    settle();
}

void BenchWindow::settle() {
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::processEvents();
        // Deferred deletions are sent explicitly, as processEvents can leave them waiting when no
        // outer loop runs.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace quillon::bench
