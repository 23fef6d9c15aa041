// The stroke-order view's document text, its reading of stroke data and the
// one-stroke record: pure functions, checked byte for byte where the text
// is what a renderer reads.

#include "app/custom_code/actions/stroke_order/han_zi_document.h"
#include "app/custom_code/actions/stroke_order/han_zi_stroke_data.h"
#include "app/custom_code/actions/stroke_order/single_stroke_zi_data.h"
#include "tests/stroke_view/stroke_view_fixtures.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

// Outlines of the three strokes in the test record, each a square 200 units wide with 100 units
// between them. They are repeated here as text because the document must contain them unchanged.
const QString kSquare0 = QStringLiteral("M 100 300 L 300 300 L 300 500 L 100 500 Z");
const QString kSquare1 = QStringLiteral("M 400 300 L 600 300 L 600 500 L 400 500 Z");
const QString kSquare2 = QStringLiteral("M 700 300 L 900 300 L 900 500 L 700 500 Z");

// Puts a body into the fixed outer document, with the exact line breaks and spaces that the
// comparisons rely on. The transform turns the upward y axis of the stroke data into SVG's
// downward one: y becomes 1024 - (y + 100), so 300 lands at 624.
QString wrap(const QString& body) {
    return QStringLiteral(
               "<svg version=\"1.1\" viewBox=\"0 0 1024 1024\" xmlns=\"http://www.w3.org/2000/svg\">\n"
               "  <g transform=\"translate(0, 1024) scale(1, -1) translate(0, 100)\">\n"
               "    ") +
           body + QStringLiteral("\n  </g>\n</svg>");
}

// With stroke 1 as the current one, strokes 0 and 1 are drawn and the third is left out. Stroke 1
// belongs to the radical and takes the default radical colour, as none is set here. Nothing is
// animated, so the definitions stay empty.
TEST(HanZiDocument, StaticDrawingIsTheGoldenText) {
    const HanZiStrokeData data = HanZiStrokeData::parse(test::threeStrokeRecord());
    const HanZiLook look{.backgroundColor = QColor(0x10, 0x20, 0x30),
                         .showGrid = true,
                         .strokeColor = QColor(0x14, 0x18, 0x1B, 128),  // drawn opaque
                         .currentStroke = 1,
                         .highlightRadical = true};
    const QString expected = wrap(
        QStringLiteral("<defs>\n</defs>\n<rect width=\"1024\" height=\"1024\" fill=\"#102030\"/>\n"
                       "    <line x1=\"512\" y1=\"0\" x2=\"512\" y2=\"1024\" stroke=\"#E0E0E0\" stroke-width=\"2\" "
                       "opacity=\"0.3\"/>\n"
                       "    <line x1=\"0\" y1=\"512\" x2=\"1024\" y2=\"512\" stroke=\"#E0E0E0\" stroke-width=\"2\" "
                       "opacity=\"0.3\"/>\n"
                       "    \n"
                       "<path d=\"%1\" fill=\"#14181B\" stroke=\"#14181B\" stroke-width=\"2.0\"/>\n"
                       "<path d=\"%2\" fill=\"#F44336\" stroke=\"#F44336\" stroke-width=\"2.0\"/>\n")
            .arg(kSquare0, kSquare1));
    // No grid text is passed, so the two built-in centre lines appear.
    EXPECT_EQ(generateSvgContent(data, look, {}, std::nullopt), expected);
}

// Stroke 0 is finished and drawn in full. Stroke 1 is in progress: a faint shape of the whole
// stroke, and over it a thick line along its median, cut to the outline by the clip path. Clip
// paths are written for all three strokes, including the one not yet begun. The fully transparent
// background leaves out the rectangle.
TEST(HanZiDocument, AnimationFrameIsTheGoldenText) {
    const HanZiStrokeData data = HanZiStrokeData::parse(test::threeStrokeRecord());
    const HanZiLook look{.backgroundColor = QColor(0, 0, 0, 0),
                         .strokeColor = QColor(0x14, 0x18, 0x1B),
                         .currentStroke = 0,  // ignored while animating
                         .isAnimationEnabled = true,
                         .highlightRadical = true,
                         .radicalColor = QColor(255, 89, 99)};
    const QString expected =
        wrap(QStringLiteral("<defs>\n"
                            "<clipPath id=\"clipPath0\"><path d=\"%1\"/></clipPath>\n"
                            "<clipPath id=\"clipPath1\"><path d=\"%2\"/></clipPath>\n"
                            "<clipPath id=\"clipPath2\"><path d=\"%3\"/></clipPath>\n"
                            "</defs>\n"
                            "<path d=\"%1\" fill=\"#14181B\" stroke=\"#14181B\" stroke-width=\"2.0\"/>\n"
                            "<path d=\"%2\" fill=\"#66222222\"/>\n"
                            "<path clip-path=\"url(#clipPath1)\" d=\"M 420 400 L 500 400\" stroke-linecap=\"round\" "
                            "stroke-linejoin=\"round\" stroke-width=\"120\" fill=\"none\" stroke=\"#FF5963\"/>\n")
                 .arg(kSquare0, kSquare1, kSquare2));
    // The point is a count, not an index: 2 draws the first two of the stroke's three median
    // points, 420 and 500, and leaves out 580.
    EXPECT_EQ(generateSvgContent(data, look, {.stroke = 1, .point = 2}, std::nullopt), expected);

    // Without medians the stroke in progress is its faint shape alone.
    HanZiStrokeData noMedians = data;
    // Changed on a copy, so the strokes stay and only the medians are missing.
    noMedians.medians.reset();
    const QString frame = generateSvgContent(noMedians, look, {.stroke = 0, .point = 1}, std::nullopt);
    // The closing tags are part of the searched text, which proves that nothing is drawn after the
    // faint shape.
    EXPECT_TRUE(frame.contains(QStringLiteral("<path d=\"%1\" fill=\"#66222222\"/>\n\n  </g>").arg(kSquare0)));
    EXPECT_FALSE(frame.contains(QStringLiteral("stroke-width=\"120\"")));
}

TEST(HanZiDocument, EmptyDocumentHoldsBackgroundAndGridOnly) {
    // A record without stroke data gives no strokes, so the document has neither paths nor a
    // definitions block.
    const HanZiStrokeData none = HanZiStrokeData::parse(ZiDataStruct({.zi = QStringLiteral("x")}));
    // A grid file of its own with two groups: only the content of the first one may be taken over,
    // without the XML header, the outer tags or the second group.
    const QString grid = QStringLiteral(
        "<?xml version=\"1.0\"?>\n<svg viewBox=\"0 0 1 1\">\n  <g id=\"grid\">\n<line/>\n</g><g>no</g>\n</svg>");
    const HanZiLook look{.backgroundColor = QColor(0xFF, 0xFF, 0xFF), .showGrid = true};
    EXPECT_EQ(generateSvgContent(none, look, {}, grid),
              wrap(QStringLiteral("<rect width=\"1024\" height=\"1024\" fill=\"#FFFFFF\"/>\n    \n<line/>\n")));
    // The grid text is passed again but switched off, and no background is set, so the body is
    // empty.
    EXPECT_EQ(generateSvgContent(none, {.showGrid = false}, {}, grid), wrap(QString()));
}

TEST(HanZiDocument, GridContentColoursAndMedianPaths) {
    // The content is looked for in steps: inside the first group, else inside the svg element,
    // else the text as it stands. An empty text counts as no grid and gives the built-in lines.
    EXPECT_EQ(gridContent(QStringLiteral("<svg a=\"1\"><g id=\"x\">IN\nNER</g><g>2</g></svg>")),
              QStringLiteral("IN\nNER"));
    EXPECT_EQ(gridContent(QStringLiteral("<svg a=\"1\"><line/></svg>")), QStringLiteral("<line/>"));
    EXPECT_EQ(gridContent(QStringLiteral("<line/>")), QStringLiteral("<line/>"));
    EXPECT_EQ(gridContent(QString()), gridContent(std::nullopt));
    EXPECT_TRUE(gridContent(std::nullopt).endsWith(QStringLiteral("/>\n    ")));

    EXPECT_EQ(colorToHex(QColor(0x14, 0x18, 0x1B)), QStringLiteral("#14181B"));
    // The alpha value is dropped, so a fully transparent black reads the same as an opaque one.
    EXPECT_EQ(colorToHex(QColor(0, 0, 0, 0)), QStringLiteral("#000000"));
    EXPECT_EQ(colorToHex(QColor(0xAB, 0xCD, 0xEF, 10)), QStringLiteral("#ABCDEF"));

    const HanZiStrokeData data = HanZiStrokeData::parse(test::threeStrokeRecord());
    // The last argument is the index of the last point to include: -1 takes the whole median, 0
    // only the first point, and 9 is cut to the last one there is. An unknown stroke or missing
    // data gives an empty path.
    EXPECT_EQ(strokeMedianPath(data, 0, -1), QStringLiteral("M 120 400 L 280 400"));
    EXPECT_EQ(strokeMedianPath(data, 1, 0), QStringLiteral("M 420 400"));
    EXPECT_EQ(strokeMedianPath(data, 1, 9), QStringLiteral("M 420 400 L 500 400 L 580 400"));
    EXPECT_EQ(strokeMedianPath(data, 3, -1), QString());
    EXPECT_EQ(strokeMedianPath({}, 0, -1), QString());
}

// A still drawing counts from the current stroke: a negative one draws all 3, 0 draws 1, and 9 is
// capped at 3. While animating, the count is the stroke index plus one if a point has been
// reached: {0, 0} draws 0, {0, 1} draws 1 and {2, 0} draws 2, again capped at 3.
TEST(HanZiDocument, DrawnStrokesFollowModeAndPosition) {
    const HanZiStrokeData data = HanZiStrokeData::parse(test::threeStrokeRecord());
    const struct {
        bool animating;
        int currentStroke;
        HanZiAnimationPosition position;
        int drawn;
    } cases[] = {
        {false, -1, {}, 3},   {false, -5, {}, 3},   {false, 0, {}, 1},    {false, 9, {}, 3},    {true, 0, {0, 0}, 0},
        {true, 0, {0, 1}, 1}, {true, 0, {2, 0}, 2}, {true, 0, {3, 0}, 3}, {true, 0, {7, 1}, 3},
    };
    for (const auto& c : cases) {
        const HanZiLook look{.currentStroke = c.currentStroke, .isAnimationEnabled = c.animating};
        EXPECT_EQ(drawnStrokeCount(data, look, c.position), c.drawn)
            << c.animating << " " << c.currentStroke << " " << c.position.stroke << "," << c.position.point;
    }
}

// Each row sets the three fields separately, since one that cannot be read must not spoil the
// others. In the row with the unknown path command W, the outlines are lost but the medians and
// radical strokes are kept.
TEST(HanZiStrokeData, BadFieldsGiveNoneEachOnItsOwn) {
    const struct {
        const char* strokes;
        const char* medians;
        const char* radicals;
        // The tables keep -1 for no data apart from 0 for an empty list: radical strokes "[]" are
        // read as a list of none, not as missing.
        int outlines;  // -1: none
        int medianCount;
        int radicalCount;
    } cases[] = {
        {"[\"M 0 0 L 1 1 Z\", \"M 2 2 L 3 3 Z\"]", "[[[1,2],[3,4]],[[5,6]]]", "[0, 1]", 2, 2, 2},
        {"\"M 0 0 L 1 1 Z\"", "", "", 1, -1, -1},             // a single outline text
        {"not json", "[[[1.5, 2]]]", "[\"a\"]", -1, -1, -1},  // nothing decodes as it should
        {"5", "{}", "x", -1, -1, -1},                         // a value of another kind is no data
        {"[\"M 0 0 Q 1\"]", "[[[1]]]", "[]", -1, -1, 0},      // an outline with an error; a point of one number
        {"[\"M 0 0 W 4 4\"]", "[[[1, 2, 3]]]", "[2]", -1, 1, 1},
        {"[1]", "[[1, 2]]", "[0.5]", -1, -1, -1},
    };
    for (const auto& c : cases) {
        // Adds the outline text to a failure message, so that the failing row can be told.
        SCOPED_TRACE(c.strokes);
        const HanZiStrokeData d =
            HanZiStrokeData::parse(ZiDataStruct({.strokes = QString::fromUtf8(c.strokes),
                                                 .medians = QString::fromUtf8(c.medians),
                                                 .radicalStrokes = QString::fromUtf8(c.radicals)}));
        EXPECT_EQ(d.strokes ? int(d.strokes->size()) : -1, c.outlines);
        EXPECT_EQ(d.medians ? int(d.medians->size()) : -1, c.medianCount);
        EXPECT_EQ(d.radicalStrokes ? int(d.radicalStrokes->size()) : -1, c.radicalCount);
    }
    // Nesting without end is refused before it is decoded.
    const QString deep = QString(100000, QLatin1Char('[')) + QString(100000, QLatin1Char(']'));
    // 100000 nested brackets would exhaust the stack of a decoder that calls itself for each
    // level.
    const HanZiStrokeData tooDeep = HanZiStrokeData::parse(ZiDataStruct({.strokes = deep, .medians = deep}));
    EXPECT_FALSE(tooDeep.strokes || tooDeep.medians);

    const HanZiStrokeData empty = HanZiStrokeData::parse(ZiDataStruct({.zi = QStringLiteral("a")}));
    EXPECT_FALSE(empty.strokes || empty.medians || empty.radicalStrokes);
    // Without medians a stroke still counts as one point long, not zero.
    EXPECT_EQ(empty.medianLength(0), 1);
    EXPECT_EQ(HanZiStrokeData::parse(test::threeStrokeRecord()).medianLength(1), 3);
}

// The copy gets new lists with only the chosen stroke and keeps the character and its pinyin.
// Fields that describe the whole character are set on the source first, so that their absence from
// the copy means something.
TEST(SingleStrokeZiData, HoldsOneStrokeOfTheSource) {
    ZiDataStruct source = test::threeStrokeRecord();
    source.setPinyin(QStringLiteral("san1"));
    source.setStrokeNames(QStringLiteral("横 横 横"));
    source.setCi(QStringLiteral("三个"));
    const auto one = createSingleStrokeZiData(source, 2);
    ASSERT_TRUE(one.has_value());
    EXPECT_EQ(one->strokes(), QStringLiteral("[\"%1\"]").arg(kSquare2));
    // The third stroke has a single median point. It stays nested three deep, as a list of
    // strokes, of points and of numbers.
    EXPECT_EQ(one->medians(), QStringLiteral("[[[800,400]]]"));
    // The list is written as empty instead of left unset, and the radical below likewise is set
    // but empty.
    EXPECT_EQ(one->radicalStrokes(), QStringLiteral("[]"));
    EXPECT_EQ(one->zi(), QStringLiteral("三"));
    EXPECT_EQ(one->pinyin(), QStringLiteral("san1"));
    EXPECT_TRUE(one->hasRadical());
    EXPECT_EQ(one->radical(), QString());
    EXPECT_FALSE(one->hasStrokeNames());
    EXPECT_FALSE(one->hasCi());
    EXPECT_FALSE(one->hasIsAnimationEnabled());

    // The record has strokes 0 to 2, so 3 is the first index past the end.
    EXPECT_FALSE(createSingleStrokeZiData(source, 3).has_value());
    EXPECT_FALSE(createSingleStrokeZiData(source, -1).has_value());
    ZiDataStruct broken = source;
    // A single outline that is not in a list. HanZiStrokeData::parse accepts this form as one
    // stroke, but here a list is required.
    broken.setStrokes(QStringLiteral("\"M 0 0 Z\""));
    EXPECT_FALSE(createSingleStrokeZiData(broken, 0).has_value());
    broken.setStrokes(QStringLiteral("[oops"));
    EXPECT_FALSE(createSingleStrokeZiData(broken, 0).has_value());
    // Copied from the intact source and not from the broken one, so that the missing medians alone
    // cause the refusal.
    ZiDataStruct noMedians = source;
    noMedians.setMedians(QString());
    EXPECT_FALSE(createSingleStrokeZiData(noMedians, 0).has_value());
}

}  // namespace
}  // namespace quillon
