/*
 * Moves a snake cell by cell over a board whose edges wrap, and keeps the scene's items in line
 * with that state. Time enters through step, which calls advanceSnake for each cell travelled;
 * turns from keys and drags only wait in nextDirection_ until then. Eating, collisions and
 * finished moves go out through the hooks. The lists body_, prevBody_ and foods_ are the truth and
 * the items are rebuilt from them, so a game may be started before load, which then builds its
 * items.
 */
#include "app/custom_code/games/snake/snake_engine.h"

#include "app/custom_code/games/snake/snake_items.h"
#include "app/loomwork/util/random_source.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace quillon {

using namespace snake_items;

namespace {

constexpr QRgb kGhostPalette[] = {0xFFFF6B6B, 0xFF4ECDC4, 0xFFFFD93D, 0xFFA78BFA, 0xFFFF9F43};
constexpr QRgb kComboPalette[] = {0xFFFBBF24, 0xFFA78BFA, 0xFF4ADE80, 0xFF60A5FA, 0xFFF472B6};

// Leaving one edge enters at the opposite one: left from column 0 gives column kCols - 1. The
// result is therefore on the board if c was.
SnakeCell moved(SnakeCell c, SnakeDir dir) {
    switch (dir) {
    case SnakeDir::up: --c.y; break;
    case SnakeDir::down: ++c.y; break;
    case SnakeDir::left: --c.x; break;
    case SnakeDir::right: ++c.x; break;
    }
    if (c.x < 0) c.x = Snake::kCols - 1;
    if (c.x >= Snake::kCols) c.x = 0;
    if (c.y < 0) c.y = Snake::kRows - 1;
    if (c.y >= Snake::kRows) c.y = 0;
    return c;
}


}  // namespace

// A given random source is borrowed and must outlive the engine; without one the engine owns a
// system source. A missing clock falls back to the system's milliseconds.
SnakeEngine::SnakeEngine(std::optional<QString> accessory, EatHook onEat, std::function<void()> onCollision,
                         SnakeTheme theme, std::function<void()> onTick, RandomSource* random,
                         std::function<long long()> nowMs)
    : accessory_(std::move(accessory)),
      onEat_(std::move(onEat)),
      onCollision_(std::move(onCollision)),
      onTick_(std::move(onTick)),
      theme_(theme),
      nowMs_(std::move(nowMs)),
      random_(random) {
    if (!random_) {
        ownRandom_ = std::make_unique<SystemRandomSource>();
        random_ = ownRandom_.get();
    }
    if (!nowMs_) nowMs_ = [] { return QDateTime::currentMSecsSinceEpoch(); };
}

SnakeEngine::~SnakeEngine() = default;

// The largest draw, 999'999, gives 0.999999, so the result stays below 1.
double SnakeEngine::unit() { return random_->nextInt(0, 999'999) / 1'000'000.0; }

QPointF SnakeEngine::cellCenter(SnakeCell c) const {
    return gridOrigin_ + QPointF(c.x * cellSize_ + cellSize_ / 2, c.y * cellSize_ + cellSize_ / 2);
}

// Cells are whole pixels and square, sized by the tighter side; the pixels left over are split
// evenly, so 7 spare pixels across put the origin at 3.5.
void SnakeEngine::calcMetrics() {
    const QSizeF s = size();
    cellSize_ = std::max(0.0, std::floor(std::min(s.width() / Snake::kCols, s.height() / Snake::kRows)));
    gridOrigin_ = QPointF((s.width() - Snake::kCols * cellSize_) / 2, (s.height() - Snake::kRows * cellSize_) / 2);
}

QCoro::Task<> SnakeEngine::load() {
    calcMetrics();
    gridItem_ = emplace<GridItem>(*this, cellSize_, gridOrigin_);
    if (running_) {
        rebuildSnakeItem();
        rebuildFoodItems();
    }
    co_return;
}

// Grid and ghosts accept new metrics, while food and snake items get theirs when made and are
// rebuilt. A resize before load needs nothing, as load measures the board itself.
void SnakeEngine::onResize(QSizeF) {
    if (!isLoaded() || !gridItem_) return;
    calcMetrics();
    static_cast<GridItem*>(gridItem_)->setMetrics(cellSize_, gridOrigin_);
    rebuildFoodItems();
    rebuildSnakeItem();
    for (auto& g : ghosts_) g.second->setMetrics(cellSize_, gridOrigin_);
}

// prevBody_ equals body_ so that the snake stands still until its first step instead of gliding in
// from old cells. Food set earlier stays.
void SnakeEngine::startGame(const SnakeCells& cells, SnakeDir dir, double speed) {
    body_ = cells;
    prevBody_ = cells;
    direction_ = nextDirection_ = dir;
    speed_ = speed;
    stepProgress_ = 0;
    paused_ = false;
    running_ = true;
    if (isLoaded()) {
        rebuildSnakeItem();
        rebuildFoodItems();
    }
}

void SnakeEngine::setFoods(const SnakeFoods& foods) {
    foods_ = foods;
    if (isLoaded()) rebuildFoodItems();
}

void SnakeEngine::changeDirection(SnakeDir dir) {
    // Compared with the direction of the last step, not with the waiting turn. Moving right, a
    // quick up then left keeps up: left is still the reverse of right and would run the head into
    // the neck.
    if (dir == reverseOf(direction_)) return;
    nextDirection_ = dir;
}

// The snake sets off to the right, so the cell right of the first one must be free or the next
// step collides. Speed, food and the paused state stay as they are.
void SnakeEngine::resetSnake(const SnakeCells& cells) {
    body_ = cells;
    prevBody_ = cells;
    direction_ = nextDirection_ = SnakeDir::right;
    stepProgress_ = 0;
    if (isLoaded()) rebuildSnakeItem();
}

// With both lists empty, advanceSnake returns at once and a rebuild makes no item, so the snake
// stays away until startGame or resetSnake gives it cells.
void SnakeEngine::hideOwnSnake() {
    if (snakeItem_) remove(snakeItem_);
    snakeItem_ = nullptr;
    body_.clear();
    prevBody_.clear();
}

void SnakeEngine::paintBackground(QPainter& painter) {
    (void)painter;
    ghostRepaints_ = 0;
}

// Ghosts no longer listed go first, then known ones are updated in place and new ones made. A call
// before load is dropped, so those snakes appear only with a later call.
void SnakeEngine::setOtherSnakes(const SnakeGhosts& snakes) {
    if (!isLoaded()) return;
    const auto named = [&](const QString& nick) {
        return std::any_of(snakes.begin(), snakes.end(), [&](const auto& e) { return e.first == nick; });
    };
    for (auto it = ghosts_.begin(); it != ghosts_.end();) {
        if (!named(it->first)) {
            remove(it->second);
            it = ghosts_.erase(it);
        } else {
            ++it;
        }
    }
    int i = 0;
    for (const auto& [nick, ghost] : snakes) {
        auto found = std::find_if(ghosts_.begin(), ghosts_.end(), [&name = nick](const auto& g) { return g.first == name; });
        if (found != ghosts_.end()) {
            found->second->setSnake(ghost.cells, ghost.dir);
        } else {
            // The colour comes from the place in the list when the ghost is made and stays with
            // it; the sixth place, i = 5, takes the first colour again.
            auto* item = emplace<GhostItem>(*this, nick, ghost.cells, ghost.dir, cellSize_, gridOrigin_,
                                            QColor::fromRgba(kGhostPalette[i % 5]));
            ghosts_.append({nick, item});
        }
        ++i;
    }
    for (auto& g : ghosts_) g.second->setMetrics(cellSize_, gridOrigin_);
}

QColor SnakeEngine::ghostColor(const QString& nickname) const {
    for (const auto& g : ghosts_)
        if (g.first == nickname) return g.second->colour();
    return QColor();
}

// Call once per repaint: each call replaces lastReach_, so an extra one would lose the area that
// still has to be cleared.
QRegion SnakeEngine::boardRegion() {
    // A frame moves the snake a fraction of a cell and a burst a few pixels.
    const int margin = int(std::ceil(0.1 * cellSize_)) + 8;
    QRegion now;
    for (SceneItem* item : items())
        if (auto* board = dynamic_cast<BoardItem*>(item)) {
            const QRectF r = board->reach();
            if (!r.isEmpty()) now += r.toAlignedRect().adjusted(-margin, -margin, margin, margin);
        }
    // The old reach is included because pixels an item has just left must be repainted too.
    const QRegion region = now + lastReach_;
    lastReach_ = now;
    return region;
}

int SnakeEngine::effectCount() const {
    int n = 0;
    for (SceneItem* item : items())
        if (dynamic_cast<EffectItem*>(item)) ++n;
    return n;
}

void SnakeEngine::spawnEatParticles(SnakeCell cell, bool isCorrect) {
    const QColor base = isCorrect ? theme_.correctColor : theme_.wrongColor;
    std::vector<Particle> ps;
    ps.reserve(12);
    for (int k = 0; k < 12; ++k) {
        // Drawn in separate declarators, which run in order, so the same random sequence gives the
        // same burst.
        const double r1 = unit(), r2 = unit(), r3 = unit(), r4 = unit();
        // Twelve directions 30 degrees apart, each turned by up to 0.3 radians, so the ring looks
        // uneven without large holes.
        const double angle = k * M_PI / 6 + 0.3 * r1;
        const double speed = 60 + 80 * r2;
        // Towards white in steps of a tenth, so a burst's glows are kept once per shade.
        const double white = std::round(4 * r4) / 10;
        ps.push_back({speed * std::cos(angle), speed * std::sin(angle), 3 + 4 * r3, mixColours(base, Qt::white, white)});
    }
    emplace<EffectItem>(*this, EffectItem::Kind::eat, cellCenter(cell), std::move(ps));
}

void SnakeEngine::spawnComboParticles(int combo) {
    if (body_.isEmpty()) return;
    const int n = std::min(4 * combo, 24);
    std::vector<Particle> ps;
    // A negative count would turn into a huge size_t, hence the floor of 0. Four particles per
    // combo reach the limit of 24 at a combo of 6.
    ps.reserve(size_t(std::max(n, 0)));
    for (int k = 0; k < n; ++k) {
        const double r1 = unit(), r2 = unit(), r3 = unit();
        const double angle = 2 * M_PI * r1;
        const double speed = 80 + 120 * r2;
        const QColor colour = QColor::fromRgba(kComboPalette[random_->nextInt(0, 4)]);
        ps.push_back({speed * std::cos(angle), speed * std::sin(angle), 2 + 5 * r3, colour});
    }
    emplace<EffectItem>(*this, EffectItem::Kind::combo, cellCenter(body_.first()), std::move(ps), combo);
}

KeyResult SnakeEngine::keyInput(const ArcadeKey& key) {
    if (key.phase == KeyPhase::up) return KeyResult::ignored;
    const std::optional<Direction> dir = directionOfKey(key.key);
    if (!dir) return KeyResult::ignored;
    // The cast relies on Direction and SnakeDir listing their values in the same order. The key
    // counts as handled even when the turn is refused.
    changeDirection(SnakeDir(int(*dir)));
    return KeyResult::handled;
}

void SnakeEngine::panUpdate(QPointF d) {
    // The first drag always counts; later ones 120 ms apart (a refused turn counts too).
    if (const std::optional<Direction> dir = panGate_.take(d, nowMs_())) changeDirection(SnakeDir(int(*dir)));
}

void SnakeEngine::step(double dt) {
    if (!running_ || paused_) return;
    // Progress is a share of a cell: at speed 5, a frame of 0.05 s adds 0.25.
    stepProgress_ += dt * speed_;
    if (stepProgress_ >= 1) {
        stepProgress_ -= 1;
        // One call moves at most one cell. After a long frame that brings progress to 2.5, one
        // step is taken and the remaining 1.5 is dropped, so the snake does not leap ahead.
        if (stepProgress_ > 1) stepProgress_ = 0;
        advanceSnake();
    }
    // Read afresh here, since the step may have replaced the item.
    if (snakeItem_) static_cast<SnakeItem*>(snakeItem_)->progress = stepProgress_;
}

void SnakeEngine::advanceSnake() {
    if (body_.isEmpty()) return;
    prevBody_ = body_;
    direction_ = nextDirection_;
    const SnakeCell head = moved(body_.first(), direction_);
    // The body stays put and onTick_ is not called. running_ stays set, so the next step tries
    // again unless the hook changes the state.
    if (body_.contains(head)) {
        if (onCollision_) onCollision_();
        return;
    }
    std::optional<FoodData> eaten;
    for (qsizetype i = 0; i < foods_.size(); ++i) {
        if (foods_[i].cell == head) {
            eaten = foods_[i].food;
            foods_.removeAt(i);
            break;
        }
    }
    body_.prepend(head);
    if (eaten && eaten->isCorrect) {
        // Both lists must match in length, as they pair each segment's old and new cell. Correct
        // food turns A B C into H A B C and prevBody_ into A A B C; otherwise body_ becomes H A B
        // against A B C.
        prevBody_.prepend(prevBody_.first());
    } else {
        body_.removeLast();
    }
    if (eaten) {
        // The food is already off the list and eaten is a copy, so the hook may call setFoods
        // without disturbing this step.
        if (onEat_) onEat_(eaten->isCorrect, head);
        if (isLoaded()) rebuildFoodItems();
    }
    if (isLoaded()) {
        rebuildSnakeItem();
        // The hook may have emptied the lists through hideOwnSnake.
        if (!prevBody_.isEmpty())
            emplace<EffectItem>(*this, EffectItem::Kind::trail, cellCenter(prevBody_.last()), std::vector<Particle>{});
    }
    if (onTick_) onTick_();
}

void SnakeEngine::rebuildSnakeItem() {
    if (snakeItem_) remove(snakeItem_);
    snakeItem_ = nullptr;
    if (body_.isEmpty()) return;
    auto* item = emplace<SnakeItem>(*this, body_, prevBody_, cellSize_, gridOrigin_, accessory_);
    // A new item takes over the current progress, so a rebuild in the middle of a cell does not
    // make the snake jump back.
    item->progress = stepProgress_;
    snakeItem_ = item;
}

void SnakeEngine::rebuildFoodItems() {
    for (SceneItem* item : foodItems_) remove(item);
    foodItems_.clear();
    for (const SnakeFood& f : foods_) foodItems_.push_back(emplace<FoodItem>(*this, f.cell, f.food, cellSize_, gridOrigin_));
}

}  // namespace quillon
