#pragma once
// The lead screen's podium and scoreboard, drawn from the sorted rows.
// podiumLayout gives the slots' boxes so that tests can check them.

#include "app/custom_code/widgets/multiplayer_completion/multiplayer_score.h"

#include <QList>
#include <QRectF>
#include <QWidget>

#include <array>
#include <optional>

namespace quillon {

struct PodiumSlotBox {
    QRectF box;                // the slot (or empty space), on the common bottom line
    std::optional<int> row;    // index into the sorted rows; none for an empty space
    int place = 0;             // 2, 1, 3 left to right
    double pedestalHeight = 0;
};

inline constexpr double kPodiumSlotWidth = 96;
inline constexpr double kPodiumEmptyWidth = 80;
inline constexpr double kPodiumGap = 8;
inline constexpr double kPodiumHeight = 224;

// The three positions (second, first, third) centred in a width, for so many rows.
std::array<PodiumSlotBox, 3> podiumLayout(double width, int rowCount);

class PodiumView : public QWidget {
    Q_OBJECT
public:
    PodiumView(QList<MultiplayerScore> sorted, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<MultiplayerScore> sorted_;
};

// The header and one row per sorted entry; the first three highlighted.
class ScoreboardView : public QWidget {
    Q_OBJECT
public:
    struct Header {
        QString rank, player, score, hits, combo;
    };
    ScoreboardView(QList<MultiplayerScore> sorted, Header header, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    static constexpr int kRowHeight = 40;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<MultiplayerScore> sorted_;
    Header header_;
};

}  // namespace quillon
