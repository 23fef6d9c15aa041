/*
 * Supplies the stroke view tests with fixed character records, the shipped assets and database, a
 * marked window and pixel probes. The asset root and the locale and brightness marks are set
 * through static calls and undone by destructors, so these objects must live as long as the code
 * that reads them. The database instead stays up once a test has asked for it.
 */
#include "tests/stroke_view/stroke_view_fixtures.h"

#include "app/backend/sqlite/asset_files.h"
#include "app/backend/sqlite/sqlite_manager.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "tests/support/test_helpers.h"

#include <QCoreApplication>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>
#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace quillon::test {

// The widget tests probe pixels at these median points and across the outline at x = 300, so a
// changed path or median moves their expected places.
ZiDataStruct yiRecord() {
    return ZiDataStruct({
        .zi = QStringLiteral("一"),
        .strokes = QStringLiteral(
            "[\"M 518 406 Q 572 409 623 413 Q 758 423 900 407 Q 928 403 935 414 Q 944 429 930 443 Q 896 476 845 499 "
            "Q 829 506 798 497 Q 723 484 480 458 Q 180 433 137 432 Q 130 432 124 432 Q 108 432 106 419 Q 105 404 127 "
            "387 Q 146 372 183 358 Q 195 354 216 362 Q 232 368 306 378 Q 400 397 518 406 Z\"]"),
        .radical = QStringLiteral("一"),
        .medians = QStringLiteral("[[[121,417],[193,396],[417,426],[827,458],[920,425]]]"),
        .pinyin = QStringLiteral("yi1"),
        .radicalStrokes = QStringLiteral("[0]"),
    });
}

// Three squares side by side; the second is the radical. Medians of 2, 3
// and 1 points.
ZiDataStruct threeStrokeRecord() {
    // The median counts fix the expected step times: at speed 1 a stroke of n points takes 160 +
    // 100n ms, so the strokes end at 360, 820 and 1080.
    return ZiDataStruct({
        .zi = QStringLiteral("三"),
        .strokes = QStringLiteral(
            "[\"M 100 300 L 300 300 L 300 500 L 100 500 Z\", \"M 400 300 L 600 300 L 600 500 L 400 500 Z\", "
            "\"M 700 300 L 900 300 L 900 500 L 700 500 Z\"]"),
        .medians = QStringLiteral("[[[120,400],[280,400]], [[420,400],[500,400],[580,400]], [[800,400]]]"),
        .radicalStrokes = QStringLiteral("[1]"),
    });
}

// The earlier root is not saved, so two of these must not overlap: the first destroyed clears it
// for both.
ShippedAssets::ShippedAssets() { AssetFiles::setRoot(QDir(sourceDir()).filePath(QStringLiteral("assets/app_assets"))); }
ShippedAssets::~ShippedAssets() { AssetFiles::setRoot(QString()); }

// The folder is declared before the manager so that it outlives it at exit.
SQLiteManager& shippedDatabase() {
    static std::unique_ptr<QTemporaryDir> folder;
    static std::unique_ptr<SQLiteManager> manager;
    if (!manager) {
        folder = std::make_unique<QTemporaryDir>();
        manager = std::make_unique<SQLiteManager>(WordDatabaseLocations{
            folder->path(),
            QDir(sourceDir()).filePath(QStringLiteral("assets/app_assets/assets/sqlite_db_files/vrkword.db"))});
        // Blocks until the coroutine ends, so callers get an initialized database.
        QCoro::waitFor(manager->initialize());
    }
    return *manager;
}

ShellWindow::ShellWindow(QSize size, bool dark, const QString& language) {
    LWLocalizations::markScope(this, createLocale(language));
    LoomworkTheme::markBrightness(this, dark);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    resize(size);
}

// This body runs before QWidget deletes the children, so the screen still exists while the marks
// are reset.
ShellWindow::~ShellWindow() {
    LWLocalizations::resetForTests();
    LoomworkTheme::resetForTests();
}

// The layout hands the screen to this window, which then deletes it. Events are processed several
// times because handling one batch can queue more.
void ShellWindow::put(QWidget* screen) {
    layout()->addWidget(screen);
    show();
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Alpha counts too, so a transparent pixel does not pass for black.
bool near(QColor a, QColor b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

// fromRgba keeps the alpha, which the QColor(QRgb) constructor would drop.
QColor pixel(const QImage& image, QPoint p) { return QColor::fromRgba(image.pixel(p)); }

}  // namespace quillon::test
