/*
 * Paints the map from cached images and repaints only what a tick visibly changes. ensureLayers
 * draws the still layers when the size, theme or compact state changes or invalidate has dropped
 * the cache, and paintEvent copies pieces of them rectangle by rectangle. advance compares old and
 * new animation values through the same rounding helpers that paintArea draws with, so the marked
 * places and the painted ones agree. islandParts gives both the pills and labels that islandImage
 * draws and the areas that islandAt tests for a tap, which then runs one of the home's callbacks.
 */
#include "app/custom_code/widgets/world_map_home/world_map_view.h"

#include "app/loomwork/shared_blur/shared_blur.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/widgets/avatar_character_view/avatar_character_widget.h"
#include "app/custom_code/widgets/world_map_home/world_map_home.h"
#include "app/loomwork/controls/material_icons.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quillon {

using namespace world_map;

namespace {

// An empty size is raised to 1 x 1 because a QPainter cannot begin on a null image. The fill is
// needed too: a new QImage starts with uninitialised pixels.
QImage transparentImage(QSize size) {
    QImage img(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// A glyph drawn once at its size and colour, in a box a little larger than the glyph.
QImage glyphImage(const QString& glyph, int size, const QColor& colour, double opacity) {
    // The side is rounded up so the box never falls short of 1.6 times the size: 14 gives 22.4, so
    // 23.
    const int side = int(std::ceil(size * 1.6));
    QImage img = transparentImage(QSize(side, side));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setOpacity(opacity);
    p.setFont(worldMapFont(size));
    p.setPen(colour);
    p.drawText(QRectF(0, 0, side, side), Qt::AlignCenter, glyph);
    return img;
}

// Room on each side of an island's image for the label's shadow, which lies 1 right and 1 down,
// and for soft edges. islandImage shifts its drawing by this much and paintArea takes it off
// again, so both must use the same value.
constexpr int kTextShadowPad = 2;

}  // namespace

WorldMapView::WorldMapView(WorldMapHome* home) : QWidget(home), home_(home) {
    setObjectName(QStringLiteral("worldMap"));
    // Everything under the map, the window's background included, is painted here.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without a progress service avatar_ stays null, which rebuild and placeChildren test for. The
    // 1 x 1 size only stands until placeChildren fits the avatar to its island. As a child widget
    // it is painted over the map and deleted with the view.
    if (GameProgressService* progress = home_->env_.progress) {
        avatar_ = new AvatarCharacterWidget(progress->avatarConfig(), QSize(1, 1), false, home_->env_.avatarImages, this);
        avatar_->setObjectName(QStringLiteral("worldMapAvatar"));
        // Taps go to the island beneath.
        avatar_->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

WorldMapView::~WorldMapView() = default;

// Worked out from the current size on each call, so it cannot lag behind a resize as the cached
// images can.
IslandGeometry WorldMapView::islandGeometry(int index) const {
    return world_map::islandGeometry(index, QSizeF(size()), home_->isCompact());
}

QList<QPointF> WorldMapView::trailAnchors() const {
    const auto anchors = islandAnchors(home_->isCompact(), isMapLandscape());
    return QList<QPointF>(anchors.begin(), anchors.end());
}

void WorldMapView::tapIsland(int index) {
    if (index < 0 || index >= kIslandCount) return;
    const WorldMapActions& a = home_->actions_;
    const std::function<void()>* action = nullptr;
    switch (islands()[size_t(index)].action) {
    case IslandAction::cards: action = &a.onOpenCards; break;
    case IslandAction::writePad: action = &a.onOpenWritePad; break;
    case IslandAction::books: action = &a.onOpenBooks; break;
    case IslandAction::gameHub: action = &a.onOpenGameHub; break;
    case IslandAction::myWorld: action = &a.onOpenMyWorld; break;
    }
    // The callbacks are optional: an empty std::function would throw if called, so an unset one
    // makes the tap do nothing.
    if (action && *action) (*action)();
}

int WorldMapView::islandAt(QPointF point) const {
    // The island drawn last lies on top.
    for (int i = kIslandCount - 1; i >= 0; --i)
        if (islandParts(i).contains(point)) return i;
    return -1;
}

namespace {

// islandParts measures with these two fonts and islandImage draws with them. They must stay
// shared, or the text would no longer fit the width measured for it.
QFont pillFont(bool compact) { return worldMapFont(compact ? 12 : 14, QFont::Bold); }
QFont labelFont(bool compact) { return worldMapFont(compact ? 10 : 11, QFont::DemiBold); }

}  // namespace

WorldMapView::IslandParts WorldMapView::islandParts(int index) const {
    // An index out of range is moved to the nearest island, so the array access below stays in
    // bounds.
    index = std::clamp(index, 0, kIslandCount - 1);
    const IslandData& d = islands()[size_t(index)];
    const bool compact = home_->isCompact();
    const IslandGeometry g = islandGeometry(index);
    const QFontMetricsF pm(pillFont(compact));
    const QFontMetricsF lm(labelFont(compact));
    const double pillH = compact ? 22 : 26;
    const double labelH = compact ? 14 : 16;
    // The 20 is 10 of padding at each end, which islandImage takes off again when it draws the
    // name. A name 40 wide gives a pill of 60, unless the text column is narrower; then the name
    // is elided.
    const double pw = std::min(g.text.width(), pm.horizontalAdvance(d.labelZh) + 20);
    // Sideways the label starts 2 in from the column's left edge, so it has 2 less to fill.
    const double lw = std::min(g.text.width() - (g.sideways ? 2 : 0), std::ceil(lm.horizontalAdvance(d.label)));
    IslandParts parts;
    parts.picture = g.picture;
    if (g.sideways) {
        // Pill, gap of 4 and label are centred as one block. Compact, that is 22 + 4 + 14 = 40, so
        // the pill starts 20 above the column's centre and the label 26 below the pill's top.
        const double top = g.text.center().y() - (pillH + 4 + labelH) / 2;
        parts.pill = QRectF(g.text.left(), top, pw, pillH);
        parts.label = QRectF(g.text.left() + 2, top + pillH + 4, lw, labelH);
    } else {
        parts.pill = QRectF(g.text.center().x() - pw / 2, g.text.top() + 4, pw, pillH);
        parts.label = QRectF(g.text.center().x() - lw / 2, parts.pill.bottom() + 2, lw, labelH);
    }
    return parts;
}

void WorldMapView::setClassroomAction(QWidget* action) {
    classroom_ = action;
    if (!action) return;
    // setParent hides the widget, hence the show after it. As a child it is deleted with the view;
    // if it goes earlier, the QPointer turns null and placeChildren skips it.
    action->setParent(this);
    action->show();
    placeChildren();
}

// A square about the box's centre: its shorter side plus the spread at both ends, then the blur's
// margin all round. ensureLayers blurs a shape of the same d, so a change to d here must be made
// there too.
QRectF WorldMapView::glowRect(int index) const {
    const QRectF box = islandGeometry(index).box;
    const double d = std::min(box.width(), box.height()) + 2 * kGlowSpread;
    const double m = shadowMargin(kGlowBlur);
    return QRectF(box.center().x() - d / 2 - m, box.center().y() - d / 2 - m, d + 2 * m, d + 2 * m);
}

namespace {

// What the slow drifts show: whole pixels for what floats, and steps of a
// glow or a twinkle's strength the eye cannot tell apart. Each changes a few
// times a second, and only a change is painted.
QPoint shownCloud(int i, QSizeF map, double f) { return cloudRect(i, map, f).topLeft().toPoint(); }
QPoint shownSeaItem(int i, QSizeF map, double f) { return seaItemPoint(i, map, f).toPoint(); }
// Rounds to multiples of 16: 100 / 16 is 6.25, so 96 is shown. Values below 8 become 0, which
// paintArea does not draw at all.
int shownSparkleAlpha(int i, double g) { return qRound(sparkleAlpha(i, g) / 16.0) * 16; }
// Steps of 16 counted from 20: a strength of 75 is 55 above it, or 3.44 steps, so 20 + 48 = 68 is
// shown.
int shownGlowAlpha(int i, double g) { return 20 + qRound((islandGlowAlpha(i, g) - 20) / 16.0) * 16; }

}  // namespace

// Gives the places for one pair of values, whether or not anything changed there, while advance
// marks only the difference between two pairs.
QRegion WorldMapView::animatedRegion(double f, double g) const {
    QRegion r;
    const QSizeF map(size());
    for (int i = 0; i < kCloudCount; ++i)
        if (!clouds_[size_t(i)].isNull()) r += QRect(shownCloud(i, map, f), clouds_[size_t(i)].size());
    for (int i = 0; i < kSeaItemCount; ++i) r += QRect(shownSeaItem(i, map, f), seaItems_[size_t(i)].size());
    // A NaN g leaves out the sparkles and glows, which do not move but change in strength, and
    // keeps just the drifting clouds and sea items.
    if (!std::isnan(g)) {
        for (int i = 0; i < kSparkleCount; ++i)
            r += QRect(sparklePoint(i, map).toPoint(), sparkles_[size_t(i % 3)].size()).adjusted(-1, -1, 1, 1);
        for (int i = 0; i < kIslandCount; ++i) r += glowRect(i).toAlignedRect();
    }
    return r;
}

// f0 and g0 should be the values the screen last showed: the old places to wipe are worked out
// from them, not from f_ and g_.
void WorldMapView::advance(double f0, double g0, double f, double g) {
    // Comes first because the sizes of the cached images give the rectangles to mark.
    ensureLayers();
    const QSizeF map(size());
    QRegion dirty;
    for (int i = 0; i < kCloudCount; ++i) {
        if (clouds_[size_t(i)].isNull()) continue;
        const QPoint from = shownCloud(i, map, f0);
        const QPoint to = shownCloud(i, map, f);
        // A drift within the same rounded pixel, such as 10.1 to 10.4, costs no repaint.
        if (from == to) continue;
        // The old place is marked as well as the new one, or the cloud would leave a copy of
        // itself behind.
        dirty += QRect(from, clouds_[size_t(i)].size());
        dirty += QRect(to, clouds_[size_t(i)].size());
    }
    for (int i = 0; i < kSeaItemCount; ++i) {
        const QPoint from = shownSeaItem(i, map, f0);
        const QPoint to = shownSeaItem(i, map, f);
        if (from == to) continue;
        const QSize s = seaItems_[size_t(i)].size();
        dirty += QRect(from, s);
        dirty += QRect(to, s);
    }
    for (int i = 0; i < kSparkleCount; ++i)
        if (shownSparkleAlpha(i, g) != shownSparkleAlpha(i, g0))
            dirty += QRect(sparklePoint(i, map).toPoint(), sparkles_[size_t(i % 3)].size()).adjusted(-1, -1, 1, 1);
    // toAlignedRect rounds outwards, so the marked area covers the toRect rectangle at which
    // paintArea draws the glow.
    for (int i = 0; i < kIslandCount; ++i)
        if (shownGlowAlpha(i, g) != shownGlowAlpha(i, g0)) dirty += glowRect(i).toAlignedRect();
    // Kept even when nothing was marked. The painting that update asks for comes later and reads
    // these members, so they must hold the new values by then.
    f_ = f;
    g_ = g;
    // Parts that drift outside the map are cut off here, so a cloud wholly beyond the edge asks
    // for no repaint.
    lastDirty_ = dirty & rect();
    if (!lastDirty_.isEmpty()) update(lastDirty_);
}

void WorldMapView::rebuild(double f) {
    world_map::GoldenTrailPainter next(trailAnchors(), home_->isDark(), f);
    // The painter is replaced on each build, but its layer is redrawn only if the new one would
    // look different. The flag is raised and not lowered here; ensureLayers lowers it after
    // drawing, so several builds before one paint lose no change.
    if (!trail_ || next.shouldRepaint(*trail_)) trailDirty_ = true;
    trail_ = std::move(next);
    if (avatar_ && home_->env_.progress) avatar_->setConfig(home_->env_.progress->avatarConfig());
    if (trailDirty_) update();
}

void WorldMapView::invalidate() {
    // Only the flag drops here. The next paint or advance does the drawing, so several calls in a
    // row cost one redraw.
    layersValid_ = false;
    update();
}

void WorldMapView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layersValid_ = false;
    // The trail's anchors follow the layout: a new map build.
    rebuild(f_);
    placeChildren();
}

// Runs after a resize, after a new classroom action and after each full layer build, since a
// change of compact state can move the islands without any resize.
void WorldMapView::placeChildren() {
    if (classroom_) {
        QSize s = classroom_->sizeHint();
        // A plain widget without a layout has an invalid size hint, which would give a negative
        // size; it is placed as 0 x 0 instead.
        if (!s.isValid()) s = QSize(0, 0);
        classroom_->setGeometry(width() - 8 - s.width(), 8, s.width(), s.height());
        classroom_->raise();
    }
    if (avatar_) {
        const QRectF pic = islandGeometry(kMyWorldIsland).picture;
        // The avatar takes 66% of the picture's width and 78% of its height, cut to whole pixels:
        // 90 x 90 gives 59 x 70, centred on the picture.
        const QSize s(int(pic.width() * 0.66), int(pic.height() * 0.78));
        avatar_->setAvatarSize(s.expandedTo(QSize(1, 1)));
        avatar_->move(int(pic.center().x() - s.width() / 2.0), int(pic.center().y() - s.height() / 2.0));
        avatar_->show();
    }
}

// Draws one island apart from its glow and avatar. The result also depends on theme-independent
// text fonts chosen by compact state, which is why ensureLayers redraws it when that changes.
QImage WorldMapView::islandImage(int index, const IslandGeometry& g) {
    const IslandData& d = islands()[size_t(index)];
    const bool compact = home_->isCompact();
    QImage img = transparentImage(g.box.size().toSize() + QSize(2 * kTextShadowPad, 2 * kTextShadowPad));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Lets the rest of the method draw in map coordinates: the box's top left corner lands at (2,
    // 2) of the image.
    p.translate(kTextShadowPad - g.box.left(), kTextShadowPad - g.box.top());
    const QRectF pic = g.picture;
    // Cleared first, so an island whose picture has since become available stops counting as a
    // fallback. The avatar's island stays false, as it asks for no picture.
    fallback_[size_t(index)] = false;
    if (!d.showsAvatar) {
        const QImage picture = home_->picture(d.imagePath, pic.size().toSize());
        if (!picture.isNull()) {
            // The picture keeps its proportions and is centred in the box: 200 x 100 in a box of
            // 80 x 80 is drawn 80 x 40.
            const QSizeF fitted = QSizeF(picture.size()).scaled(pic.size(), Qt::KeepAspectRatio);
            p.drawImage(QRectF(pic.center().x() - fitted.width() / 2, pic.center().y() - fitted.height() / 2,
                               fitted.width(), fitted.height()),
                        picture);
        } else {
            fallback_[size_t(index)] = true;
            p.setPen(QPen(Qt::white, 2));
            p.setBrush(d.color);
            // Drawn 1 in on each side because half of the 2-wide outline lies outside the
            // ellipse's path and would pass the picture's edge.
            p.drawEllipse(pic.adjusted(1, 1, -1, -1));
            MaterialIcons::icon(QStringLiteral("landscape"), Qt::white, 40)
                .paint(p, QRectF(pic.center().x() - 20, pic.center().y() - 20, 40, 40));
        }
    }
    // The pill with the Chinese name, and the English name under or beside it.
    const IslandParts parts = islandParts(index);
    const QFontMetricsF pm(pillFont(compact));
    const QFontMetricsF lm(labelFont(compact));
    const QRectF pill = parts.pill;
    const double pillH = pill.height();
    // The label's box spans the text column; the text sits in it as before.
    const QRectF label = g.sideways ? QRectF(g.text.left() + 2, parts.label.top(), g.text.width() - 2, parts.label.height())
                                    : QRectF(g.text.left(), parts.label.top(), g.text.width(), parts.label.height());
    const Qt::Alignment labelAlign =
        g.sideways ? (Qt::AlignLeft | Qt::AlignVCenter) : (Qt::AlignHCenter | Qt::AlignVCenter);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    // The shadow goes first, 1.5 lower, so that only its lower rim shows under the pill.
    p.drawRoundedRect(pill.translated(0, 1.5), pillH / 2, pillH / 2);
    p.setBrush(d.accentColor);
    p.drawRoundedRect(pill, pillH / 2, pillH / 2);
    p.setFont(pillFont(compact));
    p.setPen(Qt::white);
    p.drawText(pill.adjusted(10, 0, -10, 0), Qt::AlignCenter,
               pm.elidedText(d.labelZh, Qt::ElideRight, std::max(0.0, pill.width() - 20)));
    p.setFont(labelFont(compact));
    // Elided once and drawn twice, so the dark copy beneath matches the white text letter for
    // letter.
    const QString english = lm.elidedText(d.label, Qt::ElideRight, label.width());
    p.setPen(QColor(0, 0, 0, 150));
    p.drawText(label.translated(1, 1), labelAlign, english);
    p.setPen(Qt::white);
    p.drawText(label, labelAlign, english);
    return img;
}

void WorldMapView::ensureLayers() {
    const bool dark = home_->isDark();
    const bool compact = home_->isCompact();
    // The compass is tested before the other layers because layersValid_ and layerSize_ are
    // brought up to date further down, and this test still needs their old values.
    if (!compassPainter_ || compassPainter_->shouldRepaint(CompassPainter(dark)) || !layersValid_ ||
        size() != layerSize_) {
        compassPainter_ = CompassPainter(dark);
        compass_ = transparentImage(QSize(40, 40));
        QPainter p(&compass_);
        p.setOpacity(dark ? 0.3 : 0.5);
        compassPainter_->paint(p, QSizeF(40, 40));
        ++counts_.compass;
    }
    // Layout and theme still hold, so only the trail may need redrawing, after a rebuild that
    // changed it. Everything below this block is the full build.
    if (layersValid_ && size() == layerSize_ && dark == layerDark_ && compact == layerCompact_) {
        if (trailDirty_ && trail_) {
            overlay_ = transparentImage(size());
            QPainter p(&overlay_);
            trail_->paint(p, QSizeF(size()));
            ++counts_.trail;
            trailDirty_ = false;
        }
        return;
    }
    layerSize_ = size();
    layerDark_ = dark;
    layerCompact_ = compact;
    layersValid_ = true;
    const QSizeF map(size());

    // The waves and the rainbow lie in one layer: neither ever repaints on its own.
    waves_ = transparentImage(size());
    {
        QPainter p(&waves_);
        WaveTexturePainter(dark).paint(p, map);
        ++counts_.waves;
    }
    // The rainbow's box is 0.7 of the map wide and a quarter high; its arcs
    // reach past the box's top, as far as the map shows them.
    rainbow_ = transparentImage(size());
    {
        QPainter p(&rainbow_);
        p.setOpacity(dark ? 0.2 : 0.4);
        // The left inset centres the box, as 0.15 + 0.7 + 0.15 = 1, and the box starts a twentieth
        // of the height above the map.
        p.translate(map.width() * 0.15, -0.05 * map.height());
        RainbowPainter().paint(p, QSizeF(map.width() * 0.7, map.height() * 0.25));
        ++counts_.rainbow;
    }
    // rebuild normally makes the trail; this covers layers being needed before any rebuild has
    // run.
    if (!trail_) trail_ = GoldenTrailPainter(trailAnchors(), dark, f_);
    overlay_ = transparentImage(size());
    {
        QPainter p(&overlay_);
        trail_->paint(p, map);
        ++counts_.trail;
        trailDirty_ = false;
    }
    static constexpr double cloudWidths[kCloudCount] = {120, 100, 130, 90, 110};
    for (int i = 0; i < kCloudCount; ++i) {
        // Each cloud's box is 0.6 as high as it is wide, so the first is 120 x 72 whatever the
        // map's size.
        const QSize s(int(cloudWidths[i]), int(cloudWidths[i] * 0.6));
        const QImage picture = home_->picture(cloudPicture(i), s);
        if (picture.isNull()) {
            // A null image stands for a cloud that is not shown: advance, animatedRegion and
            // paintArea each skip it.
            clouds_[size_t(i)] = QImage();
            continue;
        }
        QImage img = transparentImage(s);
        QPainter p(&img);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The theme's strength goes into the image itself, so paintArea can copy the cloud at full
        // opacity. A change of theme therefore needs a full build.
        p.setOpacity(dark ? 0.3 : 0.85);
        const QSizeF fitted = QSizeF(picture.size()).scaled(QSizeF(s), Qt::KeepAspectRatio);
        p.drawImage(QRectF((s.width() - fitted.width()) / 2, (s.height() - fitted.height()) / 2, fitted.width(),
                           fitted.height()),
                    picture);
        // Ended before the assignment, since a QImage that is still being painted on is copied in
        // full instead of shared.
        p.end();
        clouds_[size_t(i)] = img;
    }
    // Three images serve all the sparkles: sparkle i uses image i % 3, both when marked and when
    // painted.
    for (int k = 0; k < 3; ++k)
        sparkles_[size_t(k)] = glyphImage(QStringLiteral("✦"), sparkleSize(k), QColor(0xFFFFD54Fu), 1.0);
    for (int i = 0; i < kSeaItemCount; ++i)
        seaItems_[size_t(i)] = glyphImage(seaItemGlyph(i), seaItemSize(i), Qt::black, dark ? 0.4 : 0.7);
    for (int i = 0; i < kIslandCount; ++i) {
        const IslandGeometry g = islandGeometry(i);
        islands_[size_t(i)] = islandImage(i, g);
        const double d = std::min(g.box.width(), g.box.height()) + 2 * kGlowSpread;
        // The blurred image may be made at a lower resolution: it is scaled to
        // its box once here, so a repaint copies it instead of scaling it.
        const QImage glow = blurredRoundedRect(QSizeF(d, d), d / 2, kGlowBlur, islands()[size_t(i)].accentColor);
        // The size must be that of the rectangle paintArea draws at, since the glow is copied
        // there unscaled.
        const QSize box = glowRect(i).toRect().size().expandedTo(QSize(1, 1));
        glows_[size_t(i)] = (glow.size() == box ? glow : glow.scaled(box, Qt::IgnoreAspectRatio, Qt::SmoothTransformation))
                                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    ++counts_.islands;
    placeChildren();
}

void WorldMapView::paintEvent(QPaintEvent* event) {
    ensureLayers();
    QPainter p(this);
    // One rectangle of the region at a time, each layer from its piece under
    // it: under a clip of one rectangle the raster engine blends a piece
    // straight onto the screen, where a clip of many rectangles sends every
    // scanline through span filling, which it shares out to Qt's pooled
    // threads, waking them for a few pixels each.
    for (const QRect& r : event->region()) {
        p.setClipRect(r);
        paintArea(p, r);
    }
}

// The drawing order is the stacking order, back to front. The caller must have clipped p to r:
// images that only touch r are drawn whole, and without the clip their translucent pixels would be
// blended again over neighbouring areas.
void WorldMapView::paintArea(QPainter& p, const QRect& r) {
    const QSizeF map(size());
    const auto under = [&r](QPoint at, QSize s) { return QRect(at, s).intersects(r); };
    // The home's layer is in the home's coordinates, so r is shifted by this widget's position in
    // it. It has to come first and cover r, because Qt erases nothing under an opaque widget.
    p.drawImage(r.topLeft(), home_->backgroundLayer(), r.translated(pos()));
    for (int i = 0; i < kCloudCount; ++i) {
        const QImage& cloud = clouds_[size_t(i)];
        const QPoint at = shownCloud(i, map, f_);
        if (!cloud.isNull() && under(at, cloud.size())) p.drawImage(at, cloud);
    }
    p.drawImage(r.topLeft(), waves_, r);
    for (int i = 0; i < kSparkleCount; ++i) {
        const int alpha = shownSparkleAlpha(i, g_);
        const QImage& sparkle = sparkles_[size_t(i % 3)];
        const QPoint at = sparklePoint(i, map).toPoint();
        if (alpha <= 0 || !under(at, sparkle.size())) continue;
        p.setOpacity(alpha / 255.0);
        p.drawImage(at, sparkle);
    }
    // The sea items carry their own opacity in their images, so the last sparkle's must not carry
    // over.
    p.setOpacity(1);
    for (int i = 0; i < kSeaItemCount; ++i) {
        const QPoint at = shownSeaItem(i, map, f_);
        if (under(at, seaItems_[size_t(i)].size())) p.drawImage(at, seaItems_[size_t(i)]);
    }
    p.drawImage(r.topLeft(), rainbow_, r);
    p.drawImage(r.topLeft(), overlay_, r);
    for (int i = 0; i < kIslandCount; ++i) {
        const QPoint glow = glowRect(i).toRect().topLeft();
        if (under(glow, glows_[size_t(i)].size())) {
            p.setOpacity(shownGlowAlpha(i, g_) / 255.0);
            p.drawImage(glow, glows_[size_t(i)]);
            p.setOpacity(1);
        }
        // Takes off the padding that islandImage added, so the box's corner in the image falls on
        // the box's corner in the map.
        const QPointF at = islandGeometry(i).box.topLeft() - QPointF(kTextShadowPad, kTextShadowPad);
        if (QRectF(at, QSizeF(islands_[size_t(i)].size())).intersects(QRectF(r))) p.drawImage(at, islands_[size_t(i)]);
    }
    const QPoint compass(8, height() - 8 - 40);
    if (under(compass, compass_.size())) p.drawImage(compass, compass_);
}

// An island acts on the press itself, not on the release. Other buttons and presses on open sea go
// to the base class, which ignores the event so that the parent can have it.
void WorldMapView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const int island = islandAt(event->position());
        if (island >= 0) {
            tapIsland(island);
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

}  // namespace quillon

#include "moc_world_map_view.cpp"
