/*
 * Measures and paints the parts of the page by hand with QPainter, in pixel sizes fixed here or
 * worked out from the widget's width. The widgets take their data in the constructor and have no
 * setters, so new data needs a new widget. Size hints and painting use the same constants or
 * helper functions, and a change to one side without the other clips or misplaces what is drawn.
 * The stage and the pills act on the release of a tap and run a callback kept from construction.
 * Badge titles go through one fitting function, so the size measured is the size drawn.
 */
#include "app/custom_code/widgets/my_world_page/my_world_views.h"

#include "app/loomwork/controls/material_icons.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace quillon {

namespace {

// Sizes are in pixels, not points, so that text keeps to the pixel boxes below whatever the
// screen's resolution. Text must be measured and painted with the same call, or elided and wrapped
// lines no longer match their room.
QFont viewFont(int px, int weight = QFont::Normal) {
    QFont f;
    f.setPixelSize(px);
    f.setWeight(QFont::Weight(weight));
    return f;
}

constexpr int kBadgeWidth = 54;
constexpr int kBadgeCircle = 44;
// Line height for titles of 9 px or less. Two lines take 24, so a badge is 44 + 3 + 24 = 71 high
// even when its title needs only one line.
constexpr int kTitleLine = 12;
// Room for a title of two lines.
constexpr int kBadgeHeight = kBadgeCircle + 3 + 2 * kTitleLine;
// Upper limit of a title's room. Without it a row of few badges on a wide page would stretch its
// titles far beyond their circles.
constexpr double kTitleRoomLimit = 110;
constexpr int kRowGap = 6;
constexpr int kGridCircle = 22;
constexpr int kGridGap = 4;

}  // namespace

SkyPanel::SkyPanel(QColor from, QColor to, QWidget* parent) : QWidget(parent), from_(from), to_(to) {}

// The curves use the rectangle's own bottom corners as control points and start and end 28 px away
// from them. The top corners stay square. Both gradient stops may hold the same colour, which
// gives a plain ground.
void SkyPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    const double radius = 28;
    QPainterPath path;
    path.moveTo(r.topLeft());
    path.lineTo(r.topRight());
    path.lineTo(r.right(), r.bottom() - radius);
    path.quadTo(r.bottomRight(), QPointF(r.right() - radius, r.bottom()));
    path.lineTo(r.left() + radius, r.bottom());
    path.quadTo(r.bottomLeft(), QPointF(r.left(), r.bottom() - radius));
    path.closeSubpath();
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, from_);
    g.setColorAt(1, to_);
    p.fillPath(path, g);
}

// The avatar is a child of the stage, which owns it through Qt's parent link. A side of 100 gives
// an avatar of 100 × 120.
AvatarStage::AvatarStage(const AvatarConfig& config, int side, int height, bool stars, AccessoryImageSource* images,
                         std::function<void()> onTap, QWidget* parent)
    : QWidget(parent),
      avatar_(new AvatarCharacterWidget(config, QSize(side, int(std::round(side * 1.2))), false, images, this)),
      side_(side),
      stars_(stars),
      onTap_(std::move(onTap)) {
    setObjectName(QStringLiteral("avatarStage"));
    avatar_->setObjectName(QStringLiteral("stageAvatar"));
    setFixedHeight(height);
    // Leaves the podium 4 px free on both sides: a side of 100 gives 65 + 8 = 73. The avatar
    // itself may be wider than this minimum.
    setMinimumWidth(int(side * 0.65) + 8);
    if (onTap_) avatar_->setCursor(Qt::PointingHandCursor);
    // Lets presses and releases fall through to the stage, whose release handler decides what
    // counts as a tap. Without it the avatar would be the target of the mouse events.
    avatar_->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Painting, the avatar's position and the tap test share this rectangle. For a side of 100 on a
// stage of 240 × 200 it is 65 wide at x = 87, with its top at y = 188.
QRect AvatarStage::podiumRect() const {
    const int w = int(std::round(side_ * 0.65));
    return QRect((width() - w) / 2, height() - 12, w, 12);
}

void AvatarStage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QSize s = avatar_->avatarSize();
    // Stands the avatar on the podium's top edge: with that edge at 188, an avatar 120 high starts
    // at 68. On a stage too low for both, the top turns negative and the head is clipped, while
    // the feet stay on the podium.
    avatar_->move((width() - s.width()) / 2, podiumRect().top() - s.height());
}

void AvatarStage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    if (stars_) {
        const struct {
            int left, top, size;
        } stars[] = {{40, 30, 8}, {110, 15, 6}, {160, 40, 7}, {70, 60, 5}, {190, 55, 6}, {130, 70, 4}};
        p.setBrush(QColor::fromRgba(0xB4FFD54F));
        // The stars are scattered over the stage's middle, as on a 240-wide stage.
        const double shift = qMax(0.0, (width() - 240) / 2.0);
        // A stage 400 wide moves the stars right by 80. One narrower than 240 leaves them at their
        // listed places, so the rightmost may be cut off.
        for (const auto& s : stars) {
            const QPointF c(shift + s.left + s.size / 2.0, s.top + s.size / 2.0);
            QPainterPath star;
            // Ten points, 36° apart and starting straight up, alternate between the outer and the
            // inner radius, which makes five tips. For size 8 the radii are 4 and about 1.8.
            for (int i = 0; i < 10; ++i) {
                const double angle = -M_PI / 2 + i * M_PI / 5;
                const double radius = (i % 2 == 0) ? s.size / 2.0 : s.size / 4.5;
                const QPointF pt = c + QPointF(std::cos(angle), std::sin(angle)) * radius;
                if (i == 0)
                    star.moveTo(pt);
                else
                    star.lineTo(pt);
            }
            star.closeSubpath();
            p.drawPath(star);
        }
    }
    const QRectF podium(podiumRect());
    QLinearGradient g(podium.topLeft(), podium.topRight());
    g.setColorAt(0, QColor(0xFF, 0xD5, 0x4F));
    g.setColorAt(0.5, QColor(0xFF, 0xC1, 0x07));
    g.setColorAt(1, QColor(0xFF, 0xB3, 0x00));
    p.setBrush(g);
    p.drawRoundedRect(podium, 6, 6);
}

void AvatarStage::mouseReleaseEvent(QMouseEvent* event) {
    // The test uses the rectangle around avatar and podium together, so the gaps beside the
    // narrower of the two count as well.
    const QRect hit = avatar_->geometry().united(podiumRect());
    if (onTap_ && hit.contains(event->position().toPoint())) onTap_();
    event->accept();
}

PillButton::PillButton(QString text, Look look, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), look_(std::move(look)), onTap_(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
    // Maximum makes the hinted width an upper limit: a layout may shrink the pill down to its
    // minimum hint but does not stretch it.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

// The 32 covers 1 px of inset and 15 px of padding on both sides, exactly what painting takes off
// again. A text 60 wide at size 14 with a trailing icon needs 60 + 32 + 20 = 112. A maxWidth above
// 0 caps this, and the text is then elided.
QSize PillButton::sizeHint() const {
    const QFontMetricsF m(viewFont(look_.textSize, look_.bold ? QFont::Bold : QFont::Normal));
    double w = std::ceil(m.horizontalAdvance(text_)) + 32 + (look_.trailingIcon.isEmpty() ? 0 : look_.textSize + 6);
    if (look_.maxWidth > 0) w = qMin(w, look_.maxWidth);
    return QSize(int(w), int(std::ceil(m.height())) + 14);
}

// Lets a tight row squeeze the pill to 60 px, with the text elided, but keeps the full height.
QSize PillButton::minimumSizeHint() const { return QSize(60, sizeHint().height()); }

void PillButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The stroke is 1.5 wide and reaches 0.75 beyond the outline, so an inset of 1 keeps it inside
    // the widget.
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setBrush(look_.fill);
    p.setPen(look_.border.alpha() > 0 ? QPen(look_.border, 1.5) : Qt::NoPen);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    const QFont f = viewFont(look_.textSize, look_.bold ? QFont::Bold : QFont::Normal);
    p.setFont(f);
    p.setPen(look_.text);
    // Must stay equal to the icon's share in sizeHint(), or a text that should just fit is elided.
    const double icon = look_.trailingIcon.isEmpty() ? 0 : look_.textSize + 6;
    const QRectF textBox = r.adjusted(15, 0, -15 - icon, 0);
    p.drawText(textBox, Qt::AlignCenter | Qt::TextSingleLine,
               QFontMetricsF(f).elidedText(text_, Qt::ElideRight, textBox.width()));
    if (icon > 0) {
        const LWIcon i = MaterialIcons::icon(look_.trailingIcon, look_.text, look_.textSize);
        // An icon that comes without a painter function is left out, but its room stays reserved.
        if (i.painter)
            i.painter(p, QRectF(r.right() - 12 - look_.textSize, r.center().y() - look_.textSize / 2.0, look_.textSize,
                                look_.textSize),
                      look_.text);
    }
}

void PillButton::mouseReleaseEvent(QMouseEvent* event) {
    // A finger that slides off the pill before it is lifted runs nothing.
    if (onTap_ && rect().contains(event->position().toPoint())) onTap_();
    event->accept();
}

BadgeRowsView::BadgeRowsView(QList<QList<Badge>> rows, bool dark, bool chinese, QWidget* parent)
    : QWidget(parent), rows_(std::move(rows)), dark_(dark), chinese_(chinese) {
    setObjectName(QStringLiteral("achievementBadges"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The last 6 is 3 px above the first row and 3 below the last. Three rows give 3 × 71 + 2 × 6 + 6
// = 231. With no rows, qMax keeps the gap count from going negative.
QSize BadgeRowsView::sizeHint() const {
    const int n = int(rows_.size());
    return QSize(6 * kBadgeWidth, n * kBadgeHeight + qMax(0, n - 1) * kRowGap + 6);
}

// A width of 0 lets the page be narrower than six badges, and painting then divides whatever width
// there is. The height may not shrink.
QSize BadgeRowsView::minimumSizeHint() const { return QSize(0, sizeHint().height()); }

// Tries 9, 8 and 7 px in turn and takes the first size at which the text fits on one line or wraps
// onto two. In a room of 54, words 20, 20 and 30 wide with spaces of 3 give a first line of 43 and
// a second of 30, since 43 + 3 + 30 is too wide. A text without spaces is a single word and cannot
// wrap, so it shrinks and is finally cut. An empty text fits at once as one empty line.
BadgeTitle badgeTitleFit(const QString& text, double width) {
    const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    BadgeTitle fit;
    for (int px = 9; px >= 7; --px) {
        const QFontMetricsF m(viewFont(px, QFont::DemiBold));
        fit.pixelSize = px;
        if (m.horizontalAdvance(text) <= width) {
            fit.lines = {text};
            fit.whole = true;
            return fit;
        }
        // Greedy at the spaces: as many words on the first line as it holds.
        QStringList lines;
        QString line;
        bool wordTooWide = false;
        for (const QString& w : words) {
            // Checked apart from the wrapping, because the first word of a line is taken there
            // without being measured against the room.
            if (m.horizontalAdvance(w) > width) wordTooWide = true;
            const QString next = line.isEmpty() ? w : line + u' ' + w;
            if (line.isEmpty() || m.horizontalAdvance(next) <= width) {
                line = next;
            } else {
                lines << line;
                line = w;
            }
        }
        if (!line.isEmpty()) lines << line;
        // A third line rejects the size as surely as a word that is too wide, because a badge has
        // height for two.
        if (!wordTooWide && lines.size() <= 2) {
            fit.lines = lines;
            fit.whole = true;
            return fit;
        }
    }
    // Nothing fits: two lines at the smallest size, the second cut.
    const QFontMetricsF m(viewFont(fit.pixelSize, QFont::DemiBold));
    // Only the first word goes on the first line and the rest is joined on the second.
    // elidedText() returns a text that fits unchanged, so a line is cut only where it must be.
    // value(0) gives an empty string when there are no words.
    const QString first = m.elidedText(words.value(0), Qt::ElideRight, width);
    fit.lines = {first};
    if (words.size() > 1) fit.lines << m.elidedText(words.mid(1).join(u' '), Qt::ElideRight, width);
    fit.whole = false;
    return fit;
}

// Keeps 6 px between neighbouring titles, within the limits. At a width of 360, six badges have
// slots of 60 and titles of 54, and four have 90 and 84. Two would have 174 and are held to 110.
// An unknown or empty row gets 54. std::clamp needs the lower limit to stay at or below the upper
// one.
double BadgeRowsView::titleWidth(int row) const {
    const int n = row >= 0 && row < rows_.size() ? int(rows_[row].size()) : 0;
    const double slot = n > 0 ? double(width()) / n : kBadgeWidth;
    return std::clamp(slot - 6, double(kBadgeWidth), kTitleRoomLimit);
}

// Both indices must be valid, as at() does not tolerate others. The title is fitted again on every
// call, so it follows the current width.
BadgeTitle BadgeRowsView::titleOf(int row, int i) const {
    const Badge& b = rows_.at(row).at(i);
    return badgeTitleFit(chinese_ ? b.def.titleZh : b.def.title, titleWidth(row));
}

void BadgeRowsView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (int r = 0; r < rows_.size(); ++r) {
        const QList<Badge>& row = rows_[r];
        const int n = int(row.size());
        // Spread evenly: equal space around each badge.
        const double slot = n > 0 ? double(width()) / n : 0;
        // Rows are 71 + 6 = 77 apart: the first starts at 3, the second at 80.
        const double top = 3 + r * (kBadgeHeight + kRowGap);
        const double room = titleWidth(r);
        for (int i = 0; i < n; ++i) {
            const Badge& b = row[i];
            // The middle of the badge's slot: four badges on 360 px have their centres at 45, 135,
            // 225 and 315.
            const double cx = slot * (i + 0.5);
            const QRectF circle(cx - kBadgeCircle / 2.0, top, kBadgeCircle, kBadgeCircle);
            p.setPen(Qt::NoPen);
            if (b.earned) {
                p.setBrush(QColor(0xFF, 0xA7, 0x26, 60));
                // A faint halo, 2 px wider on both sides and 4 lower. It is drawn before the disc,
                // which covers all but its rim.
                p.drawEllipse(circle.adjusted(-2, 0, 2, 4));
                QLinearGradient g(circle.topLeft(), circle.bottomRight());
                g.setColorAt(0, QColor(0xFF, 0xD5, 0x4F));
                g.setColorAt(1, QColor(0xFF, 0xA7, 0x26));
                p.setBrush(g);
            } else {
                QLinearGradient g(circle.topLeft(), circle.bottomRight());
                g.setColorAt(0, dark_ ? QColor(0x3A, 0x3A, 0x4A) : QColor(0xD0, 0xD0, 0xD0));
                g.setColorAt(1, dark_ ? QColor(0x2A, 0x2A, 0x38) : QColor(0xB0, 0xB0, 0xB0));
                p.setBrush(g);
            }
            p.drawEllipse(circle);
            // Fades the emoji alone. Opacity is painter state, so it must return to 1 before the
            // title and the next badge are drawn.
            p.setOpacity(b.earned ? 1.0 : 0.35);
            p.setFont(viewFont(22));
            p.setPen(Qt::black);
            p.drawText(circle, Qt::AlignCenter, b.def.emoji);
            p.setOpacity(1.0);
            p.setPen(b.earned ? (dark_ ? QColor(255, 255, 255, 0xB3) : QColor(0, 0, 0, 0x8A))
                              : (dark_ ? QColor(255, 255, 255, 0x3D) : QColor(0, 0, 0, 0x42)));
            const BadgeTitle title = titleOf(r, i);
            p.setFont(viewFont(title.pixelSize, QFont::DemiBold));
            for (int k = 0; k < title.lines.size(); ++k) {
                // The box is as wide as the room the title was fitted to and centred under the
                // circle. Lines start 3 and 15 px below it.
                const QRectF line(cx - room / 2, circle.bottom() + 3 + k * kTitleLine, room, kTitleLine);
                p.drawText(line, Qt::AlignCenter | Qt::TextSingleLine, title.lines[k]);
            }
        }
    }
}

BadgeGridView::BadgeGridView(QList<Badge> badges, bool dark, QWidget* parent)
    : QWidget(parent), badges_(std::move(badges)), dark_(dark) {
    setObjectName(QStringLiteral("achievementGrid"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Qt layouts look at this policy flag before they ask for heightForWidth(), so the override
    // alone is not enough.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// The last circle of a row needs no gap after it, so one gap is added to the width before
// dividing. At 300 px, 304 / 26 gives 11 per row; 20 badges then take 2 rows, 2 × 22 + 4 = 48
// high. No badges give height 0.
int BadgeGridView::heightForWidth(int width) const {
    const int perRow = qMax(1, (width + kGridGap) / (kGridCircle + kGridGap));
    const int rows = (int(badges_.size()) + perRow - 1) / perRow;
    return rows * kGridCircle + qMax(0, rows - 1) * kGridGap;
}

QSize BadgeGridView::sizeHint() const { return QSize(300, heightForWidth(300)); }

void BadgeGridView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Same sum as in heightForWidth(). qMax keeps it at 1 in a very narrow widget, where the
    // division below would otherwise be by zero.
    const int perRow = qMax(1, (width() + kGridGap) / (kGridCircle + kGridGap));
    p.setFont(viewFont(12));
    for (int i = 0; i < badges_.size(); ++i) {
        const QRectF c((i % perRow) * (kGridCircle + kGridGap), (i / perRow) * (kGridCircle + kGridGap), kGridCircle,
                       kGridCircle);
        const bool earned = badges_[i].earned;
        p.setPen(Qt::NoPen);
        p.setBrush(earned ? QColor(0xFF, 0xD5, 0x4F) : (dark_ ? QColor(0x3A, 0x3A, 0x4A) : QColor(0xD0, 0xD0, 0xD0)));
        p.drawEllipse(c);
        p.setOpacity(earned ? 1.0 : 0.4);
        p.setPen(Qt::black);
        p.drawText(c, Qt::AlignCenter, badges_[i].def.emoji);
        p.setOpacity(1.0);
    }
}

RewardsGrid::RewardsGrid(QList<RewardCardData> cards, bool dark, bool compact, QWidget* parent)
    : QWidget(parent), cards_(std::move(cards)), dark_(dark), compact_(compact) {
    setObjectName(QStringLiteral("rewardsGrid"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// At 360 px a normal cell is (360 - 20) / 3 = 113.3 square, and a compact one 114.7 × 79.1. At 600
// px the cell is held to 168 and the block of 524 starts at x = 38. A last row with fewer than
// three cards stays at the left of the block.
QRectF RewardsGrid::cell(int index, int width) const {
    const double gap = compact_ ? 8 : 10;
    const double w = std::min((width - 2 * gap) / 3.0, kMaxCardWidth);
    const double h = compact_ ? w / 1.45 : w;
    const double left = std::max(0.0, (width - (3 * w + 2 * gap)) / 2);
    return QRectF(left + (index % 3) * (w + gap), (index / 3) * (h + gap), w, h);
}

// Takes the bottom of the last card's cell. Six normal cards at 360 px end at 236.7, which gives
// 237 + 1 = 238. The empty case returns first, as there is no last index to ask for.
int RewardsGrid::heightForWidth(int width) const {
    if (cards_.isEmpty()) return 0;
    return int(std::ceil(cell(int(cards_.size()) - 1, width).bottom())) + 1;
}

QSize RewardsGrid::sizeHint() const { return QSize(360, heightForWidth(360)); }

void RewardsGrid::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < cards_.size(); ++i) {
        const RewardCardData& c = cards_[i];
        const QRectF r = cell(i, width()).adjusted(1, 1, -1, -1);
        QColor frame = c.accent;
        frame.setAlpha(110);
        p.setPen(QPen(frame, 1.5));
        p.setBrush(dark_ ? QColor(0x1A, 0x1A, 0x2E) : Qt::white);
        p.drawRoundedRect(r, 14, 14);
        // Scales the texts with the card's shorter side and then holds them within readable
        // limits. A 113.3 px cell has 111.3 inside its inset, so the emoji is 28, the value 22 and
        // the label 13.
        const double unit = qMin(r.height(), r.width()) / 100.0;
        const int emoji = qBound(12, int(26 * unit), 30);
        const int value = qBound(12, int(20 * unit), 22);
        const int label = qBound(9, int(12 * unit), 13);
        // Sums the three line heights so that the block can be centred. For 28, 22 and 13 it is
        // 36.4 + 28.6 + 18.2 = 83.2. The factors must match those of the text boxes below.
        const double total = emoji * 1.3 + value * 1.3 + label * 1.4;
        double y = r.center().y() - total / 2;
        p.setFont(viewFont(emoji));
        p.setPen(Qt::black);
        p.drawText(QRectF(r.left(), y, r.width(), emoji * 1.3), Qt::AlignCenter, c.emoji);
        y += emoji * 1.3;
        const QFont vf = viewFont(value, QFont::Bold);
        p.setFont(vf);
        p.setPen(dark_ ? Qt::white : QColor(0, 0, 0, 222));
        p.drawText(QRectF(r.left() + 4, y, r.width() - 8, value * 1.3), Qt::AlignCenter | Qt::TextSingleLine,
                   QFontMetricsF(vf).elidedText(c.value, Qt::ElideRight, r.width() - 8));
        y += value * 1.3;
        const QFont lf = viewFont(label);
        p.setFont(lf);
        p.setPen(dark_ ? QColor(255, 255, 255, 150) : QColor(0, 0, 0, 138));
        p.drawText(QRectF(r.left() + 4, y, r.width() - 8, label * 1.4), Qt::AlignCenter | Qt::TextSingleLine,
                   QFontMetricsF(lf).elidedText(c.label, Qt::ElideRight, r.width() - 8));
    }
}

}  // namespace quillon
