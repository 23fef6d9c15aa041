// Path data and SVG documents drawn with our own parser and QPainter.

#include "app/loomwork/svg/svg_document_painter.h"
#include "app/loomwork/svg/svg_path_parser.h"
#include "tests/stroke_view/stroke_view_fixtures.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace quillon {
namespace {

// One path that must parse without error, with the extent its outline should cover.
struct PathCase {
    const char* data;
    QRectF bounds;  // of the path read
};

// Each form is checked by its extent alone, so the data is chosen so that a misread command or
// number shifts an edge.
TEST(SvgPathParser, ReadsEveryCommandForm) {
    // In the T case the control point (50, 50) is reflected about (100, 0) to (150, -50). A
    // quadratic reaches half its control height, hence y from -25 to 25. In the last case Z
    // returns to (0, 0), so "m 5 5" starts at (5, 5); counted from (10, 0) it would start at (15,
    // 5) and push the right edge past 10.
    const PathCase cases[] = {
        {"M 10 20 L 30 40", QRectF(10, 20, 20, 20)},
        {"m 10 10 l 10 0 l 0 10 z", QRectF(10, 10, 10, 10)},
        {"M0 0H10V10H0Z", QRectF(0, 0, 10, 10)},
        {"M 5 5 h 10 v 10 h -10 z", QRectF(5, 5, 10, 10)},
        {"M 0 0 10 0 10 10", QRectF(0, 0, 10, 10)},    // pairs after a moveto are linetos
        {"M-.5.5L1e1,0", QRectF(-0.5, 0, 10.5, 0.5)},  // numbers run together
        {"M 0 0 C 0 0 100 0 100 0 S 200 0 200 0", QRectF(0, 0, 200, 0)},
        {"M 0 50 A 50 50 0 0 1 100 50", QRectF(0, 0, 100, 50)},    // the upper half circle
        {"M0 50a50 50 0 01100 0", QRectF(0, 0, 100, 50)},          // flags without separators
        {"M 0 50 A 50 50 0 0 0 100 50", QRectF(0, 50, 100, 50)},   // the lower half
        {"M 0 0 Q 50 50 100 0 T 200 0", QRectF(0, -25, 200, 50)},  // reflected control point
        {"M 0 0 L 10 0 Z m 5 5 l 1 0", QRectF(0, 0, 10, 5)},       // after Z, relative to the subpath start
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.data);
        const SvgPathParse p = parseSvgPath(QString::fromLatin1(c.data));
        EXPECT_TRUE(p.ok) << p.error.toStdString();
        // boundingRect follows the curve itself; controlPointRect would also take in control
        // points that the curve never reaches.
        const QRectF b = p.path.boundingRect();
        // The tolerance leaves room for arcs, which QPainterPath holds as cubic curves.
        EXPECT_NEAR(b.left(), c.bounds.left(), 0.6);
        EXPECT_NEAR(b.top(), c.bounds.top(), 0.6);
        EXPECT_NEAR(b.right(), c.bounds.right(), 0.6);
        EXPECT_NEAR(b.bottom(), c.bounds.bottom(), 0.6);
    }
    // Blank data is a valid, empty path and not an error.
    const SvgPathParse empty = parseSvgPath(u"  ");
    EXPECT_TRUE(empty.ok);
    EXPECT_TRUE(empty.path.isEmpty());
    // SVG fills by the nonzero rule unless told otherwise, while a new QPainterPath starts with
    // odd-even, so the parser has to set it.
    EXPECT_EQ(parseSvgPath(u"M 0 0 L 10 10").path.fillRule(), Qt::WindingFill);
}

// The element count shows where reading stopped: a moveto or lineto adds one, and an incomplete
// pair adds nothing, so "M 0 0 L 10" leaves 1. Closing "M 0 0 L 5 0" adds a line back to the
// start, which makes 3.
TEST(SvgPathParser, ReportsErrorsAndKeepsWhatCameBefore) {
    const struct {
        const char* data;
        const char* error;
        int elements;  // of the path read up to the error
    } cases[] = {
        {"M 0 0 L 10 0 X 5 5", "unknown command 'X'", 2},
        {"L 10 10", "must begin with a moveto", 0},
        {"10 10", "a command was expected", 0},
        {"M 10", "a number was expected", 0},
        {"M 0 0 L 10", "a number was expected", 1},
        {"M 0 0 L 5 0 Z 5 5", "after close path", 3},
        {"M 0 0 A 5 5 0 2 0 10 10", "a number was expected", 1},  // a flag is 0 or 1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        const SvgPathParse p = parseSvgPath(QString::fromLatin1(c.data));
        EXPECT_FALSE(p.ok);
        // Only a part of the message is compared, so the parser may add details around it.
        EXPECT_TRUE(p.error.contains(QString::fromLatin1(c.error))) << p.error.toStdString();
        EXPECT_EQ(p.path.elementCount(), c.elements);
    }
}

// The image starts out transparent, so in the tests below alpha 0 means that nothing was painted
// there.
QImage draw(const QString& document, QSize size = QSize(200, 200), bool* ok = nullptr) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    SvgDocumentPainter svg;
    const bool drawn = svg.paint(painter, QRectF(QPointF(0, 0), QSizeF(size)), document);
    if (ok) *ok = drawn;
    return image;
}

// With the default view box and the default 200 x 200 image one unit is two pixels, so a probe at
// (130, 170) looks at (65, 85). Both arguments go into one arg call, so a percent sign in the body
// is not taken for a place marker.
QString svg(const QString& body, const QString& viewBox = QStringLiteral("0 0 100 100")) {
    return QStringLiteral("<svg viewBox=\"%1\" xmlns=\"http://www.w3.org/2000/svg\">%2</svg>").arg(viewBox, body);
}

using test::near;
using test::pixel;

// The transform nearest the shape applies first: y 0..10 becomes 10..20, then -20..-10, then
// 80..90, which is pixel rows 160..180.
TEST(SvgDocumentPainter, ScalesTheViewBoxAndAppliesTransformListsInOrder) {
    // Data y 0..10 under "translate(0, 100) scale(1, -1) translate(0, 10)" lies at rows 80..90.
    const QImage image =
        draw(svg(QStringLiteral("<rect width=\"50\" height=\"20\" fill=\"#F00\"/>"
                                "<g transform=\"translate(0, 100) scale(1, -1) translate(0, 10)\">"
                                "<rect x=\"60\" y=\"0\" width=\"10\" height=\"10\" fill=\"rgb(0, 255, 0)\"/></g>")));
    EXPECT_TRUE(near(pixel(image, {50, 20}), Qt::red));  // (25, 10) in the box's units, doubled
    EXPECT_EQ(pixel(image, {150, 20}).alpha(), 0);
    EXPECT_TRUE(near(pixel(image, {130, 170}), Qt::green));  // (65, 85)
    // The square would cover this pixel if only the last translate were applied.
    EXPECT_EQ(pixel(image, {130, 30}).alpha(), 0);

    // A box wider than the view box: scaled to its height and centred; nothing outside the view box.
    const QImage wide =
        draw(svg(QStringLiteral("<rect x=\"-50\" width=\"200\" height=\"100\" fill=\"blue\"/>")), QSize(400, 200));
    // The scale is min(400 / 100, 200 / 100) = 2, so the view box covers columns 100..300. The
    // rectangle would reach from 0 to 400, so only clipping keeps columns 50 and 350 empty.
    EXPECT_EQ(pixel(wide, {50, 100}).alpha(), 0);
    EXPECT_TRUE(near(pixel(wide, {200, 100}), Qt::blue));
    EXPECT_EQ(pixel(wide, {350, 100}).alpha(), 0);
}

TEST(SvgDocumentPainter, ClipsToAClipPathAndReadsPaintProperties) {
    const QImage image = draw(svg(QStringLiteral(
        "<defs><clipPath id=\"c0\"><path d=\"M 0 0 L 50 0 L 50 50 L 0 50 Z\"/></clipPath></defs>"
        "<path clip-path=\"url(#c0)\" d=\"M 0 25 L 100 25\" stroke-width=\"30\" stroke=\"#0000FF\" fill=\"none\"/>"
        "<path d=\"M 0 80 L 100 80 L 100 100 L 0 100 Z\" fill=\"#66222222\"/>"
        "<line x1=\"60\" y1=\"60\" x2=\"90\" y2=\"60\" style=\"stroke: #00FF00; stroke-width: 4\" opacity=\"0.5\"/>")));
    // The stroke covers y 10..40 in units and the clip ends at x = 50, so (25, 25) is painted and
    // (75, 25) is not.
    EXPECT_TRUE(near(pixel(image, {50, 50}), Qt::blue));
    EXPECT_EQ(pixel(image, {150, 50}).alpha(), 0);  // brushed, but outside the clip
    const QColor faint = pixel(image, {100, 180});  // "#66222222": alpha 0x66 first
    // Were the alpha read from the last two digits, it would be 0x22 here.
    EXPECT_NEAR(faint.alpha(), 0x66, 2);
    const QColor line = pixel(image, {150, 120});
    // Half of 255 is about 128. The colour comes from the style and the opacity from an attribute,
    // so both sources must be read.
    EXPECT_NEAR(line.alpha(), 128, 3);
    EXPECT_EQ(pixel(image, {100, 120}).alpha(), 0);  // lines have no fill
}

// Errors inside a document still let paint return true; it returns false when the document itself
// cannot be read or its root is not svg.
TEST(SvgDocumentPainter, BadDocumentsDrawWhatTheyCanAndSaySo) {
    bool ok = true;
    // A path with an error is drawn up to it.
    QImage image =
        draw(svg(QStringLiteral("<path d=\"M 0 0 L 100 0 L 100 100 X 3\" fill=\"#F00\"/>")), {200, 200}, &ok);
    EXPECT_TRUE(ok);
    // The three points read before the error fill a triangle that contains (90, 10).
    EXPECT_TRUE(near(pixel(image, {180, 20}), Qt::red));
    // Unknown elements are skipped with what they hold.
    image = draw(
        svg(QStringLiteral(
            "<text><rect width=\"100\" height=\"100\"/></text><circle cx=\"50\" cy=\"50\" r=\"10\" fill=\"red\"/>")),
        {200, 200}, &ok);
    EXPECT_TRUE(ok);
    // The skipped rectangle would have covered this pixel, while the circle after it shows that
    // reading resumes behind the unknown element.
    EXPECT_EQ(pixel(image, {10, 10}).alpha(), 0);
    EXPECT_TRUE(near(pixel(image, {100, 100}), Qt::red));

    // One painter takes the failing documents and then a good one, so the last check also proves
    // that success clears the earlier error.
    SvgDocumentPainter painter;
    QImage canvas(10, 10, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&canvas);
    for (const QString& bad : {QStringLiteral("<svg><rect"), QStringLiteral("<html/>"), QString()}) {
        EXPECT_FALSE(painter.paint(p, QRectF(0, 0, 10, 10), bad)) << bad.toStdString();
        EXPECT_FALSE(painter.lastError().isEmpty());
    }
    EXPECT_TRUE(painter.paint(p, QRectF(0, 0, 10, 10), svg(QString())));
    EXPECT_TRUE(painter.lastError().isEmpty());
}

}  // namespace
}  // namespace quillon
