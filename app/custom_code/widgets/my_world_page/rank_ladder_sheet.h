#pragma once
// The rank ladder: a sheet rising over the window with a grab handle, the
// title "Rank Ladder" and one row per level tier, lowest first: passed tiers
// ticked, the current one tinted with "YOU" and a chevron, the tiers ahead
// locked. It opens at 0.65 of the window's height and is dragged by its top
// between 0.4 and 0.92; a tap outside it, or Escape, closes it.

#include "app/custom_code/games/frame/game_overlay.h"
#include "app/custom_code/widgets/achievements/my_world_rules.h"

#include <QList>
#include <QWidget>

class QScrollArea;

namespace quillon {

// One row of the ladder (not tappable).
class TierRowView : public QWidget {
public:
    TierRowView(TierRow row, bool dark, QString youText, QWidget* parent);
    const TierRow& row() const { return row_; }
    QSize sizeHint() const override { return QSize(320, 64); }
    QSize minimumSizeHint() const override { return QSize(200, 64); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TierRow row_;
    bool dark_;
    QString you_;
};

class RankLadderSheet : public GameOverlay {
public:
    RankLadderSheet(QWidget* context, QList<TierRow> rows, QString title, QString youText, bool dark);

    double extent() const { return extent_; }
    // Clamped to 0.4 … 0.92 of the window's height.
    void setExtent(double extent);
    QRect panelRect() const;
    const QList<TierRowView*>& rowViews() const { return rowViews_; }

    static constexpr double kInitial = 0.65;
    static constexpr double kMin = 0.4;
    static constexpr double kMax = 0.92;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void place();

    bool dark_;
    double extent_ = kInitial;
    QScrollArea* scroll_ = nullptr;
    QWidget* titleLabel_ = nullptr;
    QList<TierRowView*> rowViews_;
    double dragFrom_ = -1;
    double dragExtent_ = 0;
};

}  // namespace quillon
