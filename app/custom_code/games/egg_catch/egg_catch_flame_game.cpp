/*
 * Simulates the falling eggs frame by frame and decides whether each is caught or cracks.
 * dropEggs() fills the lanes, at once or when calcLayout() first succeeds; update() then moves the
 * eggs, tests them against the basket and the ground, removes those that landed and reports
 * through the two callbacks. Keys and drags change only the basket position and the fast or slow
 * flags, which update() reads on its next call. Callbacks may call back into the game, so update()
 * uses no reference to an egg past its removal.
 */
#include "app/custom_code/games/egg_catch/egg_catch_flame_game.h"

#include "app/custom_code/games/egg_catch/egg_catch_painter.h"
#include "app/custom_code/games/frame/game_draws.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillon {

namespace {
constexpr double kFieldPi = std::numbers::pi;
}

double EggCatchFlameGame::FallingEgg::swayX() const { return x + kSway * std::sin(phase); }

EggCatchFlameGame::EggCatchFlameGame(RandomSource& random, CatchCallback onCatch, CrackCallback onCrack)
    : random_(random),
      onCatch_(std::move(onCatch)),
      onCrack_(std::move(onCrack)),
      painter_(std::make_unique<EggCatchPainter>()) {}

// Defined here because the header only forward-declares EggCatchPainter, and unique_ptr needs the
// complete type to delete it.
EggCatchFlameGame::~EggCatchFlameGame() = default;

QCoro::Task<> EggCatchFlameGame::load() {
    calcLayout();
    co_return;
}

void EggCatchFlameGame::onResize(QSizeF) {
    if (isLoaded()) calcLayout();
}

// With a height of 600 the ground lies at 540 and the basket's top at 485, so its 50 pixel catch
// band ends at 535, just above the ground. A size without width or height leaves the previous
// layout in force.
void EggCatchFlameGame::calcLayout() {
    const double w = size().width(), h = size().height();
    if (!(w > 0) || !(h > 0)) return;
    groundY_ = h - 60;
    basketY_ = groundY_ - 55;
    basketWidth_ = 0.26 * w;
    // Centred until the player moves it; then a resize keeps it where it is, inside the field.
    if (basketX_ == 0 || !basketMoved_) basketX_ = w / 2;
    moveBasketTo(basketX_);
    for (FallingEgg& e : eggs_) e.x = e.lane * w / 3 + w / 6;
    const bool first = !laidOut_;
    laidOut_ = true;
    if (first) initClouds();
    if (held_) {
        // Copied out before held_ is cleared, as a reference into it would dangle while
        // placeEggs() reads the list.
        const QList<EggData> eggs = *held_;
        held_.reset();
        placeEggs(eggs);
    }
}

void EggCatchFlameGame::initClouds() {
    clouds_.clear();
    const double w = size().width();
    for (int i = 0; i < 4; ++i) {
        Cloud c;
        c.x = drawReal(random_) * w;
        c.y = 20 + 60 * drawReal(random_);
        c.width = 60 + 40 * drawReal(random_);
        c.speed = 8 + 12 * drawReal(random_);
        clouds_.push_back(c);
    }
}

void EggCatchFlameGame::dropEggs(const QList<EggData>& eggs) {
    eggs_.clear();
    if (!laidOut_) {
        // Kept until the field has its layout, then placed.
        held_ = eggs;
        return;
    }
    placeEggs(eggs);
}

void EggCatchFlameGame::placeEggs(const QList<EggData>& eggs) {
    eggs_.clear();
    const double w = size().width();
    for (int i = 0; i < std::min<int>(int(eggs.size()), kLanes); ++i) {
        FallingEgg e;
        e.data = eggs.at(i);
        e.lane = i;
        e.x = i * w / 3 + w / 6;
        // Starts 40 to 70 pixels above the top edge, so the eggs enter at slightly different
        // times.
        e.y = -40 - 30 * drawReal(random_);
        e.velocity = 0;
        e.rotation = (drawReal(random_) - 0.5) * 0.3;
        e.phase = drawReal(random_) * 2 * kFieldPi;
        eggs_.push_back(e);
    }
    dropping_ = true;
    fastDrop_ = slowDrop_ = false;
}

void EggCatchFlameGame::stop() {
    dropping_ = false;
    eggs_.clear();
    held_.reset();
}

EggCatchFlameGame::CrackEffect EggCatchFlameGame::makeCrack(double x, double y) {
    CrackEffect c;
    c.x = x;
    c.y = y;
    for (ShellFragment& f : c.fragments) {
        f.dx = (drawReal(random_) - 0.5) * 2;
        f.dy = -(drawReal(random_) * 1.5);
        f.angle = drawReal(random_) * 2 * kFieldPi;
        f.spin = (drawReal(random_) - 0.5) * 6;
        f.size = drawReal(random_) * 6 + 4;
    }
    return c;
}

void EggCatchFlameGame::update(double dt) {
    const double w = size().width(), h = size().height();
    for (Cloud& c : clouds_) {
        c.x += c.speed * dt;
        if (c.x > w + c.width) c.x = -c.width;
    }
    for (CrackEffect& c : cracks_) c.elapsed += dt;
    std::erase_if(cracks_, [](const CrackEffect& c) { return c.elapsed > kCrackSeconds; });
    for (CatchEffect& c : catchEffects_) c.elapsed += dt;
    std::erase_if(catchEffects_, [](const CatchEffect& c) { return c.elapsed > kCatchSeconds; });
    if (!dropping_ || !laidOut_) return;

    // Acceleration, not speed: a height of 600 gives 36 pixels per second squared, 144 when fast
    // and 10.8 when slow. Changing the mode leaves the velocity already gained as it is, so
    // slowing does not brake an egg.
    double g = h * 0.06;
    if (fastDrop_)
        g *= 4;
    else if (slowDrop_)
        g *= 0.3;
    // From the last egg to the first; a callback may stop the game, which empties the list.
    for (int i = int(eggs_.size()) - 1; i >= 0; --i) {
        if (i >= int(eggs_.size())) continue;
        FallingEgg& e = eggs_[size_t(i)];
        e.velocity += g * dt;
        e.y += e.velocity * dt;
        e.phase += 3 * dt;
        const double bottom = e.y + kEggBottom;
        const double ex = e.swayX();
        if (basketShown_ && bottom >= basketY_ && bottom <= basketY_ + kBasketHeight &&
            std::abs(ex - basketX_) < basketWidth_ / 2) {
            // Copied because erase() invalidates e; the egg is removed first so that the callback
            // sees the list without it.
            const FallingEgg caught = e;
            catchEffects_.push_back({ex, basketY_, caught.data.isCorrect, 0});
            eggs_.erase(eggs_.begin() + i);
            if (onCatch_) onCatch_(caught.data.isCorrect, caught.lane);
            continue;
        }
        if (bottom >= groundY_) {
            const int lane = e.lane;
            cracks_.push_back(makeCrack(ex, groundY_));
            eggs_.erase(eggs_.begin() + i);
            if (onCrack_) onCrack_(lane);
        }
    }
}

void EggCatchFlameGame::moveBasketTo(double x) {
    const double half = basketWidth_ / 2;
    const double w = size().width();
    // std::clamp needs its low bound not above the high one, which fails when the basket is wider
    // than the field; then the centre is used. At width 600 the basket is 156 wide and its centre
    // stays within 78 to 522.
    basketX_ = w - half >= half ? std::clamp(x, half, w - half) : w / 2;
}

// The last speed key pressed wins, and a release clears only its own flag: with down held,
// pressing up slows the fall, and letting go of down then changes nothing.
KeyResult EggCatchFlameGame::keyInput(const ArcadeKey& key) {
    const int k = key.key;
    const bool left = k == Qt::Key_Left || k == Qt::Key_A;
    const bool right = k == Qt::Key_Right || k == Qt::Key_D;
    const bool slow = k == Qt::Key_Up || k == Qt::Key_W;
    const bool fast = k == Qt::Key_Down || k == Qt::Key_S || k == Qt::Key_Space;
    if (key.phase == KeyPhase::up) {
        // Releases are heard but never handled.
        if (slow) slowDrop_ = false;
        if (fast) fastDrop_ = false;
        return KeyResult::ignored;
    }
    if (left || right) {
        basketMoved_ = true;
        moveBasketTo(basketX_ + (left ? -0.4 : 0.4) * basketWidth_);
        return KeyResult::handled;
    }
    if (slow) {
        slowDrop_ = true;
        fastDrop_ = false;
        return KeyResult::handled;
    }
    if (fast) {
        fastDrop_ = true;
        slowDrop_ = false;
        return KeyResult::handled;
    }
    return KeyResult::ignored;
}

void EggCatchFlameGame::dragInput(const ArcadeDrag& drag) {
    if (drag.phase == DragPhase::start)
        panStart(drag.position);
    else if (drag.phase == DragPhase::update)
        panUpdate(drag.position, drag.delta);
}

void EggCatchFlameGame::panStart(QPointF position) {
    basketMoved_ = true;
    moveBasketTo(position.x());
    fastDrop_ = slowDrop_ = false;
}

void EggCatchFlameGame::panUpdate(QPointF position, QPointF delta) {
    moveBasketTo(position.x());
    const double dx = delta.x(), dy = delta.y();
    // Only a mostly vertical move changes the speed: a delta of (2, 5) passes, (3, 5) does not
    // because 5 is under twice 3. The chosen speed stays after the finger lifts, until another
    // pan, key or drop changes it.
    if (dy > 3 && std::abs(dy) > 2 * std::abs(dx)) {
        fastDrop_ = true;
        slowDrop_ = false;
    } else if (dy < -3 && std::abs(dy) > 2 * std::abs(dx)) {
        slowDrop_ = true;
        fastDrop_ = false;
    }
}

void EggCatchFlameGame::paintBackground(QPainter& painter) {
    // The field is drawn only once it has its layout.
    if (laidOut_) painter_->paint(painter, *this);
}

}  // namespace quillon
