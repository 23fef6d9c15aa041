/*
 * Paints the world map home's top bar, brand title and daily challenge card by hand with QPainter,
 * and turns left presses on the settings corner or on the card into callbacks. No positions are
 * stored: each paint or hit test works them out again from the widget's size, the compact flag and
 * the current values, so a setter only has to store its value and ask for a repaint. In the top
 * bar the streak pill is measured first and the XP pill takes the width left over. The card draws
 * one of two layouts, picked by its shape, from the same texts and progress.
 */
#include "app/custom_code/widgets/world_map_home/world_map_bars.h"

#include "app/custom_code/widgets/world_map_home/world_map_layout.h"
#include "app/loomwork/controls/emoji_pictures.h"
#include "app/loomwork/controls/material_icons.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/theme/loomwork_theme.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <stdexcept>

namespace quillon {

namespace {

double textWidth(const QFont& font, const QString& text) { return QFontMetricsF(font).horizontalAdvance(text); }

// fromRgba keeps the alpha byte, which makes the pills see-through: about 55% black on dark, 90%
// white on light. The plain QColor(0x...) constructor used for the other colours ignores alpha and
// would make them solid.
QColor pillColour(bool dark) { return QColor::fromRgba(dark ? 0x8C000000u : 0xE6FFFFFFu); }
QColor cardColour(bool dark) { return dark ? QColor(0xFF1E1E2Eu) : QColor(Qt::white); }
QColor strongText(bool dark) { return dark ? QColor(Qt::white) : QColor(0x21, 0x21, 0x21); }
QColor softText(bool dark) { return dark ? QColor(255, 255, 255, 170) : QColor(0x75, 0x75, 0x75); }

// The orange square of the daily cards with its emoji.
void paintBadge(QPainter& p, const QRectF& box, const QString& emoji) {
    QLinearGradient g(box.topLeft(), box.bottomRight());
    g.setColorAt(0, QColor(0xFFFF9800u));
    g.setColorAt(1, QColor(0xFFFF5722u));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(box, box.width() * 0.25, box.width() * 0.25);
    EmojiPictures::drawCentred(p, box, emoji, std::max(1, int(box.height() * 0.5)), Qt::white);
}

// `value` is a share from 0 to 1 and is not clamped here, so callers must keep it in range. At
// zero only the empty track is drawn.
void paintBar(QPainter& p, const QRectF& track, double value, const QColor& fill, bool dark) {
    const double r = track.height() / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(dark ? QColor(255, 255, 255, 40) : QColor(0, 0, 0, 30));
    p.drawRoundedRect(track, r, r);
    if (value <= 0) return;
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(track.topLeft(), QSizeF(track.width() * value, track.height())), r, r);
}

}  // namespace

// Sizes are pixels with the fraction cut off. The floor of 1 is there because Qt refuses a pixel
// size of zero or less.
QFont worldMapFont(double size, int weight) {
    QFont f;
    f.setPixelSize(std::max(1, int(size)));
    f.setWeight(QFont::Weight(weight));
    return f;
}

// Starts from the current localization and replaces it with the one found for the widget. If that
// lookup throws std::logic_error, the current one stays in use, so painting still gets its text.
QString worldMapText(const QWidget* at, const char16_t* en, const char16_t* zh) {
    LWLocalizations loc = LWLocalizations::current();
    try {
        loc = LWLocalizations::of(at);
    } catch (const std::logic_error&) {
    }
    return loc.getVariableText(QString::fromUtf16(en), QString::fromUtf16(zh));
}

// ---- the top bar ----

WorldMapTopBar::WorldMapTopBar(std::function<void()> onOpenSettings, QWidget* parent)
    : QWidget(parent), onOpenSettings_(std::move(onOpenSettings)) {
    setObjectName(QStringLiteral("worldMapTopBar"));
}

void WorldMapTopBar::setValues(const WorldMapValues& values) {
    if (values == values_) return;
    values_ = values;
    update();
}

void WorldMapTopBar::setCompact(bool compact) {
    if (compact == compact_) return;
    compact_ = compact;
    update();
}

// The world_map:: prefix is needed, as the unqualified name would find this method itself.
double WorldMapTopBar::xpFraction() const {
    return world_map::xpFraction(values_.xpInCurrentLevel, values_.xpForNextLevel);
}

// Laid out from the right edge, 12 in, and as wide as its contents: fire, streak text, settings
// icon and their gaps. With a fire 20 wide, a text 10 wide and the 22 icon it is
// 12+20+4+10+10+22+10 = 88, so in a bar 400 wide it starts at 300. paintEvent() repeats these
// offsets, so change both together.
QRectF WorldMapTopBar::streakPill() const {
    const QFont font = worldMapFont(compact_ ? 14 : 16, QFont::Bold);
    const double icon = compact_ ? 20 : 22;
    const double w = 12 + textWidth(font, QStringLiteral("🔥")) + 4 + textWidth(font, streakText()) + 10 + icon + 10;
    return QRectF(width() - 12 - w, kMargin, w, pillHeight());
}

// Takes what the streak pill leaves, less a gap of 10 and a margin of 12: a streak pill starting
// at 300 gives a width of 278. A longer streak text therefore shortens the XP pill, down to zero
// in a very narrow bar.
QRectF WorldMapTopBar::xpPill() const {
    const QRectF streak = streakPill();
    return QRectF(12, kMargin, std::max(0.0, streak.left() - 10 - 12), pillHeight());
}

// Larger than the drawn icon, to be easier to hit: it begins 6 left of the icon and runs to the
// pill's right end at full pill height. For the 22 icon that is the last 38 pixels of the pill.
QRectF WorldMapTopBar::settingsArea() const {
    const QRectF pill = streakPill();
    const double icon = compact_ ? 20 : 22;
    return QRectF(pill.right() - 10 - icon - 6, pill.top(), icon + 16, pill.height());
}

// The bar fills the space between the XP label and the coin with its count, measured with the same
// fonts and gaps that paintEvent() uses. If those differed, the bar would run under the texts.
// Longer counts shorten it, to zero at the least.
QRectF WorldMapTopBar::xpBarTrack() const {
    const QRectF pill = xpPill();
    const QFont label = worldMapFont(compact_ ? 13 : 15, QFont::Black);
    const QFont count = worldMapFont(compact_ ? 14 : 16, QFont::Bold);
    const double left = pill.left() + 14 + textWidth(label, QStringLiteral("XP")) + 8;
    const double right = pill.right() - 14 - textWidth(count, coinsText()) - 4 - textWidth(count, QStringLiteral("🪙")) - 10;
    const double h = compact_ ? 8 : 10;
    return QRectF(left, pill.center().y() - h / 2, std::max(0.0, right - left), h);
}

void WorldMapTopBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = LoomworkTheme::isDarkAt(this);
    const double radius = pillHeight() / 2.0;
    p.setPen(Qt::NoPen);
    p.setBrush(pillColour(dark));
    const QRectF xp = xpPill();
    const QRectF streak = streakPill();
    p.drawRoundedRect(xp, radius, radius);
    p.drawRoundedRect(streak, radius, radius);

    const QFont label = worldMapFont(compact_ ? 13 : 15, QFont::Black);
    const QFont count = worldMapFont(compact_ ? 14 : 16, QFont::Bold);
    p.setFont(label);
    p.setPen(dark ? QColor(0xFF81C784u) : QColor(0xFF388E3Cu));
    p.drawText(QRectF(xp.left() + 14, xp.top(), 60, xp.height()), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("XP"));
    const QRectF track = xpBarTrack();
    // The gradient spans the whole track and not the filled part, so the darker green only shows
    // as the level nears its end.
    QLinearGradient green(track.topLeft(), track.topRight());
    green.setColorAt(0, QColor(0xFF66BB6Au));
    green.setColorAt(1, QColor(0xFF43A047u));
    p.setPen(Qt::NoPen);
    p.setBrush(dark ? QColor(255, 255, 255, 45) : QColor(0xE0, 0xE0, 0xE0));
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    if (const double f = xpFraction(); f > 0) {
        p.setBrush(green);
        p.drawRoundedRect(QRectF(track.topLeft(), QSizeF(track.width() * f, track.height())), track.height() / 2,
                          track.height() / 2);
    }
    p.setFont(count);
    p.setPen(strongText(dark));
    const double coinsW = textWidth(count, coinsText());
    // The 2 extra pixels are slack, since drawText clips to its rectangle and a rounded width
    // could cut the last character.
    p.drawText(QRectF(xp.right() - 14 - coinsW, xp.top(), coinsW + 2, xp.height()), Qt::AlignVCenter | Qt::AlignLeft,
               coinsText());
    const double coinW = textWidth(count, QStringLiteral("🪙"));
    p.drawText(QRectF(xp.right() - 14 - coinsW - 4 - coinW, xp.top(), coinW + 2, xp.height()),
               Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("🪙"));

    const double fireW = textWidth(count, QStringLiteral("🔥"));
    p.drawText(QRectF(streak.left() + 12, streak.top(), fireW + 2, streak.height()), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("🔥"));
    p.drawText(QRectF(streak.left() + 12 + fireW + 4, streak.top(), textWidth(count, streakText()) + 2, streak.height()),
               Qt::AlignVCenter | Qt::AlignLeft, streakText());
    // Size and offset must match settingsArea(), or presses would miss the visible icon.
    const double icon = compact_ ? 20 : 22;
    MaterialIcons::icon(QStringLiteral("settings"), strongText(dark), icon)
        .paint(p, QRectF(streak.right() - 10 - icon, streak.center().y() - icon / 2, icon, icon));
}

// Returning without the base call leaves the event accepted. Other presses, and presses while no
// callback is set, go to QWidget, which ignores them so that the parent can have them.
void WorldMapTopBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && settingsArea().contains(event->position()) && onOpenSettings_) {
        onOpenSettings_();
        return;
    }
    QWidget::mousePressEvent(event);
}

// ---- the brand title ----

WorldMapBrandTitle::WorldMapBrandTitle(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("worldMapBrand"));
    // Presses pass through the title to whatever lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void WorldMapBrandTitle::setCompact(bool compact) {
    if (compact == compact_) return;
    compact_ = compact;
    update();
}

void WorldMapBrandTitle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = LoomworkTheme::isDarkAt(this);
    QFont f = worldMapFont(compact_ ? 24 : 32, QFont::Black);
    f.setLetterSpacing(QFont::AbsoluteSpacing, compact_ ? 6 : 8);
    const QFontMetricsF metrics(f);
    const double w = metrics.horizontalAdvance(text());
    // addText() wants the baseline, not the top. With height 60, ascent 30 and descent 8 the
    // baseline is at 41, so the text spans 11 to 49, centred on 30.
    const QPointF origin((width() - w) / 2, (height() + metrics.ascent() - metrics.descent()) / 2);
    QPainterPath path;
    path.addText(origin, f, text());
    // The orange rim first, then the letters filled with the gradient over a soft shadow.
    p.setPen(QPen(dark ? QColor(0xFFFF6D00u) : QColor(0xFFE65100u), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    // The order matters: the shadow falls over the rim, and the gradient fill then covers the
    // inner half of the 4 pixel stroke, leaving about 2 pixels of rim outside the letters.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 45));
    p.drawPath(path.translated(1.5, 2));
    const QRectF box = path.boundingRect();
    QLinearGradient g(box.topLeft(), box.bottomRight());
    g.setColorAt(0, QColor(0xFFFFD54Fu));
    g.setColorAt(0.5, QColor(0xFFFFAB00u));
    g.setColorAt(1, QColor(0xFFFF6D00u));
    p.setBrush(g);
    p.drawPath(path);
    p.setFont(worldMapFont(compact_ ? 11 : 14));
    p.setPen(QColor(255, 193, 7, 170));
    // Both sparkles hang on the bounds of the drawn letters, so they follow the word when the size
    // changes.
    p.drawText(QRectF(box.left() - 14, box.top() - 10, 20, 20), Qt::AlignCenter, QStringLiteral("✨"));
    p.drawText(QRectF(box.right() - 4, box.bottom() - 6, 20, 20), Qt::AlignCenter, QStringLiteral("⭐"));
}

// ---- the daily challenge ----

DailyChallengeCard::DailyChallengeCard(Shape shape, std::function<void()> onOpen, QWidget* parent)
    : QWidget(parent), shape_(shape), onOpen_(std::move(onOpen)) {
    setObjectName(shape == Shape::bottomBar ? QStringLiteral("dailyChallengeBar") : QStringLiteral("dailyChallengeSide"));
    setCursor(Qt::PointingHandCursor);
}

void DailyChallengeCard::setDone(int done) {
    // Clamped before the comparison, so a 5 arriving after a 3 causes no repaint. The total of 3
    // is also written out in subtitle(), countText() and progress(), which must change with it.
    done = std::clamp(done, 0, 3);
    if (done == done_) return;
    done_ = done;
    update();
}

void DailyChallengeCard::setCompact(bool compact) {
    if (compact == compact_) return;
    compact_ = compact;
    update();
}

QString DailyChallengeCard::emoji() const { return isComplete() ? QStringLiteral("✅") : QStringLiteral("🔥"); }

QString DailyChallengeCard::title() const {
    // The side card splits its name over title() and subtitle() and keeps it when complete; there
    // the emoji, count and bar show completion.
    if (shape_ == Shape::sideCard) return worldMapText(this, u"Daily", u"每日");
    return isComplete() ? worldMapText(this, u"Challenge Complete!", u"挑战已完成！")
                        : worldMapText(this, u"Daily Challenge", u"每日挑战");
}

QString DailyChallengeCard::subtitle() const {
    if (shape_ == Shape::sideCard) return worldMapText(this, u"Challenge", u"挑战");
    if (isComplete()) return worldMapText(this, u"Come back tomorrow!", u"明天再来吧！");
    const QString n = QString::number(done_);
    // Pieced together around the number: with 2 done it gives "2 of 3 done" in English and "2/3
    // 已完成" in Chinese.
    return worldMapText(this, u" of ", u"/").prepend(n) + QStringLiteral("3") + worldMapText(this, u" done", u" 已完成");
}

QString DailyChallengeCard::countText() const { return QStringLiteral("%1/3").arg(done_); }

double DailyChallengeCard::progress() const { return std::clamp(done_ / 3.0, 0.0, 1.0); }

// Only the bottom bar depends on the available width, keeping 24 free: 400 gives 376. The side
// card has two fixed sizes, which paintSideCard()'s steps have to fit.
QSize DailyChallengeCard::cardSize(int availableWidth) const {
    if (shape_ == Shape::bottomBar) return QSize(std::max(0, availableWidth - 24), 64);
    return QSize(compact_ ? 64 : 74, compact_ ? 118 : 134);
}

void DailyChallengeCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = LoomworkTheme::isDarkAt(this);
    // The half pixel inset keeps the 1 pixel border wholly inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(dark ? QColor(255, 255, 255, 30) : QColor(0, 0, 0, 18), 1));
    p.setBrush(cardColour(dark));
    p.drawRoundedRect(r, 16, 16);
    if (shape_ == Shape::bottomBar)
        paintBottomBar(p);
    else
        paintSideCard(p);
}

void DailyChallengeCard::paintBottomBar(QPainter& p) {
    const bool dark = LoomworkTheme::isDarkAt(this);
    const QRectF badge(12, (height() - 40) / 2.0, 40, 40);
    paintBadge(p, badge, emoji());
    const QFont count = worldMapFont(13, QFont::Bold);
    const double right = width() - 14;
    const double textLeft = badge.right() + 12;
    // Reserves the 50 wide column for count and bar plus a gap of 12. In a card 376 wide the text
    // runs from 64 to 300, and longer titles are elided.
    const double textRight = right - 50 - 12;
    const QFont titleFont = worldMapFont(15, QFont::Bold);
    const QFont subFont = worldMapFont(12);
    p.setFont(titleFont);
    p.setPen(strongText(dark));
    const QRectF titleBox(textLeft, height() / 2.0 - 19, std::max(0.0, textRight - textLeft), 20);
    p.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(titleFont).elidedText(title(), Qt::ElideRight, titleBox.width()));
    p.setFont(subFont);
    p.setPen(softText(dark));
    const QRectF subBox(textLeft, height() / 2.0 + 1, titleBox.width(), 18);
    p.drawText(subBox, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(subFont).elidedText(subtitle(), Qt::ElideRight, subBox.width()));
    p.setFont(count);
    p.setPen(strongText(dark));
    p.drawText(QRectF(right - 50, height() / 2.0 - 18, 50, 18), Qt::AlignCenter, countText());
    paintBar(p, QRectF(right - 50, height() / 2.0 + 4, 50, 6), progress(), QColor(0xFF43A047u), dark);
}

void DailyChallengeCard::paintSideCard(QPainter& p) {
    const bool dark = LoomworkTheme::isDarkAt(this);
    const double side = compact_ ? 30 : 36;
    // `y` moves down row by row. At full size the rows start at 10, 52, 67, 84 and 103, so the bar
    // ends at 108 of 134; in compact it ends at 99 of 118.
    double y = 10;
    paintBadge(p, QRectF((width() - side) / 2, y, side, side), emoji());
    y += side + 6;
    const QFont small = worldMapFont(compact_ ? 10 : 11, QFont::DemiBold);
    p.setFont(small);
    // Has to follow paintBadge(), which switches the pen off. The same pen serves all three text
    // rows.
    p.setPen(strongText(dark));
    const double line = compact_ ? 14 : 15;
    p.drawText(QRectF(2, y, width() - 4, line), Qt::AlignCenter, title());
    y += line;
    p.drawText(QRectF(2, y, width() - 4, line), Qt::AlignCenter, subtitle());
    y += line + 2;
    p.setFont(worldMapFont(compact_ ? 11 : 12, QFont::Bold));
    p.drawText(QRectF(2, y, width() - 4, line), Qt::AlignCenter, countText());
    y += line + 4;
    const double barW = compact_ ? 36 : 44;
    paintBar(p, QRectF((width() - barW) / 2, y, barW, 5), progress(), QColor(0xFFFF9800u), dark);
}

// The whole card is one button and opens on press, not on release. Without a callback the press
// goes on to the parent.
void DailyChallengeCard::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && onOpen_) {
        onOpen_();
        return;
    }
    QWidget::mousePressEvent(event);
}

}  // namespace quillon

#include "moc_world_map_bars.cpp"
