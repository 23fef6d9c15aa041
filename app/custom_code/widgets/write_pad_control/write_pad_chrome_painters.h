#pragma once
// Drawings of the write pad's bars, as functions of what they show, the
// size and the theme: the portrait status bar, the header's stats chip, the
// character dots (a long progress bar above 20 characters) and the header's
// inline dots.

#include <QSizeF>

class QPainter;

namespace quillon {

struct WritePadStats {
    int level = 1;
    double xpFraction = 0;  // XP in the current level / XP for the next, 0..1
    int coins = 0;
    int streak = 0;
};

// "⚡ Lv N" on amber, the XP bar, "🪙 N" and, with a streak, "🔥 N" in orange.
void paintWritePadStatusBar(QPainter& p, const QSizeF& size, const WritePadStats& stats, bool dark);
// The same in the header's chip, without the spaces after the emoji.
void paintWritePadStatsChip(QPainter& p, const QSizeF& size, const WritePadStats& stats, bool dark);
// Up to 20 characters: one dot each, earlier green, the current blue and
// wider (12 against 8) with a glow, later faint; above 20, a green bar
// filled to current / total and "current + 1/total". While the current
// character changes, colours and widths move from those of previous over t
// (0 to 1, the 300 ms of the change).
void paintWritePadProgressDots(QPainter& p, const QSizeF& size, int current, int total, bool dark, int previous = -1,
                               double t = 1);
// One dot per character in a strip that scrolls to keep the current one in view.
void paintWritePadInlineDots(QPainter& p, const QSizeF& size, int current, int total, bool dark);

inline constexpr int kWritePadMaxDots = 20;

}  // namespace quillon
