#pragma once
// The reader's theme pictures, drawn in code: one small scene per lesson
// theme (celebration, animals, sports, food, nature, community, school,
// family, daily_life, growth, default), named by the asset path the lesson
// content gives ("assets/images/reading_themes/theme_<name>.png").

#include <QRectF>
#include <QString>

class QPainter;

namespace quillon {

class ReaderThemePicture {
public:
    // The theme name of an asset path; "default" for any other path.
    static QString themeOf(const QString& asset);
    // Paints the theme's scene into the box at full strength; the caller sets the opacity.
    static void paint(QPainter& painter, const QRectF& box, const QString& asset);
};

}  // namespace quillon
