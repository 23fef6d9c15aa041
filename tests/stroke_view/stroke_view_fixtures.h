#pragma once
// Shared pieces of the stroke-order view tests: small character records, the
// shipped word database, and pixel probes.

#include "app/backend/schema/structs/zi_data_struct.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QWidget>

namespace quillon {
class SQLiteManager;
}

namespace quillon::test {

// 一 as the shipped database holds it (one stroke, five median points).
ZiDataStruct yiRecord();
// Three squares side by side, the middle one the radical, with medians of 2, 3 and 1 points.
ZiDataStruct threeStrokeRecord();

// Points the asset folder at the shipped assets of the source tree while it lives.
struct ShippedAssets {
    ShippedAssets();
    ~ShippedAssets();
};

// The shipped word database, installed once into a temporary folder.
SQLiteManager& shippedDatabase();

// A window as the app root makes it: marked with its locale ("en" or
// "zh_Hans") and brightness, with no margins. Its destruction forgets the
// marks, so the next window starts afresh.
class ShellWindow : public QWidget {
public:
    ShellWindow(QSize size, bool dark, const QString& language);
    ~ShellWindow() override;
    // Puts the screen into the window, shows it and lets it settle.
    void put(QWidget* screen);
};

// Whether the pixel is close to the colour (each channel within tolerance).
bool near(QColor a, QColor b, int tolerance = 40);
QColor pixel(const QImage& image, QPoint p);

}  // namespace quillon::test
