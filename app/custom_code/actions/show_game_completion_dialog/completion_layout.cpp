/*
 * The window size picks the form, the form picks the metrics, and a running y then stacks each
 * part below the one before, with text sizes measured from the fonts. Portrait uses one column;
 * the other two forms put the hero and texts at the left and the rewards and buttons at the right,
 * then centre the columns against each other. rewardsBlock() serves both arrangements and hands
 * back the y it reached. The card's height is cut to the window last, so the parts' positions do
 * not depend on that cut.
 */
#include "app/custom_code/actions/show_game_completion_dialog/completion_layout.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace quillon {

namespace {

constexpr double kWindowMargin = 16;
constexpr double kChipGap = 10;
constexpr double kTileGap = 10;
constexpr double kBoxPad = 10;

// Empty text takes no height, though the callers' spacing around it stays. The 100000 is just room
// to wrap into: the result is the height of the wrapped lines at this width.
double wrappedHeight(const QFont& f, const QString& text, double width) {
    if (text.isEmpty()) return 0;
    return QFontMetricsF(f)
        .boundingRect(QRectF(0, 0, width, 100000), Qt::AlignHCenter | Qt::TextWordWrap, text)
        .height();
}

// The padding follows the chip's height: a portrait chip 40 high adds 56 to the width of its text.
double chipWidth(const CompletionMetrics& m, const QString& text) {
    return QFontMetricsF(completionFont(m.chipText, true)).horizontalAdvance(text) + m.chip * 1.4;
}

// In portrait 16 * 1.5 + 56 = 80 is added to the text, so a text up to 70 wide still gets the
// minimum of 150.
double buttonOwnWidth(const CompletionMetrics& m, const QString& text) {
    return std::max(
        150.0, QFontMetricsF(completionFont(m.buttonText, true)).horizontalAdvance(text) + m.buttonText * 1.5 + 56);
}

// Lays the star row, the chips and the statistics from y down, centred in [left, left + width].
double rewardsBlock(CompletionLayout& l, const CompletionContent& c, double left, double width, double y) {
    const CompletionMetrics& m = l.metrics;
    const double starGap = m.star * 0.2;
    const double rowW = 3 * m.star + 2 * starGap;
    for (int i = 0; i < 3; ++i)
        l.stars[i] = QRectF(left + (width - rowW) / 2 + i * (m.star + starGap), y, m.star, m.star);
    y += m.star;

    // An amount of zero or less gets no chip and its rectangle stays null. With neither chip, the
    // row and the gap above it take no height.
    const bool xp = c.xpEarned > 0, coins = c.coinsEarned > 0;
    if (xp || coins) {
        y += m.gap;
        const double xw = xp ? chipWidth(m, xpChipText(c.xpEarned)) : 0;
        const double cw = coins ? chipWidth(m, coinChipText(c.coinsEarned)) : 0;
        // The gap between the chips exists only when both are shown.
        const double total = xw + cw + ((xp && coins) ? kChipGap : 0);
        double x = left + (width - total) / 2;
        if (xp) {
            l.xpChip = QRectF(x, y, xw, m.chip);
            x += xw + kChipGap;
        }
        if (coins) l.coinChip = QRectF(x, y, cw, m.chip);
        y += m.chip;
    }
    if (!c.notice.isEmpty()) {
        y += m.gap;
        // The notice has a row of its own, below any chips, and is held to the block's width when
        // its text is longer.
        const double nw = std::min(width, chipWidth(m, c.notice));
        l.notice = QRectF(left + (width - nw) / 2, y, nw, m.chip);
        y += m.chip;
    }
    if (!c.stats.isEmpty()) {
        y += m.gap;
        const double inner = width - 2 * kBoxPad;
        // A row of n tiles has n - 1 gaps, so one gap is added to the width before dividing. In a
        // portrait card of 440 the box is 392 wide and inner is 372: 382 / 118 gives 3 per row.
        // The floor of 1 keeps a narrow window from causing a division by zero in the next step.
        const int perRow = std::max(1, int((inner + kTileGap) / (m.tileWidth + kTileGap)));
        const int n = int(c.stats.size());
        // Rounds up: 5 tiles at 3 per row make (5 + 2) / 3 = 2 rows.
        const int rows = (n + perRow - 1) / perRow;
        const double boxH = 2 * kBoxPad + rows * m.tileHeight + (rows - 1) * kTileGap;
        l.statsBox = QRectF(left, y, width, boxH);
        for (int r = 0; r < rows; ++r) {
            // The last row can be short and is centred on its own: in that example it holds 2
            // tiles and is 226 wide.
            const int inRow = std::min(perRow, n - r * perRow);
            const double rowWidth = inRow * m.tileWidth + (inRow - 1) * kTileGap;
            const double x0 = left + (width - rowWidth) / 2;
            const double ty = y + kBoxPad + r * (m.tileHeight + kTileGap);
            for (int i = 0; i < inRow; ++i)
                l.statTiles.append(QRectF(x0 + i * (m.tileWidth + kTileGap), ty, m.tileWidth, m.tileHeight));
        }
        y += boxH;
    }
    return y;
}

}  // namespace

// The values follow the order of the struct's members, so a member added or moved there needs the
// same change in each list here.
CompletionMetrics CompletionMetrics::of(CompletionForm form) {
    switch (form) {
    case CompletionForm::compact: return {110, 22, 14, 32, 32, 14, 92, 64, 18, 11, 40, 14, 16, 8};
    case CompletionForm::landscape: return {190, 30, 17, 48, 42, 17, 104, 80, 22, 12, 50, 16, 28, 14};
    case CompletionForm::portrait: break;
    }
    return {150, 28, 16, 44, 40, 16, 108, 84, 22, 12, 50, 16, 24, 14};
}

QFont completionFont(double pixelSize, bool bold) {
    QFont f;
    // QFont does not accept a pixel size of zero or less, hence the floor of 1.
    f.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    f.setBold(bold);
    return f;
}

QString xpChipText(int xp) { return QStringLiteral("+%1 XP").arg(xp); }
QString coinChipText(int coins) { return QStringLiteral("+%1").arg(coins); }

// 800 by 400 is compact, 900 by 600 is landscape (900 > 720), and 550 by 500 is portrait although
// it is wider than high.
CompletionForm completionForm(QSize window) {
    if (window.width() > 1.2 * window.height())
        return window.height() < 460 ? CompletionForm::compact : CompletionForm::landscape;
    return CompletionForm::portrait;
}

CompletionLayout completionLayout(QSize window, const CompletionContent& c) {
    CompletionLayout l;
    l.form = completionForm(window);
    l.metrics = CompletionMetrics::of(l.form);
    const CompletionMetrics& m = l.metrics;
    const double w = window.width(), h = window.height();
    const QFont titleFont = completionFont(m.title, true), subtitleFont = completionFont(m.subtitle, false);

    double cardW = 0;
    if (l.form == CompletionForm::portrait) {
        cardW = std::min(440.0, w - 2 * kWindowMargin);
        const double inner = cardW - 2 * m.pad;
        double y = m.pad;
        l.hero = QRectF((cardW - m.hero) / 2, y, m.hero, m.hero);
        y += m.hero + m.gap * 0.5;
        l.title = QRectF(m.pad, y, inner, wrappedHeight(titleFont, c.title, inner));
        y += l.title.height() + 4;
        l.subtitle = QRectF(m.pad, y, inner, wrappedHeight(subtitleFont, c.subtitle, inner));
        y += l.subtitle.height() + m.gap;
        y = rewardsBlock(l, c, m.pad, inner, y);
        y += m.gap + 4;
        // Both buttons share the width of the wider one, held to the card's inner width.
        double bw = buttonOwnWidth(m, c.buttonText);
        if (c.hasSecondAction) bw = std::max(bw, buttonOwnWidth(m, c.secondButtonText));
        bw = std::min(bw, inner);
        l.playButton = QRectF((cardW - bw) / 2, y, bw, m.button);
        y += m.button;
        if (c.hasSecondAction) {
            y += 10;
            l.secondButton = QRectF((cardW - bw) / 2, y, bw, m.button);
            y += m.button;
        }
        l.contentHeight = y + m.pad;
    } else {
        // In a window of 1280 by 720 the card is 780 wide and inner is 724, which gives about 304
        // to the left column and 392 to the right. Two buttons then get about 190 each, with 12
        // between them.
        cardW = std::min(l.form == CompletionForm::compact ? 680.0 : 780.0, w - 4 * kWindowMargin);
        const double inner = cardW - 2 * m.pad;
        const double leftW = inner * 0.42, colGap = m.pad, rightW = inner - leftW - colGap;
        const double rightX = m.pad + leftW + colGap;
        // Right column first, at y = 0, then both columns are centred.
        double ry = rewardsBlock(l, c, rightX, rightW, 0);
        ry += m.gap + 4;
        if (c.hasSecondAction) {
            const double half = (rightW - 12) / 2;
            l.playButton = QRectF(rightX, ry, half, m.button);
            l.secondButton = QRectF(rightX + half + 12, ry, half, m.button);
        } else {
            l.playButton = QRectF(rightX, ry, rightW, m.button);
        }
        const double rightH = ry + m.button;
        const double titleH = wrappedHeight(titleFont, c.title, leftW);
        const double subH = wrappedHeight(subtitleFont, c.subtitle, leftW);
        const double leftH = m.hero + m.gap * 0.5 + titleH + 4 + subH;
        const double bodyH = std::max(leftH, rightH);
        l.contentHeight = bodyH + 2 * m.pad;
        // The taller column starts at pad and the shorter is centred against it: with a pad of 28,
        // leftH 300 and rightH 400, ly is 78 and shift is 28.
        const double ly = m.pad + (bodyH - leftH) / 2, shift = m.pad + (bodyH - rightH) / 2;
        l.hero = QRectF(m.pad + (leftW - m.hero) / 2, ly, m.hero, m.hero);
        l.title = QRectF(m.pad, ly + m.hero + m.gap * 0.5, leftW, titleH);
        l.subtitle = QRectF(m.pad, l.title.bottom() + 4, leftW, subH);
        // The right column was laid out from y = 0, so each of its parts has to be moved here, and
        // so would a new one; the left column already gets its place from ly. Parts that are not
        // shown keep their default null rectangle.
        const auto move = [shift](QRectF& r) {
            if (!r.isNull()) r.translate(0, shift);
        };
        for (QRectF& s : l.stars) move(s);
        move(l.xpChip);
        move(l.coinChip);
        move(l.notice);
        move(l.statsBox);
        for (QRectF& t : l.statTiles) move(t);
        move(l.playButton);
        move(l.secondButton);
    }
    // In a window 600 high, content of 700 gives a card of 568 and a maxScroll() of 132. In a
    // window lower than 32 the difference is negative, and the card's height becomes 0.
    const double cardH = std::min(l.contentHeight, h - 2 * kWindowMargin);
    l.card = QRectF((w - cardW) / 2, (h - cardH) / 2, cardW, std::max(0.0, cardH));
    return l;
}

}  // namespace quillon
