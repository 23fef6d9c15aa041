/*
 * Builds the SVG text that shows a character, from its outlines and medians, a look and an
 * animation position. One entry point returns a whole document, the other splits a stroke in
 * progress into a settled layer and a brush layer. Both take the number of strokes to show from
 * the same count and put their parts together from the same helpers, so the layers match the
 * single document. Body text is wrapped in one shared frame and group, which gives every document
 * the same coordinates.
 */
#include "app/custom_code/actions/stroke_order/han_zi_document.h"

#include <QRegularExpression>

#include <algorithm>

namespace quillon {

namespace {

const QString kSvgStart =
    QStringLiteral("<svg version=\"1.1\" viewBox=\"0 0 1024 1024\" xmlns=\"http://www.w3.org/2000/svg\">");
// The transforms apply from right to left, so y becomes 1024 - (y + 100): a point at y 0 lands on
// 924 and one at y 900 on 24. Outlines and medians can thus be written with y pointing up.
const QString kGroupStart = QStringLiteral("<g transform=\"translate(0, 1024) scale(1, -1) translate(0, 100)\">");

QString document(const QString& body) {
    return kSvgStart + QLatin1StringView("\n  ") + kGroupStart + QLatin1StringView("\n    ") + body +
           QLatin1StringView("\n  </g>\n</svg>");
}

// Attribute text: outlines come from outside the program, so markup in them stays text.
QString attr(const QString& value) { return value.toHtmlEscaped(); }

// True only when alpha, red, green and blue are all 0, as in Qt::transparent.
bool isClear(const QColor& c) { return c.rgba() == 0; }

QString backgroundRect(const QColor& c) {
    return QStringLiteral("<rect width=\"1024\" height=\"1024\" fill=\"%1\"/>").arg(colorToHex(c));
}

}  // namespace

// Alpha is left out and each channel is padded to two digits: 244, 67, 54 gives #F44336, and a
// channel of 5 gives 05.
QString colorToHex(const QColor& color) {
    const QRgb rgb = color.rgb();
    return QStringLiteral("#%1%2%3")
        .arg(qRed(rgb), 2, 16, QLatin1Char('0'))
        .arg(qGreen(rgb), 2, 16, QLatin1Char('0'))
        .arg(qBlue(rgb), 2, 16, QLatin1Char('0'))
        .toUpper();
}

QString gridContent(const std::optional<QString>& gridSvg) {
    if (gridSvg && !gridSvg->isEmpty()) {
        static const QRegularExpression group(QStringLiteral("<g[^>]*>(.*?)</g>"),
                                              QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression svg(QStringLiteral("<svg[^>]*>(.*?)</svg>"),
                                            QRegularExpression::DotMatchesEverythingOption);
        // The content of a group is preferred, then that of the svg element, so the grid's own
        // wrapper is not nested in the document; text with neither is used as it stands.
        if (const auto m = group.match(*gridSvg); m.hasMatch()) return m.captured(1);
        if (const auto m = svg.match(*gridSvg); m.hasMatch()) return m.captured(1);
        return *gridSvg;
    }
    return QStringLiteral(
        "    <line x1=\"512\" y1=\"0\" x2=\"512\" y2=\"1024\" stroke=\"#E0E0E0\" stroke-width=\"2\" opacity=\"0.3\"/>\n"
        "    <line x1=\"0\" y1=\"512\" x2=\"1024\" y2=\"512\" stroke=\"#E0E0E0\" stroke-width=\"2\" opacity=\"0.3\"/>\n"
        "    ");
}

QString strokeMedianPath(const HanZiStrokeData& data, int stroke, int lastPoint) {
    if (!data.medians || stroke < 0 || stroke >= data.medians->size()) return QString();
    const QList<QPoint>& points = (*data.medians)[stroke];
    if (points.isEmpty()) return QString();
    // lastPoint is an index and negative means the whole median. Of 5 points, 2 gives a count of
    // 3, and 9 is clamped to 5.
    const qsizetype count = lastPoint < 0 ? points.size() : std::clamp<qsizetype>(lastPoint + 1, 1, points.size());
    QString path = QStringLiteral("M %1 %2").arg(points[0].x()).arg(points[0].y());
    for (qsizetype i = 1; i < count; ++i) path += QStringLiteral(" L %1 %2").arg(points[i].x()).arg(points[i].y());
    return path;
}

// While animating, a stroke counts as soon as its point is above 0: stroke 2 at point 0 draws 2
// strokes, at point 3 it draws 3. Otherwise currentStroke is the index of the last stroke shown,
// and a negative one shows them all. The clamp keeps the result usable as a loop bound for
// positions out of range.
int drawnStrokeCount(const HanZiStrokeData& data, const HanZiLook& look, HanZiAnimationPosition position) {
    const int n = data.strokeCount();
    int drawn;
    if (look.isAnimationEnabled)
        drawn = position.point > 0 ? position.stroke + 1 : position.stroke;
    else
        drawn = look.currentStroke < 0 ? n : look.currentStroke + 1;
    return std::clamp(drawn, 0, n);
}

QString emptySvgContent(const HanZiLook& look, const std::optional<QString>& gridSvg) {
    QString body;
    if (!isClear(look.backgroundColor)) body += backgroundRect(look.backgroundColor) + QLatin1StringView("\n    ");
    if (look.showGrid) body += gridContent(gridSvg);
    return document(body);
}

namespace {

QString strokeColourHex(const HanZiStrokeData& data, const HanZiLook& look, int stroke) {
    return look.highlightRadical && data.isRadicalStroke(stroke)
               ? colorToHex(look.radicalColor.value_or(QColor(0xF4, 0x43, 0x36)))
               : colorToHex(look.strokeColor);
}

QString finishedStroke(const HanZiStrokeData& data, const HanZiLook& look, int stroke) {
    // Both values go in through one arg call, which fills the places in a single pass, so a
    // percent sign and digit inside an outline are not taken for a place to fill.
    return QStringLiteral("<path d=\"%1\" fill=\"%2\" stroke=\"%2\" stroke-width=\"2.0\"/>\n")
        .arg(attr((*data.strokes)[stroke]), strokeColourHex(data, look, stroke));
}

QString faintStroke(const HanZiStrokeData& data, int stroke) {
    return QStringLiteral("<path d=\"%1\" fill=\"#66222222\"/>\n").arg(attr((*data.strokes)[stroke]));
}

// The id carries the stroke number, and the brush line refers to it by that id, so the two must be
// changed together.
QString clipFor(const HanZiStrokeData& data, int stroke) {
    return QStringLiteral("<clipPath id=\"clipPath%1\"><path d=\"%2\"/></clipPath>\n")
        .arg(stroke)
        .arg(attr((*data.strokes)[stroke]));
}

// The brush line along the stroke's median so far, clipped to its outline; empty without a median.
QString brushLine(const HanZiStrokeData& data, const HanZiLook& look, int stroke, int point) {
    // The position counts the points reached while the path takes an index, hence the minus one:
    // point 3 draws the median through index 2.
    const QString median = strokeMedianPath(data, stroke, point - 1);
    if (median.isEmpty()) return QString();
    // The line is drawn 120 units wide and cut to the outline, so the stroke seems to fill up
    // along its median.
    return QStringLiteral(
               "<path clip-path=\"url(#clipPath%1)\" d=\"%2\" stroke-linecap=\"round\" "
               "stroke-linejoin=\"round\" stroke-width=\"120\" fill=\"none\" stroke=\"%3\"/>\n")
        .arg(stroke)
        .arg(median, strokeColourHex(data, look, stroke));
}

// The background square and the grid, each on its line.
QString ground(const HanZiLook& look, const std::optional<QString>& gridSvg) {
    QString body;
    if (!isClear(look.backgroundColor)) body += backgroundRect(look.backgroundColor) + u'\n';
    if (look.showGrid) body += gridContent(gridSvg) + u'\n';
    return body;
}

}  // namespace

QString generateSvgContent(const HanZiStrokeData& data, const HanZiLook& look, HanZiAnimationPosition position,
                           const std::optional<QString>& gridSvg) {
    if (!data.strokes || data.strokes->isEmpty()) return emptySvgContent(look, gridSvg);
    QString body = QStringLiteral("<defs>\n");
    if (look.isAnimationEnabled) {
        // Each stroke gets its clip whatever the position, so this part stays the same from step
        // to step.
        for (qsizetype i = 0; i < data.strokes->size(); ++i) body += clipFor(data, int(i));
    }
    body += QStringLiteral("</defs>\n") + ground(look, gridSvg);
    const int drawn = drawnStrokeCount(data, look, position);
    for (int i = 0; i < drawn; ++i) {
        // At stroke 2, point 4, strokes 0 and 1 are drawn finished and stroke 2 as a faint shape
        // with the brush line over it.
        if (look.isAnimationEnabled && i == position.stroke && position.point > 0)
            body += faintStroke(data, i) + brushLine(data, look, i, position.point);
        else
            body += finishedStroke(data, look, i);
    }
    return document(body);
}

HanZiDocumentLayers generateSvgLayers(const HanZiStrokeData& data, const HanZiLook& look,
                                      HanZiAnimationPosition position, const std::optional<QString>& gridSvg) {
    // A stroke is growing only once its point is above 0. Between strokes, and past the last one,
    // a single document holds everything and the second layer is empty.
    const bool growing = data.strokes && look.isAnimationEnabled && position.point > 0 && position.stroke >= 0 &&
                         position.stroke < drawnStrokeCount(data, look, position);
    if (!growing) return {generateSvgContent(data, look, position, gridSvg), QString()};
    // Nothing in this layer depends on the point, so its text stays the same while the brush moves
    // along one stroke.
    QString settled = QStringLiteral("<defs>\n</defs>\n") + ground(look, gridSvg);
    for (int i = 0; i < position.stroke; ++i) settled += finishedStroke(data, look, i);
    settled += faintStroke(data, position.stroke);
    const QString line = brushLine(data, look, position.stroke, position.point);
    // The brush layer carries just the clip it uses and no background, so the settled layer shows
    // through. A stroke without a median has no brush line, and the layer is then empty.
    return {document(settled), line.isEmpty() ? QString()
                                              : document(QStringLiteral("<defs>\n") + clipFor(data, position.stroke) +
                                                         QStringLiteral("</defs>\n") + line)};
}

}  // namespace quillon
