// The stroke order race's rules on characters of the shipped word database:
// playability, the nearest-stroke hit test, judging taps, stars and score,
// the room's round payload and completion note as they are read; and the
// board's stroke layers probed pixel by pixel on a small outline fixture.

#include "app/custom_code/games/stroke_order_race/stroke_layers.h"
#include "app/custom_code/games/stroke_order_race/stroke_order_race_rules.h"
#include "app/loomwork/util/random_source.h"
#include "tests/games/stroke_race_characters.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;
using test::shippedCharacter;

// A new record (records share their fields when copied).
ZiDataStruct withStrokes(const ZiDataStruct& c, const QString& strokes, const QString& medians) {
    // The pinyin and the character itself are carried over, so a case changes the strokes and
    // medians and nothing else.
    return ZiDataStruct({.zi = c.zi(), .strokes = strokes, .medians = medians, .pinyin = c.pinyin()});
}

// The medians' JSON without its last stroke.
QString withoutLastMedian(const QString& medians) {
    Json m = Json::parse(medians.toStdString());
    // The list must hold at least one stroke, since there is no last element to erase from an
    // empty one.
    m.erase(m.end() - 1);
    return QString::fromStdString(m.dump());
}

// Most refused cases start from 大, which is playable as shipped, and spoil one field, so a refusal
// points at that field. The checks cover both sides of the rule: at least two strokes, and as many
// medians as outlines.
TEST(StrokeOrderRacePlayability, OnlyCharactersOfTwoStrokesOrMoreWithAMedianForEachOutline) {
    const ZiDataStruct da = shippedCharacter(QStringLiteral("大"));
    const ZiDataStruct zou = shippedCharacter(QStringLiteral("騶"));
    ASSERT_FALSE(da.strokes().isEmpty());
    QString deep = QStringLiteral("[");
    // Together with the first bracket this makes 201 opening brackets in a row.
    deep += QString(200, QLatin1Char('['));
    struct Case {
        const char* what;
        ZiDataStruct character;
        bool playable;
    } cases[] = {
        {"大, three strokes", da, true},
        {"十, two strokes", shippedCharacter(QStringLiteral("十")), true},
        {"騶, twenty strokes", zou, true},
        {"一, one stroke", shippedCharacter(QStringLiteral("一")), false},
        {"a median missing", withStrokes(da, da.strokes(), withoutLastMedian(da.medians())), false},
        {"no medians", withStrokes(da, da.strokes(), QString()), false},
        {"no outlines", withStrokes(da, QString(), da.medians()), false},
        {"outlines not JSON", withStrokes(da, QStringLiteral("[\"M 0 0\", "), da.medians()), false},
        {"medians not a list", withStrokes(da, da.strokes(), QStringLiteral("{\"a\": 1}")), false},
        {"an outline not a text", withStrokes(da, QStringLiteral("[\"M 0 0 L 1 1\", 5, \"M 2 2\"]"), da.medians()), false},
        {"a point not [x, y]", withStrokes(da, QStringLiteral("[\"M 0 0\", \"M 1 1\"]"), QStringLiteral("[[[1,2]], [[3]]]")),
         false},
        {"nested past the cap", withStrokes(da, da.strokes(), deep), false},
        {"a text past 64 KiB",
         withStrokes(da, QStringLiteral("[\"M 0 0 L 1 1\", \"M 0 0") + QString(70 * 1024, QLatin1Char(' ')) +
                             QStringLiteral("\"]"),
                     QStringLiteral("[[[0,0]], [[1,1]]]")),
         false},
    };
    for (const Case& c : cases) EXPECT_EQ(isPlayableCharacter(c.character), c.playable) << c.what;
    // A faulty outline still counts: its layer is left blank on the board, the game goes on.
    EXPECT_TRUE(isPlayableCharacter(withStrokes(da, QStringLiteral("[\"M 0 0 L 1 1\", \"X 9\"]"),
                                                QStringLiteral("[[[0,0]], [[1,1]]]"))));
    // Decoding must give two lists of equal length, because an outline and its median are paired
    // by index.
    const std::optional<RaceStrokes> decoded = decodeRaceStrokes(zou);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->outlines.size(), 20);
    EXPECT_EQ(decoded->medians.size(), 20);
}

// Taps are in board pixels while medians are in the database's grid, so the expected points go
// through boardPoint first. At side 512 a grid point (x, y) lands on (x / 2, (900 - y) / 2).
TEST(StrokeOrderRaceHitTest, TheNearestStrokeStillToTapWinsWithTheLowerIndexOnATie) {
    // 十: stroke 0 the long horizontal, stroke 1 the vertical.
    const std::optional<RaceStrokes> shi = decodeRaceStrokes(shippedCharacter(QStringLiteral("十")));
    ASSERT_TRUE(shi.has_value());
    // This refers into the optional above, and the cases below point at it, so the decoded strokes
    // must outlive the table.
    const QList<QList<QPointF>>& m = shi->medians;
    const double side = 512;
    // A median's last point belongs to that stroke alone here, away from where the two strokes
    // cross, so the nearest stroke is beyond doubt.
    const QPointF horizontalEnd = boardPoint(m[0].last(), side);
    const QPointF verticalEnd = boardPoint(m[1].last(), side);
    // Two one-point strokes at equal distance from the board's centre.
    const QList<QList<QPointF>> twins{{QPointF(412, 388)}, {QPointF(612, 388)}, {QPointF(512, 900)}};
    // The twins land on (206, 256) and (306, 256), each 50 pixels from the tap at (256, 256),
    // while the third point lands on (256, 0), 256 pixels away. Distance has no upper limit: a tap
    // far off the board still finds a stroke, and -1 comes back when none is left to tap.
    struct Case {
        const char* what;
        const QList<QList<QPointF>>* medians;
        QSet<int> done;
        QPointF tap;
        int expected;
    } cases[] = {
        {"on the horizontal's end", &m, {}, horizontalEnd, 0},
        {"on the vertical's end", &m, {}, verticalEnd, 1},
        {"far outside, right of the board", &m, {}, QPointF(5000, boardPoint(m[0].last(), side).y()), 0},
        {"far outside, below the board", &m, {}, QPointF(verticalEnd.x(), 9000), 1},
        {"the vertical's end with the vertical done", &m, {1}, verticalEnd, 0},
        {"every stroke done", &m, {0, 1}, horizontalEnd, -1},
        {"a tie keeps the lower index", &twins, {}, QPointF(256, 256), 0},
        {"a tie with the lower done", &twins, {0}, QPointF(256, 256), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findNearestStroke(*c.medians, c.done, c.tap, side), c.expected) << c.what;
    EXPECT_EQ(findNearestStroke({}, {}, QPointF(1, 1), side), -1) << "no medians";
    // The board's mapping: y = 900 on the top edge, y = -124 on the bottom one.
    EXPECT_EQ(boardPoint(QPointF(0, 900), 1024), QPointF(0, 0));
    // Halving the side halves the result: 1024 / 2 = 512 across and (900 + 124) / 2 = 512 down.
    EXPECT_EQ(boardPoint(QPointF(1024, -124), 512), QPointF(512, 512));
}

// Follows one game through the calls a round needs: start, load, then tap and endFeedback in turn
// for each stroke, and completeCharacter before the next load. A tap opens a feedback window, and
// until endFeedback closes it further taps are ignored.
TEST(StrokeOrderRaceJudging, TapsInWritingOrderWithTheirFeedbackWindowsStarsAndScore) {
    StrokeOrderRaceRules r;
    r.start(test::shippedCharacters(QStringLiteral("十大")), 2);
    ASSERT_TRUE(r.load(0));
    EXPECT_EQ(r.strokeCount(), 2);
    // Stroke 0 is due, so tapping stroke 1 is a mistake and leaves the writing order where it was.
    EXPECT_EQ(r.tap(1), StrokeOrderRaceRules::Tap::wrong);
    EXPECT_EQ(r.mistakes(), 1);
    EXPECT_EQ(r.currentStroke(), 0) << "the stroke to tap does not change";
    EXPECT_EQ(r.tap(0), StrokeOrderRaceRules::Tap::ignored) << "during the feedback";
    // The ignored tap was on the correct stroke, yet it neither advances the character nor adds a
    // mistake.
    EXPECT_EQ(r.mistakes(), 1);
    // False means the character still has strokes to tap; true, as further down, tells the caller
    // that it is finished.
    EXPECT_FALSE(r.endFeedback());
    EXPECT_EQ(r.tap(0), StrokeOrderRaceRules::Tap::right);
    // A right stroke counts as done at once, while its feedback is still showing.
    EXPECT_TRUE(r.doneStrokes().contains(0));
    EXPECT_TRUE(r.feedbackCorrect());
    EXPECT_FALSE(r.endFeedback());
    EXPECT_EQ(r.tap(1), StrokeOrderRaceRules::Tap::right);
    EXPECT_TRUE(r.endFeedback()) << "the last stroke completes the character";
    EXPECT_EQ(r.tap(0), StrokeOrderRaceRules::Tap::ignored) << "outside the strokes still to tap";
    EXPECT_EQ(r.tap(7), StrokeOrderRaceRules::Tap::ignored);
    // Finishing the last stroke does not count the character by itself; this call does, and the
    // score and the target depend on it.
    r.completeCharacter();
    ASSERT_TRUE(r.load(1));
    EXPECT_EQ(r.current()->zi(), QStringLiteral("大"));
    EXPECT_TRUE(r.doneStrokes().isEmpty());
    // No stroke of 大 was tapped: the count goes up by the call alone, without a check of the
    // strokes.
    r.completeCharacter();
    EXPECT_FALSE(r.load(2)) << "the target is reached";
    // Two characters at 100 each less one mistake at 20 gives 180.
    EXPECT_EQ(r.score(), 200 - 20);

    // A character whose data does not decode is skipped; past the end the game is over.
    StrokeOrderRaceRules skip;
    QList<ZiDataStruct> list = test::shippedCharacters(QStringLiteral("人十"));
    // The list becomes the broken record, 人 and 十, so the first one that can be played is at index
    // 1.
    list.insert(0, withStrokes(list[0], QStringLiteral("[oops"), list[0].medians()));
    skip.start(list, 8);
    ASSERT_TRUE(skip.load(0));
    EXPECT_EQ(skip.charIndex(), 1);
    // Index 3 is past the three entries, so the game ends although the target of 8 is far from
    // reached.
    EXPECT_FALSE(skip.load(3));

    // The score is 100 for each completed character less 20 for each mistake, never below zero: 8
    // and 9 give 800 - 180 = 620, while 8 and 50 would give -200 and are held at 0. As many
    // mistakes as the target still earn two stars, one more drops to one star.
    struct Score {
        int completed, mistakes, target, stars, score;
    } scores[] = {{8, 0, 8, 3, 800}, {8, 8, 8, 2, 640}, {8, 9, 8, 1, 620}, {8, 50, 8, 1, 0}, {5, 5, 5, 2, 400}};
    for (const Score& s : scores) {
        StrokeOrderRaceRules g;
        g.start(test::shippedCharacters(QStringLiteral("十")), s.target);
        // Without a loaded character there would be no stroke due and the taps below could not
        // count as mistakes.
        ASSERT_TRUE(g.load(0));
        for (int i = 0; i < s.mistakes; ++i) {
            // Stroke 0 stays due throughout, so each tap on stroke 1 is one more mistake.
            g.tap(1);
            // Closes the feedback window; otherwise the next tap would be ignored and the count
            // would stop at one.
            g.endFeedback();
        }
        // The same character is completed again and again, which is enough because stars and score
        // depend on the counts.
        for (int i = 0; i < s.completed; ++i) g.completeCharacter();
        EXPECT_EQ(g.stars(), s.stars) << s.mistakes;
        EXPECT_EQ(g.score(), s.score) << s.mistakes;
    }
}

// The payload is built once and read back, then spoiled in different ways to show that reading
// drops bad entries and bounds the target instead of failing.
TEST(StrokeOrderRaceRound, TheLeadsPayloadAndEveryDevicesReadingOfIt) {
    // A fixed seed makes the draw repeatable; the checks hold whichever characters are drawn and
    // in whatever order.
    SeededRandomSource random(3);
    // Eleven characters, ten of them playable, so the round has to leave some out to reach its
    // eight.
    QList<ZiDataStruct> lesson = test::shippedCharacters(QStringLiteral("大十人山口日月水火木一"));
    const Json payload = StrokeOrderRaceRules::roundPayload(lesson, random);
    EXPECT_EQ(payload["totalChars"], 8);
    ASSERT_EQ(payload["characters"].size(), 8u);
    for (const Json& e : payload["characters"]) EXPECT_NE(e["zi"], "一") << "one stroke: never played";
    const StrokeOrderRaceRules::Round read = StrokeOrderRaceRules::readRound(payload);
    ASSERT_EQ(read.characters.size(), 8);
    EXPECT_EQ(read.target, 8);
    EXPECT_EQ(read.characters[0].zi(), QString::fromStdString(payload["characters"][0]["zi"].get<std::string>()));
    EXPECT_EQ(read.characters[0].strokes().toStdString(), payload["characters"][0]["strokes"].get<std::string>());

    // This is whichever character was drawn first, not necessarily 大; the cases need just one
    // valid entry.
    const Json da = payload["characters"][0];
    Json badCount = da;
    badCount["medians"] = withoutLastMedian(QString::fromStdString(da["medians"].get<std::string>())).toStdString();
    Json noZi = da;
    noZi.erase("zi");
    // Well formed in all its fields, so its single stroke is the one reason to drop it.
    Json oneStroke = Json::object();
    const ZiDataStruct yi = shippedCharacter(QStringLiteral("一"));
    oneStroke["zi"] = "一";
    oneStroke["strokes"] = yi.strokes().toStdString();
    oneStroke["medians"] = yi.medians().toStdString();
    // The same entry ten times over: repeats are kept, and the cut to eight comes from the limit
    // alone.
    const Json ten = Json::array({da, da, da, da, da, da, da, da, da, da});
    // The target is held between 1 and the number of characters kept: 99 with two kept becomes 2,
    // and -4 becomes 1. A real number loses its fraction, so 2.7 gives 2. When totalChars is
    // missing or not a number, the number kept is used. With nothing kept the target is still 1,
    // so an empty round has to be recognised by its characters.
    struct Case {
        const char* what;
        Json payload;
        int kept, target;
    } cases[] = {
        {"totalChars 0", Json{{"totalChars", 0}, {"characters", {da, da, da}}}, 3, 1},
        {"totalChars negative", Json{{"totalChars", -4}, {"characters", {da, da, da}}}, 3, 1},
        {"totalChars past the characters", Json{{"totalChars", 99}, {"characters", {da, da}}}, 2, 2},
        {"totalChars huge", Json{{"totalChars", 1e300}, {"characters", {da, da}}}, 2, 2},
        {"totalChars missing", Json{{"characters", {da, da, da}}}, 3, 3},
        {"totalChars a text", Json{{"totalChars", "2"}, {"characters", {da, da, da}}}, 3, 3},
        {"totalChars a real", Json{{"totalChars", 2.7}, {"characters", {da, da, da}}}, 3, 2},
        {"ten entries, eight read", Json{{"totalChars", 10}, {"characters", ten}}, 8, 8},
        {"no characters", Json{{"totalChars", 3}}, 0, 1},
        {"characters not a list", Json{{"characters", "大"}}, 0, 1},
        {"entries without zi, of another kind, unplayable",
         Json{{"characters", {noZi, 5, "大", badCount, oneStroke, da}}}, 1, 1},
        {"not an object", Json::array({da}), 0, 1},
    };
    for (const Case& c : cases) {
        const StrokeOrderRaceRules::Round r = StrokeOrderRaceRules::readRound(c.payload);
        EXPECT_EQ(r.characters.size(), c.kept) << c.what;
        EXPECT_EQ(r.target, c.target) << c.what;
    }
}

// Both indexes must be present as whole numbers in range, or the whole note is refused; no part of
// it is used.
TEST(StrokeOrderRaceRound, ACompletionNoteIsReadOnlyWithWholeIndexes) {
    const Json note = StrokeOrderRaceRules::completionNote(2, QStringLiteral("大"));
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(note, (Json{{"fromIndex", 2}, {"fromZi", "大"}, {"nextIndex", 3}}));
    const auto read = StrokeOrderRaceRules::readCompletion(note);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->fromIndex, 2);
    EXPECT_EQ(read->nextIndex, 3);
    // In turn: fromIndex missing, a text, a fraction, a negative, nextIndex missing, a whole
    // number far too large for an index, and two values that are not objects.
    for (const Json& bad : {Json{{"nextIndex", 1}}, Json{{"fromIndex", "0"}, {"nextIndex", 1}},
                            Json{{"fromIndex", 0.5}, {"nextIndex", 1}}, Json{{"fromIndex", -1}, {"nextIndex", 0}},
                            Json{{"fromIndex", 0}}, Json{{"fromIndex", 0}, {"nextIndex", 1e12}}, Json::array({0, 1}),
                            Json("0")})
        EXPECT_FALSE(StrokeOrderRaceRules::readCompletion(bad).has_value()) << bad.dump();
}

// ---- layers ------------------------------------------------------------------

// Three squares on the grid: 0 and 1 overlap, 2 stands apart; one-point medians at their centres.
const QStringList kSquares{QStringLiteral("M 100 800 L 400 800 L 400 500 L 100 500 Z"),
                           QStringLiteral("M 300 800 L 600 800 L 600 500 L 300 500 Z"),
                           QStringLiteral("M 100 300 L 400 300 L 400 0 L 100 0 Z")};
// Board states hold a pointer to this list, so it must outlive them. Squares 0 and 1 share the
// grid columns 300 to 400, which is where the probe at (350, 650) falls.
const QList<QList<QPointF>> kSquareMedians{{QPointF(250, 650)}, {QPointF(450, 650)}, {QPointF(250, 150)}};

// The board of side 512 on black: grid 0 .. 1024 maps to 0 .. 512, y = 900 at the top.
QImage paintBoard(const StrokeOutlines& outlines, const StrokeBoardState& state) {
    QImage image(512, 512, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    const StrokeLayers layers = buildStrokeLayers(state);
    // Layers are painted in list order, so a later one lies over an earlier one.
    for (const StrokeLayer& layer : layers.layers) paintStrokeLayer(p, outlines, layer, 512);
    // Painting has to be finished before the image is handed back and its pixels are read.
    p.end();
    return image;
}

// A grid point's pixel.
QColor at(const QImage& image, double x, double y) {
    // The result is cut to whole pixels, so (150, 700) reads pixel (75, 100). Points on the grid's
    // right or bottom edge would map to 512, one past the image.
    const QPointF b = boardPoint(QPointF(x, y), 512);
    return QColor::fromRgb(image.pixel(int(b.x()), int(b.y())));
}

// The colour over black.
QColor over(const QColor& c) {
    // Blending over black leaves colour times alpha, as the background adds nothing: white at
    // alpha 128 of 255 gives 128 in each channel.
    const double a = c.alphaF();
    return QColor(int(std::lround(c.red() * a)), int(std::lround(c.green() * a)), int(std::lround(c.blue() * a)));
}

// Blending rounds each channel, so a few levels of difference are allowed; alpha is not compared.
bool near(const QColor& a, const QColor& b, int tolerance = 3) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// One state is carried through the four stages, and each stage sets just the fields that change.
// Colours are compared with a tolerance, but two spots of the same layer must match exactly, since
// strokes blended one by one would show in the overlap.
TEST(StrokeLayers, PendingDoneAndFeedbackStrokesInTheirColoursWithOverlapsNoDarker) {
    const StrokeOutlines outlines(kSquares);
    const QColor black(Qt::black);
    StrokeBoardState state;
    state.strokeCount = 3;
    state.medians = &kSquareMedians;

    // Nothing tapped: one pending layer, the overlap as light as the rest.
    EXPECT_EQ(buildStrokeLayers(state).layers.size(), 1);
    QImage img = paintBoard(outlines, state);
    EXPECT_TRUE(near(at(img, 150, 700), over(StrokeLayerColors::kPending))) << at(img, 150, 700).name().toStdString();
    EXPECT_EQ(at(img, 350, 650), at(img, 150, 700)) << "the overlap is no lighter";
    // This point lies outside all three squares, so the black background must be untouched.
    EXPECT_EQ(at(img, 800, 200), black);

    // Strokes 0 and 1 done: one even green over both, the overlap too; stroke 2 still pending.
    state.done = {0, 1};
    img = paintBoard(outlines, state);
    const QColor green = over(StrokeLayerColors::kDone);
    EXPECT_TRUE(near(at(img, 150, 700), green)) << at(img, 150, 700).name().toStdString();
    EXPECT_EQ(at(img, 350, 650), at(img, 150, 700)) << "two overlapping done strokes, one even colour";
    // (550, 650) lies in square 1 alone, so both squares and their overlap have now been compared.
    EXPECT_EQ(at(img, 550, 650), at(img, 150, 700));
    EXPECT_TRUE(near(at(img, 250, 150), over(StrokeLayerColors::kPending)));
    const StrokeLayers done = buildStrokeLayers(state);
    ASSERT_EQ(done.layers.size(), 2);
    EXPECT_TRUE(done.layers[1].outlined);
    // A badge shows the stroke's index plus one and sits on its median, still in grid coordinates.
    EXPECT_EQ(done.badges, (QList<StrokeBadge>{{1, QPointF(250, 650)}, {2, QPointF(450, 650)}}));

    // A wrong tap on stroke 2: red, and missing from the pending layer (no white beneath).
    state.done = {0};
    state.feedbackActive = true;
    state.feedbackCorrect = false;
    // Stroke 2 is not in the done set, so it would be pending if the feedback did not take it out.
    state.feedbackStroke = 2;
    img = paintBoard(outlines, state);
    EXPECT_TRUE(near(at(img, 250, 150), over(StrokeLayerColors::kWrong))) << at(img, 250, 150).name().toStdString();
    EXPECT_TRUE(near(at(img, 550, 650), over(StrokeLayerColors::kPending))) << "stroke 1 pending";
    const StrokeLayers wrong = buildStrokeLayers(state);
    // The pending layer comes first; stroke 0 is done and stroke 2 is under feedback, which leaves
    // stroke 1.
    EXPECT_EQ(wrong.layers[0].strokes, (QList<int>{1}));
    EXPECT_EQ(wrong.badges.size(), 1) << "no badge for a wrong tap";

    // A right tap on stroke 1: in the done style with its badge.
    state.feedbackCorrect = true;
    state.feedbackStroke = 1;
    const StrokeLayers right = buildStrokeLayers(state);
    // Stroke 2 pending, stroke 0 done, and the feedback on top. Stroke 1 is not in the done set
    // here, so its layer and badge come from the feedback fields.
    ASSERT_EQ(right.layers.size(), 3);
    EXPECT_EQ(right.layers[2].strokes, (QList<int>{1}));
    EXPECT_EQ(right.layers[2].color, StrokeLayerColors::kDone);
    EXPECT_TRUE(right.layers[2].outlined);
    EXPECT_EQ(right.badges.size(), 2);
    EXPECT_EQ(right.badges.last().number, 2);
}

// Strokes of one layer are drawn together, so one bad outline blanks its whole layer, valid
// strokes included, and no other layer.
TEST(StrokeLayers, AFaultyOutlineLeavesItsLayerBlankAndTheOthersDrawn) {
    // Stroke 1 has an unknown command: the pending layer (1 and 2) stays blank, the done one draws.
    const StrokeOutlines outlines({kSquares[0], QStringLiteral("M 300 800 L 600 800 X 9 Z"), kSquares[2]});
    EXPECT_FALSE(outlines.isFaulty(0));
    EXPECT_TRUE(outlines.isFaulty(1));
    // An index past the last outline also counts as faulty, so callers need no range check of
    // their own.
    EXPECT_TRUE(outlines.isFaulty(5));
    StrokeBoardState state;
    state.strokeCount = 3;
    state.done = {0};
    state.medians = &kSquareMedians;
    const QImage img = paintBoard(outlines, state);
    EXPECT_TRUE(near(at(img, 150, 700), over(StrokeLayerColors::kDone)));
    // Stroke 2 has a valid outline but shares the pending layer with stroke 1, so it is not drawn
    // either.
    EXPECT_EQ(at(img, 250, 150), QColor(Qt::black));
    EXPECT_EQ(at(img, 550, 650), QColor(Qt::black));

    // The triangle M 100 800 L 300 800 L 100 600 Z on a board 512 wide: (50, 50), (150, 50), (50, 150).
    const StrokeOutlines triangle({QStringLiteral("M 100 800 L 300 800 L 100 600 Z")});
    QImage t(512, 512, QImage::Format_ARGB32);
    t.fill(Qt::black);
    QPainter p(&t);
    // Opaque white without an outline, so a pixel is lit by the filled shape alone.
    paintStrokeLayer(p, triangle, {{0}, QColor(255, 255, 255), false}, 512);
    p.end();
    // The slanted side runs along x + y = 200: (70, 70) adds up to 140 and is inside, (120, 120)
    // adds up to 240 and is outside, and (40, 60) is left of the edge at x = 50.
    EXPECT_EQ(QColor::fromRgb(t.pixel(70, 70)), QColor(Qt::white));
    EXPECT_EQ(QColor::fromRgb(t.pixel(120, 120)), QColor(Qt::black));
    EXPECT_EQ(QColor::fromRgb(t.pixel(40, 60)), QColor(Qt::black));
}

}  // namespace
}  // namespace quillon
