#pragma once
// SnakeEngine: the character snake's board, an ArcadeScene of 8 x 10 cells
// stepped in the elapsed mode. It moves one snake one cell per step (1 /
// speed seconds), wrapping at all four edges, and reports to its control
// when the head enters a food cell (onEat, the food already gone) or a cell
// of the snake itself (onCollision, the snake not moved), and after every
// step that moved the snake (onTick). It knows nothing of lives, scores or
// targets: the control chooses the start cells, the speed and the foods.
// In a room it also draws the other players' snakes (ghosts: drawn only,
// never colliding), and it shows eat and combo bursts and trail dots.
//
// Its items (snake_items.cpp) draw the grid, the own snake as a sliding,
// tapering ribbon, the ghosts with their nicknames, the food tiles and the
// effects; every blur goes through one GlowCache, every label through one
// TextLayoutCache (texts are laid out as plain text).
//
// At most one step is made per frame (surplus time is dropped), and turns
// are tested against the heading of the last step. Calls made before the
// load keep their data (the load builds the snake and food from it), except
// setOtherSnakes, which is dropped until the next call after the load.

#include "app/custom_code/games/arcade/arcade_input.h"
#include "app/custom_code/games/arcade/arcade_scene.h"
#include "app/custom_code/games/arcade/glow_cache.h"
#include "app/custom_code/games/arcade/input_mapping.h"
#include "app/custom_code/games/arcade/text_layout_cache.h"
#include "app/custom_code/games/snake/snake_types.h"

#include <QPointF>
#include <QRegion>

#include <functional>
#include <optional>

namespace quillon {

class RandomSource;
class SceneItem;
namespace snake_items {
class GhostItem;
}

class SnakeEngine : public ArcadeScene {
public:
    using EatHook = std::function<void(bool isCorrect, SnakeCell cell)>;

    static constexpr int kPanGapMs = 120;
    static constexpr double kEatLife = 0.5, kComboLife = 0.8, kTrailLife = 0.4;
    static constexpr double kSnakeClock = 6, kFoodClock = 2.5;

    // random: the particles' draws (an unseeded source of the engine's own when none);
    // nowMs: the drag throttle's clock (the system's when empty).
    SnakeEngine(std::optional<QString> accessory, EatHook onEat, std::function<void()> onCollision, SnakeTheme theme,
                std::function<void()> onTick = {}, RandomSource* random = nullptr,
                std::function<long long()> nowMs = {});
    ~SnakeEngine() override;

    void startGame(const SnakeCells& cells, SnakeDir dir, double speed);
    void setFoods(const SnakeFoods& foods);
    // Refused when dir reverses the last step's heading.
    void changeDirection(SnakeDir dir);
    void stop() { running_ = false; }
    void resetSnake(const SnakeCells& cells);
    void hideOwnSnake();
    void setOtherSnakes(const SnakeGhosts& snakes);
    void spawnEatParticles(SnakeCell cell, bool isCorrect);
    void spawnComboParticles(int combo);

    // The engine's own steering (the play screen steers through its control instead).
    KeyResult keyInput(const ArcadeKey& key) override;
    void panUpdate(QPointF delta);

    // ---- state
    const SnakeCells& body() const { return body_; }
    const SnakeCells& prevBody() const { return prevBody_; }
    SnakeDir direction() const { return direction_; }
    SnakeDir nextDirection() const { return nextDirection_; }
    double stepProgress() const { return stepProgress_; }
    double speed() const { return speed_; }
    bool paused() const { return paused_; }
    void setPaused(bool paused) { paused_ = paused; }
    bool running() const { return running_; }
    const SnakeFoods& foods() const { return foods_; }
    const std::optional<QString>& accessory() const { return accessory_; }
    const SnakeTheme& theme() const { return theme_; }
    double cellSize() const { return cellSize_; }
    QPointF gridOrigin() const { return gridOrigin_; }
    QPointF cellCenter(SnakeCell cell) const;
    bool hasOwnSnake() const { return snakeItem_ != nullptr; }
    int foodItemCount() const { return int(foodItems_.size()); }
    int ghostCount() const { return int(ghosts_.size()); }
    // The ghost's colour; invalid when there is none of that name.
    QColor ghostColor(const QString& nickname) const;
    // Bursts and trail dots on the board now.
    int effectCount() const;

    // What the board's next frame repaints, in the board's coordinates: the
    // moving items where they stood at the last call and where they stand
    // now, each widened by a frame's motion (the call may come before or
    // after the frame's step). Still items (the grid, a ghost between its
    // steps) are left out; a change of size or look repaints the board whole.
    QRegion boardRegion();

    GlowCache& glows() { return glows_; }
    // A moved ghost is painted anew only while this frame has room for it
    // (a few a frame); the others show where they stood for a frame more.
    static constexpr int kGhostRepaintsPerFrame = 4;
    bool mayRepaintGhost() { return ghostRepaints_++ < kGhostRepaintsPerFrame; }
    TextLayoutCache& texts() { return texts_; }

protected:
    QCoro::Task<> load() override;
    void step(double dt) override;
    void onResize(QSizeF size) override;
    void paintBackground(QPainter& painter) override;

private:
    void calcMetrics();
    void advanceSnake();
    void rebuildSnakeItem();
    void rebuildFoodItems();
    double unit();

    std::optional<QString> accessory_;
    EatHook onEat_;
    std::function<void()> onCollision_;
    std::function<void()> onTick_;
    SnakeTheme theme_;
    std::function<long long()> nowMs_;
    std::unique_ptr<RandomSource> ownRandom_;
    RandomSource* random_;

    double cellSize_ = 0;
    QPointF gridOrigin_;
    SnakeCells body_, prevBody_;
    SnakeDir direction_ = SnakeDir::right;
    SnakeDir nextDirection_ = SnakeDir::right;
    double stepProgress_ = 0;
    double speed_ = 0.9;
    bool paused_ = false;
    bool running_ = false;
    SnakeFoods foods_;
    SceneItem* gridItem_ = nullptr;
    std::vector<SceneItem*> foodItems_;
    SceneItem* snakeItem_ = nullptr;
    QList<QPair<QString, snake_items::GhostItem*>> ghosts_;
    DirectionGate panGate_{kPanGapMs};
    GlowCache glows_;
    TextLayoutCache texts_;
    int ghostRepaints_ = 0;
    QRegion lastReach_;
};

}  // namespace quillon
