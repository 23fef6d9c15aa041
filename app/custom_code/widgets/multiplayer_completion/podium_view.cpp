/*
 * Lays out and paints a three-place podium and a scoreboard table by hand with QPainter, without
 * child widgets. podiumLayout turns a width and a row count into three boxes, and PodiumView asks
 * for them afresh on each paint, so a resize needs no extra handling. ScoreboardView derives its
 * columns from its own width in the same way. Both widgets keep their own list of rows and rely on
 * its order: nothing here sorts, so the caller must pass the leading row first.
 */
#include "app/custom_code/widgets/multiplayer_completion/podium_view.h"

#include "app/custom_code/widgets/multiplayer_completion/completion_page.h"
#include "app/custom_code/widgets/multiplayer_completion/completion_rules.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace quillon {

// The widths are summed first so that the group can be centred, then the boxes are set out from
// left to right. With three filled slots and a width of 400 the total is 3 * 96 + 2 * 8 = 304, so
// x starts at 48 and the boxes sit at 48, 152 and 256. A width below the total makes x negative,
// and the group then sticks out evenly on both sides.
std::array<PodiumSlotBox, 3> podiumLayout(double width, int rowCount) {
    const auto stand = podiumSlots(rowCount);
    // Both tables run from left to right, so they must keep the same order as stand: 70 belongs to
    // second place, 90 to first and 55 to third.
    const int places[3] = {2, 1, 3};
    const double pedestals[3] = {70, 90, 55};
    std::array<PodiumSlotBox, 3> out;
    double total = 2 * kPodiumGap;
    for (int i = 0; i < 3; ++i) total += stand[i] ? kPodiumSlotWidth : kPodiumEmptyWidth;
    double x = (width - total) / 2;
    for (int i = 0; i < 3; ++i) {
        const double w = stand[i] ? kPodiumSlotWidth : kPodiumEmptyWidth;
        out[i].box = QRectF(x, 0, w, kPodiumHeight);
        out[i].row = stand[i];
        out[i].place = places[i];
        // An empty position still gets its box and place number; the missing row is what tells the
        // painter to skip it.
        out[i].pedestalHeight = stand[i] ? pedestals[i] : 0;
        x += w + kPodiumGap;
    }
    return out;
}

namespace {

// Changes the painter's font and pen and leaves them changed. The size and weight are set anew on
// each call, so one text's style doesn't leak into the next; the family stays the painter's own.
void drawText(QPainter& p, const QRectF& box, const QString& text, int px, bool bold, QColor colour,
              Qt::Alignment align = Qt::AlignCenter) {
    QFont f = p.font();
    f.setPixelSize(px);
    f.setBold(bold);
    p.setFont(f);
    p.setPen(colour);
    // Measured with the font set just above, so a long nickname is cut with an ellipsis at the
    // size it is really drawn in.
    const QString shown = QFontMetricsF(f).elidedText(text, Qt::ElideRight, box.width());
    p.drawText(box, int(align | Qt::TextSingleLine), shown);
}

void drawAvatar(QPainter& p, QPointF centre, double size) {
    const qreal dpr = p.device()->devicePixelRatioF();
    // The picture is requested in device pixels, rounded to the nearest, so that it stays sharp on
    // scaled screens: 38 at a ratio of 1.25 is 47.5, which gives 48. The target rectangle below
    // remains in logical units.
    QImage image = CompletionAvatar::picture(int(size * dpr + 0.5));
    image.setDevicePixelRatio(dpr);
    p.drawImage(QRectF(centre.x() - size / 2, centre.y() - size / 2, size, size), image);
}

}  // namespace

PodiumView::PodiumView(QList<MultiplayerScore> sorted, QWidget* parent) : QWidget(parent), sorted_(std::move(sorted)) {
    setObjectName(QStringLiteral("Podium"));
    setFixedHeight(int(kPodiumHeight));
    // Room for three filled slots, 304 in all, so podiumLayout gets no negative start while this
    // minimum holds.
    setMinimumWidth(int(kPodiumSlotWidth * 3 + kPodiumGap * 2));
}

QSize PodiumView::sizeHint() const { return {int(kPodiumSlotWidth * 3 + kPodiumGap * 2), int(kPodiumHeight)}; }

void PodiumView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Indexed directly by place, 1 to 3; entry 0 is a filler.
    const QString medals[4] = {QString(), QStringLiteral("🥇"), QStringLiteral("🥈"), QStringLiteral("🥉")};
    for (const PodiumSlotBox& slot : podiumLayout(width(), int(sorted_.size()))) {
        // This tests whether a row is present, not its value, so row index 0 is drawn like the
        // others.
        if (!slot.row) continue;
        const MultiplayerScore& row = sorted_.at(*slot.row);
        const QColor colour = placeColour(slot.place);
        const QRectF b = slot.box;
        const double bottom = b.bottom();
        const QRectF pedestal(b.left(), bottom - slot.pedestalHeight, b.width(), slot.pedestalHeight);
        QLinearGradient fill(pedestal.topLeft(), pedestal.bottomLeft());
        QColor top = colour, low = colour;
        top.setAlphaF(0.7);
        low.setAlphaF(0.05);
        fill.setColorAt(0, top);
        fill.setColorAt(1, low);
        QPainterPath shape;
        const double r = 8;
        // The outline runs clockwise from the bottom left, with the two top corners rounded by 8
        // and the bottom ones left square.
        shape.moveTo(pedestal.bottomLeft());
        shape.lineTo(pedestal.left(), pedestal.top() + r);
        shape.quadTo(pedestal.topLeft(), QPointF(pedestal.left() + r, pedestal.top()));
        shape.lineTo(pedestal.right() - r, pedestal.top());
        shape.quadTo(pedestal.topRight(), QPointF(pedestal.right(), pedestal.top() + r));
        shape.lineTo(pedestal.bottomRight());
        shape.closeSubpath();
        p.setPen(QPen(colour, 1.5));
        p.setBrush(fill);
        p.drawPath(shape);
        drawText(p, pedestal, QString::number(slot.place), 30, true, colour);

        // From here y climbs from the pedestal's top, and each item is placed above the last. For
        // first place the pedestal starts at 224 - 90 = 134, the score takes 110 to 130, the name
        // 92 to 110, the avatar 40 to 88 and the medal 10 to 38. Larger items or a taller pedestal
        // must still fit in that last 10.
        double y = pedestal.top() - 4;
        drawText(p, QRectF(b.left(), y - 20, b.width(), 20), QString::number(row.score), 15, true, colour);
        y -= 20;
        drawText(p, QRectF(b.left(), y - 18, b.width(), 18), row.nickname, 13, false, Qt::white);
        y -= 22;
        const double avatar = slot.place == 1 ? 48 : 38;
        drawAvatar(p, QPointF(b.center().x(), y - avatar / 2), avatar);
        y -= avatar + 2;
        drawText(p, QRectF(b.left(), y - 28, b.width(), 28), medals[slot.place], 22, false, Qt::white);
    }
}

ScoreboardView::ScoreboardView(QList<MultiplayerScore> sorted, Header header, QWidget* parent)
    : QWidget(parent), sorted_(std::move(sorted)), header_(std::move(header)) {
    setObjectName(QStringLiteral("Scoreboard"));
    setMinimumHeight(kRowHeight * int(1 + sorted_.size()));
}

QSize ScoreboardView::sizeHint() const { return {480, kRowHeight * int(1 + sorted_.size())}; }
QSize ScoreboardView::minimumSizeHint() const { return {300, kRowHeight * int(1 + sorted_.size())}; }

void ScoreboardView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = width();
    // Columns: rank, avatar, name, score, hits, combo.
    const double rankW = 36, avatarW = 34, numW = qMin(80.0, w * 0.16);
    // The name column takes what the others leave. At a width of 480 the number columns are 76.8
    // each and the name gets 171.6; from 500 upwards the numbers stay at 80 and the name alone
    // grows. The 8 covers the 4 of padding at each end.
    const double nameW = w - rankW - avatarW - 3 * numW - 8;
    const QColor dim(0xB0, 0xBE, 0xC5), amber(0xFF, 0xC1, 0x07);
    auto columns = [&](double y) {
        struct C {
            QRectF rank, avatar, name, score, hits, combo;
        } c;
        double x = 4;
        c.rank = QRectF(x, y, rankW, kRowHeight);
        x += rankW;
        c.avatar = QRectF(x, y, avatarW, kRowHeight);
        x += avatarW;
        c.name = QRectF(x, y, nameW, kRowHeight);
        x += nameW;
        c.score = QRectF(x, y, numW, kRowHeight);
        x += numW;
        c.hits = QRectF(x, y, numW, kRowHeight);
        x += numW;
        c.combo = QRectF(x, y, numW - 4, kRowHeight);
        return c;
    };
    const auto h = columns(0);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter, left = Qt::AlignLeft | Qt::AlignVCenter;
    drawText(p, h.rank, header_.rank, 13, true, dim);
    drawText(p, h.name, header_.player, 13, true, dim, left);
    drawText(p, h.score, header_.score, 13, true, dim, right);
    drawText(p, h.hits, header_.hits, 13, true, dim, right);
    drawText(p, h.combo, header_.combo, 13, true, dim, right);
    for (int i = 0; i < sorted_.size(); ++i) {
        const MultiplayerScore& row = sorted_.at(i);
        const double y = kRowHeight * (i + 1);
        const auto c = columns(y);
        const bool top = i < 3;
        // The band is painted before the texts so that it lies behind them. It is 4 shorter than
        // the row, which leaves a gap between neighbouring bands.
        if (top) {
            QColor bg = amber;
            bg.setAlphaF(0.08);
            p.setPen(Qt::NoPen);
            p.setBrush(bg);
            p.drawRoundedRect(QRectF(0, y + 2, w, kRowHeight - 4), 8, 8);
        }
        // The rank is simply the position in the list, so rows with equal scores still get
        // different numbers.
        drawText(p, c.rank, QString::number(i + 1), 14, top, top ? amber : dim);
        drawAvatar(p, c.avatar.center(), 26);
        drawText(p, c.name.adjusted(4, 0, 0, 0), row.nickname, 14, false, Qt::white, left);
        drawText(p, c.score, QString::number(row.score), 14, true, top ? amber : QColor(Qt::white), right);
        drawText(p, c.hits, QString::number(row.hits), 14, false, Qt::white, right);
        drawText(p, c.combo, QStringLiteral("×") + QString::number(row.combo), 14, false, Qt::white, right);
    }
}

}  // namespace quillon

#include "moc_podium_view.cpp"
