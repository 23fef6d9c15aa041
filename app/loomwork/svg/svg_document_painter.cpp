/*
 * Draws an SVG text through QPainter in one forward pass over its XML. Small parsers turn
 * attribute text into numbers, colours and transforms; styleOf() lays an element's attributes over
 * a copy of its parent's Style, and paint() keeps those styles on a stack that follows the open
 * elements. A shape becomes a path that is drawn at once, added to a named clip, or left undrawn
 * inside defs. Nothing is looked up ahead, so a clipPath has to come before the shapes that name
 * it. Parsed path data is cached per thread and outlives both the call and the painter object.
 */
#include "app/loomwork/svg/svg_document_painter.h"

#include "app/loomwork/svg/svg_path_parser.h"

#include <QColor>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>
#include <QTransform>
#include <QXmlStreamReader>

#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

namespace quillon {

namespace {

// The painting properties in force at an element: inherited down the tree.
struct Style {
    // Leads into the coordinates of the box given to paint(); draw() appends the painter's own
    // world transform to reach the device.
    QTransform transform;  // user space to device
    std::optional<QColor> fill = QColor(Qt::black);
    std::optional<QColor> stroke;
    double strokeWidth = 1;
    Qt::PenCapStyle cap = Qt::FlatCap;
    Qt::PenJoinStyle join = Qt::SvgMiterJoin;
    QList<qreal> dashes;
    Qt::FillRule fillRule = Qt::WindingFill;
    double opacity = 1;
    double fillOpacity = 1;
    double strokeOpacity = 1;
    QString clipId;
};

// Takes a plain number or one in px: "12px" gives 12. Another unit, as in "50%", or an empty text
// gives nothing, and the caller's fallback or inherited value then stands.
std::optional<double> parseLength(QStringView text) {
    text = text.trimmed();
    if (text.endsWith(u"px")) text.chop(2);
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

double lengthOr(const QXmlStreamAttributes& a, QLatin1StringView name, double fallback) {
    const auto v = parseLength(a.value(name));
    return v ? *v : fallback;
}

QList<double> parseNumberList(QStringView text) {
    QList<double> out;
    static const QRegularExpression number(QStringLiteral("[-+]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][-+]?\\d+)?"));
    auto it = number.globalMatch(text);
    while (it.hasNext()) out.append(it.next().captured().toDouble());
    return out;
}

// none for "none" and for text that names no colour.
std::optional<QColor> parseColor(QStringView text, bool* isNone) {
    text = text.trimmed();
    *isNone = false;
    if (text == u"none" || text == u"transparent") {
        *isNone = true;
        return std::nullopt;
    }
    if (text.startsWith(u"rgb(") && text.endsWith(u')')) {
        // Cuts the four characters of "rgb(" and the closing bracket, five in all.
        const QList<double> v = parseNumberList(text.sliced(4, text.size() - 5));
        if (v.size() != 3) return std::nullopt;
        auto byte = [](double x) { return int(std::clamp(std::round(x), 0.0, 255.0)); };
        return QColor(byte(v[0]), byte(v[1]), byte(v[2]));
    }
    if (text == u"currentColor") return QColor(Qt::black);
    const QColor c = QColor::fromString(text);
    if (!c.isValid()) return std::nullopt;
    return c;
}

// Folds a transform list into one matrix. Qt multiplies points from the left, so in t * result the
// later item acts on the point first: "translate(10) scale(2)" takes x = 3 to 6 and then to 16. An
// item with too few numbers leaves t as the identity and changes nothing.
QTransform parseTransform(QStringView text) {
    QTransform result;
    static const QRegularExpression item(
        QStringLiteral("(matrix|translate|scale|rotate|skewX|skewY)\\s*\\(([^)]*)\\)"));
    auto it = item.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        const QString name = m.captured(1);
        const QList<double> v = parseNumberList(m.capturedView(2));
        QTransform t;
        if (name == u"matrix" && v.size() == 6) {
            t = QTransform(v[0], v[1], v[2], v[3], v[4], v[5]);
        } else if (name == u"translate" && !v.isEmpty()) {
            t.translate(v[0], v.size() > 1 ? v[1] : 0);
        } else if (name == u"scale" && !v.isEmpty()) {
            t.scale(v[0], v.size() > 1 ? v[1] : v[0]);
        } else if (name == u"rotate" && !v.isEmpty()) {
            // Turns about the point (v[1], v[2]). Each QTransform call goes in front of the
            // earlier ones, so the last translate acts first: the centre moves to the origin, the
            // turn happens there, and the first translate moves it back.
            if (v.size() >= 3) t.translate(v[1], v[2]);
            t.rotate(v[0]);
            if (v.size() >= 3) t.translate(-v[1], -v[2]);
        } else if (name == u"skewX" && !v.isEmpty()) {
            // The shear factor is the tangent of the angle: skewX(45) has a factor of 1 and moves
            // a point at y = 10 by 10 along x.
            t.shear(std::tan(v[0] * std::numbers::pi / 180), 0);
        } else if (name == u"skewY" && !v.isEmpty()) {
            t.shear(0, std::tan(v[0] * std::numbers::pi / 180));
        }
        // The first item of the list is the outermost.
        result = t * result;
    }
    return result;
}

// Changes one property of s, from an attribute or a style declaration alike; unknown names are
// ignored. A number that cannot be read keeps the inherited value.
void applyProperty(Style& s, QStringView name, QStringView value) {
    value = value.trimmed();
    bool none = false;
    if (name == u"fill") {
        const auto c = parseColor(value, &none);
        // An empty c has two meanings, told apart by none: "none" clears the fill, while text that
        // names no colour keeps the inherited one.
        if (c || none) s.fill = c;
    } else if (name == u"stroke") {
        const auto c = parseColor(value, &none);
        if (c || none) s.stroke = c;
    } else if (name == u"stroke-width") {
        if (const auto v = parseLength(value)) s.strokeWidth = *v;
    } else if (name == u"stroke-linecap") {
        s.cap = value == u"round" ? Qt::RoundCap : value == u"square" ? Qt::SquareCap : Qt::FlatCap;
    } else if (name == u"stroke-linejoin") {
        s.join = value == u"round" ? Qt::RoundJoin : value == u"bevel" ? Qt::BevelJoin : Qt::SvgMiterJoin;
    } else if (name == u"stroke-dasharray") {
        s.dashes.clear();
        if (value != u"none")
            for (double d : parseNumberList(value)) s.dashes.append(d);
        // Dashes and gaps alternate, so an odd list is doubled to an even count: 5 3 2 becomes 5 3
        // 2 5 3 2.
        if (s.dashes.size() % 2 == 1) s.dashes += s.dashes;
    } else if (name == u"fill-rule") {
        s.fillRule = value == u"evenodd" ? Qt::OddEvenFill : Qt::WindingFill;
    } else if (name == u"opacity") {
        // Multiplied, not replaced, because s starts as a copy of the parent: a shape of 0.5 in a
        // group of 0.5 is painted at 0.25. The fill and stroke opacities below replace the
        // inherited value instead.
        if (const auto v = parseLength(value)) s.opacity *= std::clamp(*v, 0.0, 1.0);
    } else if (name == u"fill-opacity") {
        if (const auto v = parseLength(value)) s.fillOpacity = std::clamp(*v, 0.0, 1.0);
    } else if (name == u"stroke-opacity") {
        if (const auto v = parseLength(value)) s.strokeOpacity = std::clamp(*v, 0.0, 1.0);
    } else if (name == u"clip-path") {
        static const QRegularExpression url(QStringLiteral("^url\\(\\s*#([^)\\s]+)\\s*\\)$"));
        const auto m = url.match(value.toString());
        s.clipId = m.hasMatch() ? m.captured(1) : QString();
    }
}

// The element's own properties over the inherited ones; the clip is not inherited.
Style styleOf(const Style& parent, const QXmlStreamAttributes& attributes) {
    Style s = parent;
    s.clipId.clear();
    for (const QXmlStreamAttribute& a : attributes) {
        if (a.name() == u"transform") {
            // The element's own transform acts on its points before the parent's does.
            s.transform = parseTransform(a.value()) * parent.transform;
        } else if (a.name() == u"style") {
            for (QStringView declaration : a.value().split(u';')) {
                const qsizetype colon = declaration.indexOf(u':');
                // Passes over pieces without a name, such as the empty one after the final
                // semicolon in "fill:red;".
                if (colon > 0) applyProperty(s, declaration.first(colon).trimmed(), declaration.sliced(colon + 1));
            }
        } else {
            applyProperty(s, a.name(), a.value());
        }
    }
    return s;
}

// Scales the alpha the colour already has, so a half-transparent colour at opacity 0.5 ends at a
// quarter.
QColor withAlpha(QColor c, double factor) {
    c.setAlphaF(float(std::clamp(c.alphaF() * factor, 0.0, 1.0)));
    return c;
}

// Takes the numbers in pairs; a last number without a partner is dropped, so "0,0 10,0 10" gives a
// single line.
QPainterPath pointsPath(QStringView text, bool close) {
    const QList<double> v = parseNumberList(text);
    QPainterPath p;
    for (qsizetype i = 0; i + 1 < v.size(); i += 2) {
        if (i == 0)
            p.moveTo(v[0], v[1]);
        else
            p.lineTo(v[i], v[i + 1]);
    }
    if (close && !p.isEmpty()) p.closeSubpath();
    return p;
}

}  // namespace

// Keeps only the path of the parse, so faulty data yields the part read before the error, and
// paint() does not report it.
QPainterPath SvgDocumentPainter::pathFor(const QString& data) {
    thread_local QHash<QString, QPainterPath> paths;
    auto it = paths.constFind(data);
    if (it != paths.constEnd()) return *it;
    // Emptied as a whole before the insertion, which bounds the cache and leaves the new entry
    // valid for the return.
    if (paths.size() > 4096) paths.clear();
    return *paths.insert(data, parseSvgPath(data).path);
}

bool SvgDocumentPainter::paint(QPainter& painter, const QRectF& box, const QString& document) {
    error_.clear();
    QXmlStreamReader xml(document);
    // Taken before any change, since draw() replaces the world transform and has to rebuild it
    // from this one for every shape.
    const QTransform device = painter.worldTransform();
    painter.save();
    // Holds one style for each open element that was not skipped, with the root's at the bottom. A
    // branch that reads a start tag must either push here or consume the whole element, or the pop
    // at an end tag would remove the wrong style.
    std::vector<Style> stack;
    QHash<QString, QPainterPath> clips;  // in the user space of the clipPath element
    QString clipCollecting;
    int defsDepth = 0;
    bool rootSeen = false;

    // Answers nullopt for an element that is no shape, but an empty path for a shape without
    // extent, such as a rect of width 0. The main loop skips the first kind and still pushes a
    // style for the second.
    auto geometry = [&](QStringView name, const QXmlStreamAttributes& a) -> std::optional<QPainterPath> {
        QPainterPath p;
        if (name == u"path") {
            p = pathFor(a.value(QLatin1StringView("d")).toString());
        } else if (name == u"rect") {
            const double w = lengthOr(a, QLatin1StringView("width"), 0),
                         h = lengthOr(a, QLatin1StringView("height"), 0);
            if (w <= 0 || h <= 0) return p;
            const QRectF r(lengthOr(a, QLatin1StringView("x"), 0), lengthOr(a, QLatin1StringView("y"), 0), w, h);
            // A value of -1 marks a missing radius, which borrows the other one; with both missing
            // rx stays negative and the corners are sharp. Radii stop at half the side: rx = 8 on
            // a width of 10 becomes 5.
            double rx = lengthOr(a, QLatin1StringView("rx"), -1), ry = lengthOr(a, QLatin1StringView("ry"), -1);
            if (rx < 0) rx = ry;
            if (ry < 0) ry = rx;
            if (rx > 0)
                p.addRoundedRect(r, std::min(rx, w / 2), std::min(ry, h / 2));
            else
                p.addRect(r);
        } else if (name == u"line") {
            p.moveTo(lengthOr(a, QLatin1StringView("x1"), 0), lengthOr(a, QLatin1StringView("y1"), 0));
            p.lineTo(lengthOr(a, QLatin1StringView("x2"), 0), lengthOr(a, QLatin1StringView("y2"), 0));
        } else if (name == u"circle" || name == u"ellipse") {
            const double r = lengthOr(a, QLatin1StringView("r"), 0);
            const double rx = name == u"circle" ? r : lengthOr(a, QLatin1StringView("rx"), 0);
            const double ry = name == u"circle" ? r : lengthOr(a, QLatin1StringView("ry"), 0);
            if (rx > 0 && ry > 0)
                p.addEllipse(QPointF(lengthOr(a, QLatin1StringView("cx"), 0), lengthOr(a, QLatin1StringView("cy"), 0)),
                             rx, ry);
        } else if (name == u"polyline" || name == u"polygon") {
            p = pointsPath(a.value(QLatin1StringView("points")), name == u"polygon");
        } else {
            return std::nullopt;
        }
        return p;
    };

    auto draw = [&](const QPainterPath& shape, const Style& s) {
        // The save and restore confine the clip to this one shape; intersecting it keeps the view
        // box clip in force.
        painter.save();
        if (!s.clipId.isEmpty()) {
            const auto clip = clips.constFind(s.clipId);
            if (clip != clips.constEnd()) {
                // The clip's points have already been through the element transforms, so only the
                // device transform may apply to them. Changing the transform afterwards does not
                // move a clip that is set.
                painter.setWorldTransform(device);
                painter.setClipPath(*clip, Qt::IntersectClip);
            }
        }
        painter.setWorldTransform(s.transform * device);
        QPainterPath path = shape;
        path.setFillRule(s.fillRule);
        if (s.fill) painter.fillPath(path, withAlpha(*s.fill, s.fillOpacity * s.opacity));
        // The width test also protects the division below, and keeps out Qt's zero-width pen,
        // which would draw a hairline.
        if (s.stroke && s.strokeWidth > 0) {
            QPen pen(withAlpha(*s.stroke, s.strokeOpacity * s.opacity), s.strokeWidth, Qt::SolidLine, s.cap, s.join);
            if (!s.dashes.isEmpty()) {
                QList<qreal> pattern;
                // Qt counts dashes in pen widths, SVG in user units: a dash of 6 with a stroke of
                // width 2 becomes 3.
                for (qreal d : s.dashes) pattern.append(std::max(d, 0.0) / s.strokeWidth);
                pen.setDashPattern(pattern);
            }
            painter.strokePath(path, pen);
        }
        painter.restore();
    };

    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (xml.name() == u"defs") --defsDepth;
            if (xml.name() == u"clipPath") clipCollecting.clear();
            if (!stack.empty()) stack.pop_back();
            continue;
        }
        if (token != QXmlStreamReader::StartElement) continue;
        const QStringView name = xml.name();
        const QXmlStreamAttributes attributes = xml.attributes();
        if (!rootSeen) {
            rootSeen = true;
            if (name != u"svg") {
                xml.raiseError(QStringLiteral("the document is not an svg element"));
                break;
            }
            // The view box, scaled to fit the box and centred in it; nothing is drawn outside it.
            const QList<double> viewBox = parseNumberList(attributes.value(QLatin1StringView("viewBox")));
            // Used when the viewBox is absent or has no area. A width such as "100%" is no plain
            // length and falls back to the box's own.
            QRectF view(0, 0, lengthOr(attributes, QLatin1StringView("width"), box.width()),
                        lengthOr(attributes, QLatin1StringView("height"), box.height()));
            if (viewBox.size() == 4 && viewBox[2] > 0 && viewBox[3] > 0)
                view = QRectF(viewBox[0], viewBox[1], viewBox[2], viewBox[3]);
            Style root;
            if (!view.isEmpty()) {
                // The smaller ratio lets the whole view fit. A 20 by 20 view in a box of 100 by 50
                // gets k = 2.5 and fills x from 25 to 75. The scale acts before the translate,
                // which is why the view's centre is multiplied by k.
                const double k = std::min(box.width() / view.width(), box.height() / view.height());
                root.transform.translate(box.center().x() - k * view.center().x(),
                                         box.center().y() - k * view.center().y());
                root.transform.scale(k, k);
                painter.setClipRect(root.transform.mapRect(view), Qt::IntersectClip);
            }
            stack.push_back(styleOf(root, attributes));
            continue;
        }
        // Points into the stack, so a push_back may invalidate it; child styles are built as
        // separate values first.
        const Style& parent = stack.back();
        if (name == u"g" || name == u"svg") {
            stack.push_back(styleOf(parent, attributes));
        } else if (name == u"defs") {
            ++defsDepth;
            stack.push_back(parent);
        } else if (name == u"clipPath") {
            clipCollecting = attributes.value(QLatin1StringView("id")).toString();
            Style s = styleOf(parent, attributes);
            stack.push_back(s);
        } else if (auto shape = geometry(name, attributes)) {
            Style s = styleOf(parent, attributes);
            if (!clipCollecting.isEmpty()) {
                // Clip geometry is kept in document space, as drawn where the clipPath stands.
                QPainterPath& clip = clips[clipCollecting];
                // With winding fill, overlapping shapes that run the same way add up to one clip
                // region; odd-even would cut the overlap out.
                clip.setFillRule(Qt::WindingFill);
                clip.addPath(s.transform.map(*shape));
            } else if (defsDepth == 0) {
                draw(*shape, s);
            }
            stack.push_back(s);
        } else {
            // Reads on through the matching end tag, so the end branch never sees this element and
            // no style is pushed for it.
            xml.skipCurrentElement();
        }
    }
    painter.restore();
    if (xml.hasError()) {
        error_ = xml.errorString();
        return false;
    }
    if (!rootSeen) {
        error_ = QStringLiteral("the document is empty");
        return false;
    }
    return true;
}

}  // namespace quillon
