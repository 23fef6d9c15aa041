/*
 * Keeps the state of one voyage as a phase and a few counters, beside the fixed tables and curve
 * arithmetic that place the islands and bend the route between them. An answer changes score,
 * coins, combo and lives but leaves the phase alone: the caller reads the returned result and then
 * calls sailToNext or end. A sail holds the phase at sailing until finishSail sets it back to
 * idle, which is when a question may open again. Room steps set phase and position directly and
 * can interrupt a sail.
 */
#include "app/custom_code/games/treasure_island/treasure_island_rules.h"

#include "app/custom_code/games/frame/game_draws.h"

#include <algorithm>
#include <cmath>

namespace quillon {

namespace {

// A null image leaves the path empty, which is how the Dragon row asks for its emoji. The English
// name is derived, so "Coral" becomes "Coral Island".
TreasureIslandSite site(const char* name, const char16_t* nameZh, const char16_t* emoji, IslandQuestionType type,
                        QColor color, QPointF position, const char* image) {
    return TreasureIslandSite{QString::fromLatin1(name),
                              QString::fromUtf16(nameZh),
                              QString::fromLatin1(name) + QStringLiteral(" Island"),
                              QString::fromUtf16(emoji),
                              type,
                              color,
                              position,
                              image ? QStringLiteral("assets/images/game_ui/") + QString::fromLatin1(image) : QString()};
}

// A push sideways of 0.06 to 0.15 of the area on a random side.
double sidewaysPush(RandomSource& random) {
    // The size is drawn before the side in separate statements, which fixes the draw order for a
    // seeded source. A draw of 0.5 gives 0.045 + 0.06 = 0.105.
    const double u = drawReal(random);
    const double side = random.nextInt(0, 1) == 1 ? -1.0 : 1.0;
    return (u * 0.09 + 0.06) * side;
}

}  // namespace

const std::array<TreasureIslandSite, 8>& TreasureIslandRules::islands() {
    using T = IslandQuestionType;
    static const std::array<TreasureIslandSite, 8> table = {
        site("Start", u"出发岛", u"⛵", T::pinyinChoice, QColor(76, 175, 80), {0.15, 0.85}, "island_games.png"),
        site("Coral", u"珊瑚岛", u"🪸", T::wordMatch, QColor(255, 112, 67), {0.75, 0.78}, "zone_word.png"),
        site("Palm", u"棕榈岛", u"🌴", T::radicalQuiz, QColor(102, 187, 106), {0.25, 0.62}, "island_learn.png"),
        site("Volcano", u"火山岛", u"🌋", T::sentenceFill, QColor(239, 83, 80), {0.8, 0.52}, "zone_adventure.png"),
        site("Crystal", u"水晶岛", u"💎", T::pinyinChoice, QColor(66, 165, 245), {0.18, 0.4}, "island_read.png"),
        site("Dragon", u"龙岛", u"🐉", T::wordMatch, QColor(171, 71, 188), {0.72, 0.3}, nullptr),
        site("Cloud", u"云端岛", u"\u2601\uFE0F", T::radicalQuiz, QColor(120, 144, 156), {0.3, 0.18}, "island_write.png"),
        site("Treasure", u"宝藏岛", u"🏆", T::sentenceFill, QColor(255, 214, 0), {0.7, 0.08}, "trophy_gold.png"),
    };
    return table;
}

const std::array<QPointF, 8>& TreasureIslandRules::compactPositions() {
    static const std::array<QPointF, 8> table = {QPointF(0.1, 0.88),  QPointF(0.85, 0.82), QPointF(0.08, 0.65),
                                                 QPointF(0.9, 0.6),   QPointF(0.12, 0.42), QPointF(0.85, 0.35),
                                                 QPointF(0.1, 0.18),  QPointF(0.85, 0.1)};
    return table;
}

QPointF TreasureIslandRules::positionOf(int island, bool compact) {
    // Clamping comes before the cast to size_t, so -1 reads island 0 and 9 reads island 7 instead
    // of running off the table.
    const int i = std::clamp(island, 0, TreasureIsland::kLastIsland);
    return compact ? compactPositions()[size_t(i)] : islands()[size_t(i)].position;
}

IslandRoute TreasureIslandRules::makeRoute(RandomSource& random) {
    IslandRoute route;
    for (int i = 0; i < 7; ++i) {
        const QPointF p0 = islands()[size_t(i)].position;
        const QPointF p1 = islands()[size_t(i + 1)].position;
        const QPointF d = p1 - p0;
        const double h = std::hypot(d.x(), d.y());
        // The unit normal of the segment, so a push has the same length however far apart the
        // islands lie. From (0.15, 0.85) to (0.75, 0.78) it is about (0.12, 0.99). Coinciding
        // islands would divide by zero and get no push.
        const QPointF n = h > 0 ? QPointF(-d.y() / h, d.x() / h) : QPointF(0, 0);
        // The two sides are drawn independently, so a segment can bow one way or bend into an S.
        const double m1 = sidewaysPush(random);
        const double m2 = sidewaysPush(random);
        route.ctrl1[size_t(i)] = p0 + 0.33 * d + m1 * n;
        route.ctrl2[size_t(i)] = p0 + 0.66 * d + m2 * n;
    }
    return route;
}

QPointF TreasureIslandRules::bezierAt(QPointF p0, QPointF c1, QPointF c2, QPointF p1, double t) {
    const double u = 1 - t;
    // The four weights sum to 1; t = 0 gives p0 and t = 1 gives p1. The parameter is not clamped
    // here.
    return u * u * u * p0 + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * p1;
}

double TreasureIslandRules::easeInOutCubic(double t) {
    t = std::clamp(t, 0.0, 1.0);
    // Both halves meet at 0.5: t = 0.25 gives 0.0625 and t = 0.75 gives 0.9375.
    return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2;
}

TreasureIslandRules::Answer TreasureIslandRules::answer(bool right) {
    Answer a;
    a.right = right;
    if (right) {
        ++combo_;
        // The combo already includes this answer, so three right answers in a row give 10, 10 and
        // 20 points.
        const int multiplier = combo_ < 3 ? 1 : 2;
        a.points = 10 * multiplier;
        score_ += a.points;
        coins_ += 5 * multiplier;
        a.lastIsland = current_ >= TreasureIsland::kLastIsland;
    } else {
        combo_ = 0;
        lives_ = std::max(0, lives_ - 1);
        a.outOfLives = lives_ == 0;
    }
    return a;
}

void TreasureIslandRules::sailToNext() {
    if (current_ >= TreasureIsland::kLastIsland) return;
    // The start is remembered before the step, because current_ names the destination during the
    // whole sail.
    sailFrom_ = current_;
    ++current_;
    phase_ = IslandPhase::sailing;
}

void TreasureIslandRules::finishSail() {
    // A round stop or a victory can arrive in mid-sail; that ending must not be overwritten with
    // idle.
    if (phase_ == IslandPhase::sailing) phase_ = IslandPhase::idle;
}

void TreasureIslandRules::end(bool victory) { phase_ = victory ? IslandPhase::victory : IslandPhase::gameOver; }

void TreasureIslandRules::restart() {
    phase_ = IslandPhase::idle;
    // roomCounts_ is left as it is here; roundStarted sets it after calling this.
    current_ = sailFrom_ = 0;
    lives_ = 3;
    score_ = coins_ = combo_ = 0;
}

int TreasureIslandRules::stars(bool victory) const {
    if (victory) return 3;
    // Four right answers in a row make 60 points and one star, five make 80 and two.
    return score_ < 70 ? 1 : 2;
}

void TreasureIslandRules::roundStarted() {
    restart();
    roomCounts_ = true;
}

bool TreasureIslandRules::roundStopped() {
    roomCounts_ = false;
    if (phase_ == IslandPhase::victory || phase_ == IslandPhase::gameOver) return false;
    phase_ = IslandPhase::gameOver;
    return true;
}

TreasureIslandRules::Pull TreasureIslandRules::othersCleared(int island) {
    if (phase_ == IslandPhase::gameOver || phase_ == IslandPhase::victory) return Pull::none;
    // The last island must be handled first: island + 1 would be 8, one past the tables.
    if (island >= TreasureIsland::kLastIsland) {
        sailFrom_ = current_;
        current_ = TreasureIsland::kLastIsland;
        phase_ = IslandPhase::victory;
        roomCounts_ = false;
        return Pull::victory;
    }
    // A ship at 1 told of island 4 goes straight to 5, while a ship already at 5 stays.
    if (current_ >= island + 1) return Pull::none;
    sailFrom_ = current_;
    current_ = island + 1;
    phase_ = IslandPhase::sailing;
    return Pull::sail;
}

}  // namespace quillon
