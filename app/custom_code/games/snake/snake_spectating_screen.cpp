// A watching lead's spectating screen: a band with the close button, the
// time left and the standings' chips (scrolled sideways when too many),
// above the board with every pupil's snake.

#include "app/custom_code/games/snake/snake_game_control.h"

#include "app/custom_code/games/frame/game_painting.h"
#include "app/custom_code/games/frame/game_text.h"
#include "app/custom_code/games/snake/snake_drawing.h"

#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace quillon {

using namespace snake_draw;

namespace {

// Height kept free above the board. spectateLayout takes it off the height before it fits the
// cells, and the chips' line, from 52 to 82, has to end within it.
constexpr double kBand = 90;

}  // namespace

// Fractions are dropped and a negative rest shows as 0: 9.7 gives 9s.
QString SnakeGameControl::spectatorTime() const {
    return u8("⏱ ") + num(qint64(std::max(0.0, rules_->timeLeft()))) + QStringLiteral("s");
}

// The first five rows in the order the rules give them. The texts serve both for measuring the
// chips and as part of the picture keys, so a new score or rank shows up in each.
QStringList SnakeGameControl::spectatorChips() const {
    QStringList out;
    const QList<SnakeLeaderRow>& rows = rules_->leaderboard();
    for (int i = 0; i < rows.size() && i < 5; ++i)
        out.append(num(i + 1) + QStringLiteral(". ") + rows[i].nickname + QStringLiteral("  ") + num(rows[i].score));
    return out;
}

SnakeGameControl::Layout SnakeGameControl::spectateLayout(QSizeF size) const {
    Layout l;
    l.screen = Screen::spectating;
    const double W = size.width(), H = size.height();
    l.band = QRectF(12, 8, std::max(0.0, W - 24), kBand - 8);
    l.back = QRectF(12, 8, 40, 40);
    l.timeChip = QRectF(W - 12 - 88, 12, 88, 32);
    const QStringList chips = spectatorChips();
    if (!chips.isEmpty()) {
        // Without standings this line stays empty and no chips are laid out. At a width of 400 it
        // is 376 wide, which would leave (376 - 32) / 5 = 68.8 for each of five chips; the minimum
        // of 96 applies instead and the line may need scrolling.
        l.chipLine = QRectF(12, 52, std::max(0.0, W - 24), 30);
        double x = l.chipLine.left() - chipScroll_;
        // Long nicknames are cut so that the five chips fit the line; a line still too long scrolls.
        const double most = std::max(96.0, (l.chipLine.width() - 8 * (chips.size() - 1)) / chips.size());
        for (const QString& c : chips) {
            const double w = chipWidth(c, 13, std::min(220.0, most));
            l.chips.append(QRectF(x, l.chipLine.top(), w, 30));
            x += w + 8;
        }
    }
    // Whole-pixel cells, at least 1. For 400 x 800 the width decides: min(384 / 8, 694 / 10) = 48.
    l.cell = std::max(1.0, std::floor(std::min((W - 16) / Snake::kCols, (H - kBand - 16) / Snake::kRows)));
    const QSizeF frame(Snake::kCols * l.cell + 6, Snake::kRows * l.cell + 6);
    l.board = QRectF(QPointF((W - frame.width()) / 2, kBand + (H - kBand - frame.height()) / 2), frame);
    return l;
}

// Names what stands still on this screen. frameRegion repaints the whole view when it changes and
// otherwise just the snakes' box, so anything new drawn outside that box belongs in here.
QString SnakeGameControl::spectateStillKey(const Layout& l) const {
    const SnakePalette& palette = rules_->palette();
    QStringList parts{rectKey(l.board), text(u"en", u"zh"), spectatorTime(), num(rules_->timeLeft() <= 10),
                      QString::number(chipScroll_), palette.bg1.name(), palette.header.name()};
    parts << spectatorChips();
    // Nicknames may hold ordinary punctuation, so a control character parts the fields; with a
    // common one two different lists could join to the same key.
    return parts.join(u'\x1f');
}

// The band is kept as a picture under its own key, while the board is painted on each call because
// its snakes move.
void SnakeGameControl::paintSpectating(QPainter& p, const Layout& l) {
    const QStringList chips = spectatorChips();
    const bool red = rules_->timeLeft() <= 10;
    // The red state is keyed besides the time text, because 10.4 and 10.0 both read 10s but only
    // the latter is red.
    QStringList parts{rectKey(l.band), text(u"en", u"zh"), spectatorTime(), num(red), QString::number(chipScroll_)};
    parts << chips;
    panels_.draw(p, kBandPanel, around(l.band, 4), parts.join(u'\x1f'), [&](QPainter& q) {
        q.setRenderHint(QPainter::Antialiasing);
        q.setRenderHint(QPainter::TextAntialiasing);
        paintRoundButton(q, l.back, Icon::close);
        const double x = l.back.right() + 10;
        label(q, QRectF(x, l.back.top(), 30, 40), u8("👁️"), 20, false, Qt::white);
        label(q, QRectF(x + 34, l.back.top(), std::max(0.0, l.timeChip.left() - x - 40), 40),
              text(u"Spectating", u"观战"), 20, true, Qt::white, Qt::AlignLeft | Qt::AlignVCenter);
        const QColor c = red ? kRed : Qt::white;
        paintChip(q, l.timeChip, spectatorTime(), 15, c, red ? withAlpha(kRed, 50) : QColor(255, 255, 255, 30));
        q.save();
        q.setClipRect(l.chipLine);
        // Bounded by both lists, as the chips were laid out earlier from at most five rows.
        for (int i = 0; i < l.chips.size() && i < rules_->leaderboard().size(); ++i) {
            const SnakeLeaderRow& row = rules_->leaderboard()[i];
            const QString shown = fitName(num(i + 1) + QStringLiteral(". "), row.nickname,
                                          QStringLiteral("  ") + num(row.score), 13, true, l.chips[i].width() - 22);
            paintChip(q, l.chips[i], shown, 13, Qt::white, QColor(255, 255, 255, 26));
        }
        q.restore();
    });
    paintBoard(p, l.board);
}

}  // namespace quillon
