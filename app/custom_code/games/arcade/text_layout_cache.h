#pragma once
// TextLayoutCache: the labels of an arcade game (a target's character, a
// score float) laid out once per text, font and width, and drawn once per
// colour and pixel ratio into an image that every later frame copies.
// Texts are always laid out as plain text: a label from a lesson or a peer
// never turns into markup. The painter may translate but should not scale
// (a scaled label is drawn from its image, scaled).

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPointF>
#include <QStaticText>
#include <QString>

class QPainter;

namespace quillon {

class TextLayoutCache {
public:
    // Layouts kept; past it the cache starts again.
    static constexpr int kMaxLayouts = 512;

    // The layout of text in font, wrapped at width (no wrapping when 0 or less).
    const QStaticText& layout(const QString& text, const QFont& font, double width = 0);
    QSizeF sizeOf(const QString& text, const QFont& font, double width = 0) { return layout(text, font, width).size(); }

    // Draws text in font and colour with its top left at topLeft, or centred on centre.
    void draw(QPainter& painter, const QString& text, const QFont& font, const QColor& colour, QPointF topLeft,
              double width = 0);
    void drawCentred(QPainter& painter, const QString& text, const QFont& font, const QColor& colour, QPointF centre,
                     double width = 0);

    int layoutCount() const { return int(layouts_.size()); }
    // Label images drawn so far (one per text, font, width, colour and pixel ratio).
    int renderCount() const { return renders_; }
    void clear() {
        layouts_.clear();
        images_.clear();
    }

private:
    static QString keyOf(const QString& text, const QFont& font, double width);
    QHash<QString, QStaticText> layouts_;
    QHash<QString, QImage> images_;
    int renders_ = 0;
};

}  // namespace quillon
