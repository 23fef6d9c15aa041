// The space shooter's tuning panel, "Adjusting Mode": its header with the
// switch and the arrow, the note and status line, the ship and gameplay
// sections with their sliders, the difficulty presets and the line that
// says a change waits for a restart.

#include "app/custom_code/games/frame/game_painting.h"
#include "app/custom_code/games/space_shooter/space_shooter_control.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace quillon {

namespace {

constexpr double kHeader = 40, kSectionHeader = 28, kLine = 16, kTrack = 24, kKnob = 18, kPresetRow = 30;

// The first string is the key that is compared with rules_.difficulty() and handed to
// choosePreset; the pair holds the English and Chinese captions. Changing a caption is harmless,
// changing a key is not.
constexpr std::array<std::pair<const char*, std::pair<const char16_t*, const char16_t*>>, 4> kPresets{
    {{"very_easy", {u"Very Easy", u"超简单"}},
     {"easy", {u"Easy", u"简单"}},
     {"medium", {u"Medium", u"中等"}},
     {"hard", {u"Hard", u"困难"}}}};

// Replaces the colour's alpha instead of multiplying it, so a colour that is already translucent
// loses its old opacity.
QColor tinted(QColor c, double opacity) {
    c.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return c;
}

// Measures how tall the text gets once wrapped. Text and font must be the ones paintTuning draws
// with, or the line is cut off or leaves a gap; the strings are written out in both places and
// have to change together.
double wrappedHeight(const QString& text, const QFont& font, double width) {
    // The width is kept at 1 or more for a very narrow panel, 10000 is just ample height to wrap
    // into, and rounding up keeps a fraction of a pixel from clipping the last line.
    return std::ceil(
        QFontMetricsF(font).boundingRect(QRectF(0, 0, std::max(1.0, width), 10000), Qt::TextWordWrap, text).height());
}

// Touch and other non-mouse pointers count as down on every event; a mouse counts only while its
// primary button is held.
bool isPrimaryDown(const ArcadePointer& e) { return e.kind != PointerKind::mouse || e.primaryHeld; }

}  // namespace

QString SpaceShooterControl::tuningStatusLine() const {
    return QStringLiteral("X: ") + QString::number(rules_.tuningValue(TuningSlider::shipCenterX), 'f', 2) +
           QStringLiteral("  Y: ") + QString::number(rules_.tuningValue(TuningSlider::shipCenterY), 'f', 2) +
           QStringLiteral("  Offset: ") + QString::number(rules_.tuningValue(TuningSlider::shipVisualAngleOffsetDeg), 'f', 1) +
           QStringLiteral("°  •  ") + text(u"Difficulty", u"难度") + QStringLiteral(": ") + rules_.difficulty();
}

// Stacks the panel from top to bottom with y as the cursor. Parts that are hidden in the current
// state keep their default empty rectangle, and painting and hit-testing read an empty rectangle
// as "not there".
SpaceShooterControl::TuningLayout SpaceShooterControl::tuningLayout(double left, double top, double width) const {
    TuningLayout t;
    // Leaves 8 on each side. A panel narrower than 16 gets an inner width of 0, which makes the
    // slider tracks empty and so drops them.
    const double inner = std::max(0.0, width - 16);
    const double x = left + 8;
    t.header = QRectF(left, top, width, kHeader);
    t.toggle = QRectF(left + width - 8 - 54, top + (kHeader - 30) / 2, 54, 30);
    // The arrow exists only in adjust mode; without it the title may run up to the switch.
    if (rules_.adjustMode()) t.arrow = QRectF(t.toggle.left() - 6 - 28, top + (kHeader - 28) / 2, 28, 28);
    double y = top + kHeader;
    if (rules_.adjustMode()) {
        const QFont small = gameFont(11, false);
        const double noteH = wrappedHeight(
            text(u"No fail mode. Drag to adjust aim, tap playfield to test shot. Targets run normally.",
                 u"无失败模式。拖动调角度，点击场景测试发射。目标正常运行。"),
            small, inner);
        t.note = QRectF(x, y, inner, noteH);
        y += noteH + 4;
        // The status text changes with the ship values and the difficulty, so its wrapped height,
        // and with it everything below, can shift between two layouts.
        const double statusH = wrappedHeight(tuningStatusLine(), gameFont(11, true), inner);
        t.status = QRectF(x, y, inner, statusH);
        y += statusH + 6;
        if (!adjustPanelExpanded_) {
            const double h = wrappedHeight(text(u"Panel collapsed. Tap arrow to expand detailed tuning.",
                                                u"面板已收起。点击箭头展开详细参数。"),
                                           small, inner);
            t.collapsed = QRectF(x, y, inner, h);
            y += h + 4;
        } else {
            // Adds one slider row and moves y on by 16 + 2 + 24 + 6 = 48, so the three ship
            // sliders take 144. The index is the row's position in tuningSliders(), shared by
            // sliderLines and sliderTracks.
            auto slider = [&](size_t i) {
                t.sliderLines[i] = QRectF(x, y, inner, kLine);
                t.sliderTracks[i] = QRectF(x, y + kLine + 2, inner, kTrack);
                y += kLine + 2 + kTrack + 6;
            };
            t.shipHeader = QRectF(x, y, inner, kSectionHeader);
            y += kSectionHeader + 4;
            if (shipTuningExpanded_)
                for (size_t i = 0; i < size_t(kShipSliders); ++i) slider(i);
            t.gameplayHeader = QRectF(x, y, inner, kSectionHeader);
            y += kSectionHeader + 4;
            if (gameplayTuningExpanded_) {
                t.presetLabel = QRectF(x, y, inner, kLine);
                y += kLine + 2;
                // Four buttons with three gaps of 4: an inner width of 304 gives (304 - 12) / 4 =
                // 73 each, starting at x + 0, 77, 154 and 231.
                const double w = (inner - 3 * 4) / 4;
                for (size_t i = 0; i < 4; ++i) t.presets[i] = QRectF(x + double(i) * (w + 4), y, w, kPresetRow);
                y += kPresetRow + 6;
                // Starts at kShipSliders because the gameplay rows follow the ship rows in the
                // table.
                for (size_t i = kShipSliders; i < size_t(kShipSliders + kGameplaySliders); ++i) slider(i);
            }
            // Placed last, so its appearance after the first change does not push down the slider
            // being dragged.
            if (rules_.tuningDirty()) {
                const double h = wrappedHeight(text(u"Changes pending. Use floating restart button.",
                                                    u"参数已修改，请用悬浮重启按钮生效。"),
                                               small, inner);
                t.pending = QRectF(x, y, inner, h);
                y += h + 4;
            }
        }
    }
    // With adjust mode off only the header is left, and the panel is 40 + 4 = 44 high.
    t.panel = QRectF(left, top, width, y - top + 4);
    return t;
}

void SpaceShooterControl::paintSlider(QPainter& p, const QRectF& track, const TuningSliderSpec& spec,
                                      const QColor& colour) {
    const double f = tuningSliderShare(spec, rules_.tuningValue(spec.id));
    const double radius = track.height() / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 30));
    p.drawRoundedRect(track, radius, radius);
    if (f > 0) {
        p.setBrush(tinted(colour, 0.85));
        // The fill is never narrower than the track is high, so its rounded ends keep their shape
        // at small values.
        p.drawRoundedRect(QRectF(track.left(), track.top(), std::max(track.height(), track.width() * f), track.height()),
                          radius, radius);
    }
    // The knob travels the track width less its own 18, so it stays inside at both ends: on a
    // track of 200 its left edge runs from 0 to 182.
    const double knobLeft = track.left() + (track.width() - kKnob) * f;
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(knobLeft, track.center().y() - kKnob / 2, kKnob, kKnob));
}

// Draws from the rectangles in t and takes values and fold states from the control, so t must come
// from a tuningLayout made for the same state.
void SpaceShooterControl::paintTuning(QPainter& p, const TuningLayout& t) {
    const ShooterPalette pal = shooterPalette(rules_.theme());
    const bool on = rules_.adjustMode();
    p.setPen(QPen(tinted(pal.accent, 0.35), 1));
    p.setBrush(QColor(8, 12, 36, 190));
    p.drawRoundedRect(t.panel.adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    // Header: icon, title, arrow, switch.
    p.setPen(pal.accent);
    p.setFont(gameFont(16, false));
    p.drawText(QRectF(t.header.left() + 8, t.header.top(), 22, kHeader), Qt::AlignCenter, QStringLiteral("⚙"));
    const double titleRight = (t.arrow.isEmpty() ? t.toggle.left() : t.arrow.left()) - 6;
    p.setPen(Qt::white);
    p.setFont(gameFont(13, true));
    drawFittedText(p, QRectF(t.header.left() + 34, t.header.top(), std::max(0.0, titleRight - t.header.left() - 34), kHeader),
                   text(u"Adjusting Mode", u"校准模式"), Qt::AlignLeft | Qt::AlignVCenter);
    if (!t.arrow.isEmpty()) {
        const QPointF c = t.arrow.center();
        p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        // y grows downwards, so d = 1 puts the middle point lowest and the arrow points down to
        // expand; -1 flips it upwards to collapse.
        const double d = adjustPanelExpanded_ ? -1 : 1;
        p.drawPolyline(QPolygonF({c + QPointF(-6, -3 * d), c + QPointF(0, 3 * d), c + QPointF(6, -3 * d)}));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(on ? pal.accent : QColor(255, 255, 255, 60));
    p.drawRoundedRect(t.toggle, 15, 15);
    p.setBrush(Qt::white);
    // The 22 wide knob keeps 4 from either end of the 54 wide switch: its left edge is at 4 when
    // off and at 28 when on.
    const double knobX = on ? t.toggle.right() - 4 - 22 : t.toggle.left() + 4;
    p.drawEllipse(QRectF(knobX, t.toggle.center().y() - 11, 22, 22));
    if (!on) return;

    const QFont small = gameFont(11, false);
    p.setFont(small);
    p.setPen(QColor(255, 255, 255, 200));
    p.drawText(t.note, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
               text(u"No fail mode. Drag to adjust aim, tap playfield to test shot. Targets run normally.",
                    u"无失败模式。拖动调角度，点击场景测试发射。目标正常运行。"));
    p.setFont(gameFont(11, true));
    p.setPen(pal.accent);
    p.drawText(t.status, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, tuningStatusLine());
    p.setFont(small);
    // A collapsed line and the sections exclude each other in the layout, so nothing below is left
    // to draw.
    if (!t.collapsed.isEmpty()) {
        p.setPen(QColor(255, 255, 255, 170));
        p.drawText(t.collapsed, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                   text(u"Panel collapsed. Tap arrow to expand detailed tuning.", u"面板已收起。点击箭头展开详细参数。"));
        return;
    }
    auto sectionHeader = [&](const QRectF& r, bool open, const QString& title, const QColor& colour) {
        if (r.isEmpty()) return;
        p.setPen(Qt::NoPen);
        p.setBrush(tinted(colour, 0.18));
        p.drawRoundedRect(r, 8, 8);
        p.setPen(Qt::white);
        p.setFont(gameFont(12, true));
        drawFittedText(p, r.adjusted(8, 0, -28, 0), title, Qt::AlignLeft | Qt::AlignVCenter);
        p.drawText(QRectF(r.right() - 26, r.top(), 20, r.height()), Qt::AlignCenter,
                   open ? QStringLiteral("−") : QStringLiteral("+"));
    };
    sectionHeader(t.shipHeader, shipTuningExpanded_, text(u"Ship / Aim Tuning", u"飞船/瞄准校准"), pal.accent);
    sectionHeader(t.gameplayHeader, gameplayTuningExpanded_, text(u"Difficulty / Gameplay Tuning", u"难度/玩法参数"),
                  pal.correct);
    const auto& specs = tuningSliders();
    for (size_t i = 0; i < specs.size(); ++i) {
        if (t.sliderTracks[i].isEmpty()) continue;
        // paintSlider leaves the painter with Qt::NoPen, so the text pen has to be set again for
        // every row.
        p.setPen(QColor(255, 255, 255, 220));
        p.setFont(small);
        drawFittedText(p, t.sliderLines[i], tuningSliderLine(specs[i], rules_.tuningValue(specs[i].id)),
                       Qt::AlignLeft | Qt::AlignVCenter);
        paintSlider(p, t.sliderTracks[i], specs[i], specs[i].gameplay ? pal.correct : pal.accent);
    }
    if (!t.presetLabel.isEmpty()) {
        p.setPen(QColor(255, 255, 255, 200));
        p.setFont(small);
        drawFittedText(p, t.presetLabel, text(u"Difficulty preset", u"难度预设"), Qt::AlignLeft | Qt::AlignVCenter);
        const bool zh = chinese();
        for (size_t i = 0; i < kPresets.size(); ++i) {
            // Compares by key, not caption, so the choice shows in both languages; a difficulty
            // outside the four keys highlights no button.
            const bool chosen = rules_.difficulty() == QLatin1String(kPresets[i].first);
            const QRectF& r = t.presets[i];
            p.setPen(QPen(chosen ? pal.wrong : QColor(255, 255, 255, 70), chosen ? 1.6 : 1));
            p.setBrush(chosen ? tinted(pal.wrong, 0.45) : QColor(255, 255, 255, 16));
            p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
            p.setPen(Qt::white);
            p.setFont(gameFont(10, true));
            drawFittedText(p, r.adjusted(3, 0, -3, 0),
                           QString::fromUtf16(zh ? kPresets[i].second.second : kPresets[i].second.first));
        }
    }
    if (!t.pending.isEmpty()) {
        p.setPen(pal.wrong.lighter(130));
        p.setFont(gameFont(11, true));
        p.drawText(t.pending, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                   text(u"Changes pending. Use floating restart button.", u"参数已修改，请用悬浮重启按钮生效。"));
    }
}

// Returns true when the press hit a control and was used up. The switch and arrow come first,
// since the switch must work with adjust mode off.
bool SpaceShooterControl::tuningPointerDown(const ArcadePointer& e, const TuningLayout& t) {
    const QPointF at = e.position;
    // The switch and arrow stand 6 apart but each grows by 4, so their areas overlap by 2; there
    // the switch wins by being tested first.
    if (t.toggle.adjusted(-4, -4, 4, 4).contains(at)) {
        toggleAdjustMode(!rules_.adjustMode());
        return true;
    }
    // The empty check is needed: growing a default rectangle by 4 would make an 8 by 8 target
    // around the origin.
    if (!t.arrow.isEmpty() && t.arrow.adjusted(-4, -4, 4, 4).contains(at)) {
        setAdjustPanelExpanded(!adjustPanelExpanded_);
        return true;
    }
    if (!rules_.adjustMode()) return false;
    if (t.shipHeader.contains(at)) {
        setShipTuningExpanded(!shipTuningExpanded_);
        return true;
    }
    if (t.gameplayHeader.contains(at)) {
        setGameplayTuningExpanded(!gameplayTuningExpanded_);
        return true;
    }
    // Folded or hidden presets have empty rectangles, which contain no point, so no fold check is
    // needed here.
    for (size_t i = 0; i < kPresets.size(); ++i)
        if (t.presets[i].contains(at)) {
            choosePreset(QString::fromLatin1(kPresets[i].first));
            return true;
        }
    const auto& specs = tuningSliders();
    for (size_t i = 0; i < specs.size(); ++i) {
        const QRectF& track = t.sliderTracks[i];
        // The press area grows by 4 above and below only. Tracks are 24 apart, so neighbouring
        // areas do not meet.
        if (track.isEmpty() || !track.adjusted(0, -4, 0, 4).contains(at)) continue;
        // Any press sets the value; only a primary press drags it on.
        sliderPointer_ = e.id;
        slider_ = specs[i].id;
        setTuningValue(slider_, tuningSliderValue(specs[i], at.x() - track.left(), track.width(),
                                                  rules_.tuningValue(slider_)));
        return true;
    }
    return false;
}

// Carries on the drag that tuningPointerDown began, finding the track again through slider_. It
// does not compare e.id with sliderPointer_, so the caller has to pass the pointer that pressed
// the slider.
void SpaceShooterControl::tuningPointerMove(const ArcadePointer& e) {
    if (!isPrimaryDown(e)) return;
    const auto& specs = tuningSliders();
    const TuningLayout& t = layout().tuning;
    for (size_t i = 0; i < specs.size(); ++i) {
        if (specs[i].id != slider_) continue;
        const QRectF& track = t.sliderTracks[i];
        // The track is empty if its section was folded or the mode switched off during the drag;
        // the value then stays as it is.
        if (track.isEmpty()) return;
        // Only x counts, so the pointer may stray above or below the track, and beyond its ends
        // the value stops at min or max.
        setTuningValue(slider_, tuningSliderValue(specs[i], e.position.x() - track.left(), track.width(),
                                                  rules_.tuningValue(slider_)));
        return;
    }
}

}  // namespace quillon
