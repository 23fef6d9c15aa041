#pragma once
// The pieces My World is made of, each painting itself: the sky panel with
// rounded bottom corners, the stage with the avatar on its podium, the
// nickname and rank pills, the badge rows and the compact badge grid, and
// the rewards grid. Texts are painted as plain text.

#include "app/custom_code/widgets/achievements/my_world_rules.h"
#include "app/custom_code/widgets/avatar_character_view/avatar_character_widget.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

namespace quillon {

// A gradient (or one colour) ground with rounded bottom corners.
class SkyPanel : public QWidget {
public:
    SkyPanel(QColor from, QColor to, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor from_;
    QColor to_;
};

// The avatar standing on its golden podium among six small stars; a tap on
// the avatar or the podium runs `onTap` (none: not tappable).
class AvatarStage : public QWidget {
public:
    // `side` is the avatar's width a; the avatar is a × 1.2a, the podium 0.65a × 12.
    AvatarStage(const AvatarConfig& config, int side, int height, bool stars, AccessoryImageSource* images,
                std::function<void()> onTap, QWidget* parent);

    AvatarCharacterWidget* avatar() const { return avatar_; }
    QRect podiumRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    AvatarCharacterWidget* avatar_;
    int side_;
    bool stars_;
    std::function<void()> onTap_;
};

// A rounded pill with a line of text (cut with an ellipsis), an optional
// leading emoji and trailing icon, tinted or bordered; a tap runs `onTap`.
class PillButton : public QWidget {
public:
    struct Look {
        QColor fill;
        QColor border;
        QColor text;
        int textSize = 14;
        bool bold = true;
        QString trailingIcon;  // Material glyph name
        double maxWidth = 0;   // 0: as wide as the text
    };
    PillButton(QString text, Look look, std::function<void()> onTap, QWidget* parent);
    const QString& text() const { return text_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString text_;
    Look look_;
    std::function<void()> onTap_;
};

// The badges in their rows: 54 wide, a 44 circle over a one-line title.
// A badge's title set in the room it has: one line at 9 px when it fits, else
// wrapped at its spaces onto two; a smaller size (down to 7 px) only when a
// word is wider than the room. `whole` is false when even that cuts it.
struct BadgeTitle {
    int pixelSize = 9;
    QStringList lines;
    bool whole = true;
};
BadgeTitle badgeTitleFit(const QString& text, double width);

class BadgeRowsView : public QWidget {
public:
    BadgeRowsView(QList<QList<Badge>> rows, bool dark, bool chinese, QWidget* parent);
    const QList<QList<Badge>>& rows() const { return rows_; }
    // The room each title of a row has: the badge's share of the width, at
    // least the badge itself.
    double titleWidth(int row) const;
    // The title of badge i of a row as drawn.
    BadgeTitle titleOf(int row, int i) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<QList<Badge>> rows_;
    bool dark_;
    bool chinese_;
};

// The compact grid: 22 circles wrapped 4 apart, without titles.
class BadgeGridView : public QWidget {
public:
    BadgeGridView(QList<Badge> badges, bool dark, QWidget* parent);
    const QList<Badge>& badges() const { return badges_; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<Badge> badges_;
    bool dark_;
};

struct RewardCardData {
    QString emoji;
    QString label;
    QString value;
    QColor accent;
};

// Three columns of reward cards: square cells, or 1.45 times wider than
// high when compact.
class RewardsGrid : public QWidget {
public:
    RewardsGrid(QList<RewardCardData> cards, bool dark, bool compact, QWidget* parent);
    const QList<RewardCardData>& cards() const { return cards_; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return QSize(150, 60); }

protected:
    void paintEvent(QPaintEvent* event) override;

public:
    // Card i's place: three to a row, at most kMaxCardWidth wide, the rows
    // centred in the width.
    QRectF cell(int index, int width) const;
    static constexpr double kMaxCardWidth = 168;

private:

    QList<RewardCardData> cards_;
    bool dark_;
    bool compact_;
};

}  // namespace quillon
