#pragma once
// The items of the snake's board (SnakeEngine): how each one looks. All
// sizes follow the cell size s and every position is measured from the
// board's top-left corner; the snake and the ghosts wave with their own
// clocks, the effects fade over their lives and then remove themselves.
// Each tells the part of the board its next paint may change (reach), so
// that a frame repaints only what moves.

#include "app/custom_code/games/arcade/scene_item.h"
#include "app/custom_code/games/snake/snake_types.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>

#include <optional>
#include <vector>

namespace quillon {

class SnakeEngine;

namespace snake_items {

// a moved towards b by t (0 to 1), alpha too.
QColor mixColours(const QColor& a, const QColor& b, double t);

struct Particle {
    double vx = 0, vy = 0;  // pixels over the burst's whole life
    double size = 0;
    QColor colour;
};

// An item of the board and what its next paint may change.
class BoardItem : public SceneItem {
public:
    // Everything the item's next paint may change (empty: it paints as it did).
    virtual QRectF reach() = 0;
};

// Still: it paints as it did until the board's size or look changes, which repaint the board whole.
class GridItem : public BoardItem {
public:
    GridItem(SnakeEngine& engine, double cellSize, QPointF origin);
    void setMetrics(double cellSize, QPointF origin);
    void paint(QPainter& painter) override;
    QRectF reach() override { return {}; }

private:
    SnakeEngine& engine_;
    double cellSize_;
    QPointF origin_;
    QImage cache_;  // the squares, lines, rim and its glow, at the painter's pixel ratio
    QPointF cacheAt_;
    QColor cacheLight_, cacheDark_, cacheLine_;
};

class SnakeItem : public BoardItem {
public:
    SnakeItem(SnakeEngine& engine, SnakeCells body, SnakeCells prevBody, double cellSize, QPointF origin,
              std::optional<QString> accessory);
    void step(double dt) override { animTime += 6 * dt; }
    void paint(QPainter& painter) override;
    QRectF reach() override;
    // The points the ribbon is drawn through, one per segment.
    std::vector<QPointF> points() const;

    double progress = 0;
    double animTime = 0;

private:
    SnakeEngine& engine_;
    SnakeCells body_, prevBody_;
    double cellSize_;
    QPointF origin_;
    std::optional<QString> accessory_;
};

class GhostItem : public BoardItem {
public:
    GhostItem(SnakeEngine& engine, QString nickname, SnakeCells body, SnakeDir dir, double cellSize, QPointF origin,
              QColor colour);
    void step(double dt) override { animTime += 6 * dt; }
    void paint(QPainter& painter) override;
    // Only while its look is to be painted anew: where it stood and where it goes.
    QRectF reach() override;
    void setSnake(SnakeCells body, SnakeDir dir) {
        if (body != body_ || dir != dir_) moved_ = true;
        body_ = std::move(body);
        dir_ = dir;
    }
    void setMetrics(double cellSize, QPointF origin) {
        if (cellSize != cellSize_ || origin != origin_) look_ = QImage();
        cellSize_ = cellSize;
        origin_ = origin;
    }
    const QColor& colour() const { return colour_; }

    double animTime = 0;

private:
    SnakeEngine& engine_;
    QString nickname_;
    SnakeCells body_;
    SnakeDir dir_;
    double cellSize_;
    QPointF origin_;
    QColor colour_;
    // The whole ghost (ribbon, glows, head and name), painted when it moves
    // (once a step) with the wave where it stood then, and copied between
    // steps; moved: its look is older than its cells.
    QRectF lookBounds();
    void paintLook(QPainter& painter);
    QImage look_;
    QPointF lookAt_;
    bool moved_ = false;
};

class FoodItem : public BoardItem {
public:
    FoodItem(SnakeEngine& engine, SnakeCell cell, FoodData food, double cellSize, QPointF origin);
    void step(double dt) override { animTime += 2.5 * dt; }
    void paint(QPainter& painter) override;
    QRectF reach() override;

    double animTime = 0;

private:
    SnakeEngine& engine_;
    SnakeCell cell_;
    FoodData food_;
    double cellSize_;
    QPointF origin_;
};

// An eat burst, a combo burst or a trail dot: it fades over its life and then goes.
class EffectItem : public BoardItem {
public:
    enum class Kind { eat, combo, trail };
    EffectItem(SnakeEngine& engine, Kind kind, QPointF centre, std::vector<Particle> particles, int combo = 0);
    void step(double dt) override;
    void paint(QPainter& painter) override;
    QRectF reach() override;
    double elapsed = 0;

private:
    double life() const;
    SnakeEngine& engine_;
    Kind kind_;
    QPointF centre_;
    std::vector<Particle> particles_;
    int combo_;
};

}  // namespace snake_items
}  // namespace quillon
