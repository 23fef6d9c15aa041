// EggCatchGameControl's layouts and painting: the header, the target
// prompt, the field with its flash and combo badge, the two end overlays,
// the landscape phone's rails and the room's waiting view.

#include "app/custom_code/games/egg_catch/egg_catch_game_control.h"

#include "app/custom_code/games/frame/game_painting.h"
#include "app/custom_code/games/frame/game_text.h"
#include "app/loomwork/controls/responsive_layout.h"
#include "app/loomwork/custom_functions/text_helpers/pinyin_tone.h"
#include "app/loomwork/theme/loomwork_theme.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace quillon {

namespace {

// Turns the window's size and the rules' current state into rectangles, then paints from those
// rectangles. layoutFor decides what is on screen: a rectangle it leaves empty stands for an item
// that is not shown, and the painters test for that instead of working out the conditions again.
// paintScreen draws the slow-changing parts through paintChrome into a kept picture, chrome_, and
// repaints that picture when the string from chromeKey or the device pixel ratio changes. The
// portrait clock and the playing field go on top of it in each frame. The waiting view bypasses
// the kept picture.
constexpr double kHeader = 56;
constexpr double kPrompt = 64;
constexpr double kMargin = 12;
constexpr double kLeftRail = 122;
constexpr double kRightRail = 154;
constexpr double kGap = 8;
constexpr double kCorner = 12;

const QColor kAmber(0xFFFFB300);
const QColor kHeart(0xFFE53935);
// The four-number form carries its alpha, 200 of 255, so the field shows faintly through the combo
// badge. The one-number form used above ignores the alpha byte and gives an opaque colour.
const QColor kOrange(0xFF, 0x98, 0x00, 200);

QColor ink(bool dark) { return dark ? QColor(Qt::white) : QColor(0xFF263238); }
QColor faint(bool dark) { return dark ? QColor(255, 255, 255, 150) : QColor(0x26, 0x32, 0x38, 150); }
// Nearly clear on a dark ground (22 of 255) and nearly solid on a light one, so the result depends
// on the ground having been painted first.
QColor card(bool dark) { return dark ? QColor(255, 255, 255, 22) : QColor(255, 255, 255, 235); }

// Two mirrored curves run from the bottom tip to the notch at 28% of the height and back. Their
// control points lie outside r, but the curve itself stays inside: in a 22 wide box its left edge
// is about 2.6 from the side. The pen and brush are left changed, so a caller has to set its own
// before drawing on.
void paintHeartShape(QPainter& p, const QRectF& r, bool filled) {
    QPainterPath path;
    const double w = r.width(), h = r.height();
    path.moveTo(r.left() + w / 2, r.top() + h * 0.95);
    path.cubicTo(r.left() - w * 0.15, r.top() + h * 0.5, r.left() + w * 0.15, r.top() - h * 0.15, r.left() + w / 2,
                 r.top() + h * 0.28);
    path.cubicTo(r.left() + w * 0.85, r.top() - h * 0.15, r.right() + w * 0.15, r.top() + h * 0.5, r.left() + w / 2,
                 r.top() + h * 0.95);
    if (filled) {
        p.setPen(Qt::NoPen);
        p.setBrush(kHeart);
    } else {
        p.setPen(QPen(QColor(0x9E, 0x9E, 0x9E), 2));
        p.setBrush(Qt::NoBrush);
    }
    p.drawPath(path);
}

// The back arrow on a light or dark ground.
void paintArrow(QPainter& p, const QRectF& r, bool dark) {
    if (dark) {
        paintBackArrow(p, r);
        return;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x26, 0x32, 0x38, 30));
    p.drawEllipse(r);
    QPen pen(ink(false), 2.6);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    const QPointF c = r.center();
    // The three strokes meet at the tip, 8 left of the centre. The offsets are fixed, so the arrow
    // is 16 wide in both the 40 circle of the header and the 36 circle of the rail.
    p.drawLine(QPointF(c.x() + 8, c.y()), QPointF(c.x() - 8, c.y()));
    p.drawLine(QPointF(c.x() - 8, c.y()), QPointF(c.x() - 2, c.y() - 6));
    p.drawLine(QPointF(c.x() - 8, c.y()), QPointF(c.x() - 2, c.y() + 6));
}

}  // namespace

// Reads the state and changes nothing. Sizes taken from what is left of the window are held at 0
// or more, so a tiny window gives empty rectangles rather than negative ones.
EggCatchGameControl::Layout EggCatchGameControl::layoutFor(QSizeF size) const {
    Layout l;
    l.screen = screen();
    const double w = size.width(), h = size.height();
    // The waiting view needs no rectangles: paintWaiting places itself from the widget's centre.
    if (l.screen == Screen::waiting) return l;
    const bool ended = rules_.ended();
    // The rules may still hold a target after the game has ended. Leaving it out here removes the
    // prompt and the speaker, and in portrait the middle moves up into the freed space.
    const bool hasTarget = rules_.target().has_value() && !ended;
    l.landscapePhone = ResponsiveContextX::isLandscapePhone(this);
    if (l.landscapePhone) {
        l.leftRail = QRectF(kGap, kGap, kLeftRail, std::max(0.0, h - 2 * kGap));
        l.rightRail = QRectF(w - kGap - kRightRail, kGap, kRightRail, std::max(0.0, h - 2 * kGap));
        // The middle takes what the rails leave, with a gap on both sides. At a width of 800 the
        // left rail ends at 130 and the right one starts at 638, so the middle runs from 138 to
        // 630.
        l.middle = QRectF(l.leftRail.right() + kGap, kGap, std::max(0.0, l.rightRail.left() - kGap - l.leftRail.right() - kGap),
                          std::max(0.0, h - 2 * kGap));
        // Starts 36 below the rail's top because paintLeftRail writes the title in the first 30.
        l.back = QRectF(l.leftRail.left() + 8, l.leftRail.top() + 36, 36, 36);
        l.railCard = QRectF(l.rightRail.left(), l.rightRail.top(), kRightRail, 124);
        if (hasTarget && !rules_.target()->pinyin().isEmpty())
            l.speaker = QRectF(l.railCard.right() - 38, l.railCard.bottom() - 38, 30, 30);
        // The bar sits 138 below the card, or 10 above the rail's bottom when that is higher. At a
        // height of 360 the card ends at 132 and the bar is at 270; at 260 the rail's end decides
        // and the bar is at 242. paintRightRail derives its chip height from this position.
        l.railProgress = QRectF(l.rightRail.left() + 4, std::min(l.rightRail.bottom() - 10, l.railCard.bottom() + 2 * 60 + 18),
                                kRightRail - 8, 8);
    } else {
        l.header = QRectF(0, 0, w, kHeader);
        l.back = QRectF(kMargin, (kHeader - 40) / 2, 40, 40);
        // The header is filled from the right: clock, round, then hearts. The score gets what
        // remains before the back arrow, up to 120. At a width of 360 the hearts start at 142 and
        // the arrow ends at 52, which leaves 70 for the score after a gap of 10 on each side.
        const double right = w - kMargin;
        l.time = QRectF(right - 64, 0, 64, kHeader);
        l.round = QRectF(l.time.left() - 64, 0, 60, kHeader);
        if (watching()) {
            // No lives or score of its own: the monitoring note in their place.
            l.score = QRectF(l.back.right() + 10, (kHeader - 34) / 2,
                             std::max(0.0, std::min(200.0, l.round.left() - 10 - l.back.right() - 10)), 34);
        } else {
            l.hearts = QRectF(l.round.left() - 3 * 26, (kHeader - 22) / 2, 3 * 26, 22);
            l.score = QRectF(l.back.right() + 10, (kHeader - 34) / 2,
                             std::max(0.0, std::min(120.0, l.hearts.left() - 10 - l.back.right() - 10)), 34);
        }
        // The middle starts right under the header at 56, or at 128 when the prompt (64) and its
        // gap (8) come between.
        double top = kHeader;
        if (hasTarget) {
            l.prompt = QRectF(kMargin, kHeader, std::max(0.0, w - 2 * kMargin), kPrompt);
            if (!rules_.target()->pinyin().isEmpty())
                l.speaker = QRectF(l.prompt.right() - 48, l.prompt.center().y() - 20, 40, 40);
            top = l.prompt.bottom() + kGap;
        }
        l.middle = QRectF(kMargin, top, std::max(0.0, w - 2 * kMargin), std::max(0.0, h - kMargin - top));
    }
    if (l.screen == Screen::playing) {
        l.gameArea = l.middle;
        if (rules_.combo() >= 2) {
            // A fixed size matters here: paintField keeps the badge's picture by combo and pixel
            // ratio, not by size, so a size that varied would leave an old picture in use.
            const double bw = 132, bh = 30;
            l.comboBadge = QRectF(l.gameArea.right() - 16 - bw, l.gameArea.top() + 10, bw, bh);
        }
    }
    // Solo only. Left empty otherwise, which makes paintGameOverOverlay stop before the button and
    // also gives chromeKey a different last piece.
    if (l.screen == Screen::gameOver && !inRoom()) {
        const double bw = 180, bh = 48;
        l.tryAgain = QRectF(l.middle.center().x() - bw / 2, l.middle.center().y() + 70, bw, bh);
    }
    return l;
}

QString EggCatchGameControl::livesHearts() const {
    // A room may grant up to five lives but three hearts are shown, so both counts are clamped.
    // One life gives one red and two white hearts; five lives give three red, and 3 - 5 is held at
    // 0 white.
    const int lives = rules_.lives();
    return QStringLiteral("❤️").repeated(std::clamp(lives, 0, 3)) + QStringLiteral("🤍").repeated(std::clamp(3 - lives, 0, 3));
}

// Names the state of the kept picture; a change that is not in this string does not repaint it.
// The clock's text takes part only on a landscape phone, where it is drawn inside the picture, so
// there each new time text repaints the whole of it. The 0x1F separator keeps neighbours apart:
// without it 1 and 12 would read the same as 11 and 2.
QString EggCatchGameControl::chromeKey(const Layout& l) const {
    const std::optional<ZiDataStruct>& t = rules_.target();
    return QStringList{QString::number(width()), QString::number(height()),
                       QString::number(LoomworkTheme::isDarkAt(this)), text(u"en", u"zh"),
                       QString::number(int(l.screen)), QString::number(l.landscapePhone),
                       QString::number(shownScore()), QString::number(rules_.lives()),
                       QString::number(rules_.shownRound()), QString::number(rules_.totalRounds()),
                       QString::number(rules_.combo()), l.landscapePhone ? timeText_ : QString(),
                       t ? t->zi() : QString(),
                       t ? t->pinyin() : QString(), QString::number(l.tryAgain.isEmpty())}
        .join(QChar(0x1F));
}

void EggCatchGameControl::paintScreen(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const Layout l = layout();
    // Returns before the kept picture is touched. The spinner moves from frame to frame, so
    // keeping this view would gain nothing.
    if (l.screen == Screen::waiting) {
        const bool dark = LoomworkTheme::isDarkAt(this);
        p.fillRect(rect(), dark ? QColor(0xFF1A1A2E) : QColor(0xFFF0F8FF));
        paintWaiting(p);
        return;
    }
    // Everything but the field changes only with the game's counters: drawn
    // once per state into an opaque picture that every frame copies.
    const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const QString key = chromeKey(l);
    // While the field shows in the portrait layout only the band above it is kept; the margins are plain.
    const bool band = l.screen == Screen::playing && !l.landscapePhone;
    // In portrait play the picture ends where the field begins. In a window 640 high with a prompt
    // that is 128 rows instead of 640, both to store and to copy.
    const double chromeH = band ? l.middle.top() : height();
    // The pixel ratio is compared separately because it is not part of the key. The null test
    // covers the first paint, when no picture exists yet.
    if (key != chromeKey_ || dpr != chrome_.devicePixelRatio() || chrome_.isNull()) {
        // Rounded up so that a fractional ratio does not cut off the last row or column: 411 wide
        // at 2.625 is 1078.875, so 1079 pixels. The floor of 1 matters because an image without
        // width or height is null and cannot be painted on.
        chrome_ = QImage(QSize(std::max(1, int(std::ceil(width() * dpr))), std::max(1, int(std::ceil(chromeH * dpr)))),
                         QImage::Format_RGB32);
        // Set before the painter opens on the image, so that paintChrome can draw in the widget's
        // own coordinates at any ratio.
        chrome_.setDevicePixelRatio(dpr);
        QPainter c(&chrome_);
        c.setRenderHint(QPainter::Antialiasing);
        c.setRenderHint(QPainter::TextAntialiasing);
        paintChrome(c, l);
        chromeKey_ = key;
    }
    p.drawImage(QPointF(0, 0), chrome_);
    // The short picture leaves the area below it bare. Three strips fill the left, right and
    // bottom margins, and paintField covers the middle. QRectF's right() and bottom() are the true
    // edges, so the strips meet the field without a gap or an overlap.
    if (band) {
        const QColor ground = LoomworkTheme::isDarkAt(this) ? QColor(0xFF1A1A2E) : QColor(0xFFF0F8FF);
        const QRectF m = l.middle;
        p.fillRect(QRectF(0, chromeH, m.left(), height() - chromeH), ground);
        p.fillRect(QRectF(m.right(), chromeH, width() - m.right(), height() - chromeH), ground);
        p.fillRect(QRectF(m.left(), m.bottom(), m.width(), height() - m.bottom()), ground);
    }
    // The header's clock changes every second: drawn on every frame, not kept.
    if (!l.landscapePhone) paintHeaderTime(p, l);
    if (l.screen == Screen::playing) paintField(p, l);
}

// Digits of equal width keep the right-aligned clock from shifting as it counts. The style hint
// picks a substitute where no family has the requested name.
void EggCatchGameControl::paintHeaderTime(QPainter& p, const Layout& l) {
    QFont mono = gameFont(16, false);
    mono.setFamilies({QStringLiteral("monospace")});
    mono.setStyleHint(QFont::Monospace);
    p.setFont(mono);
    p.setPen(faint(LoomworkTheme::isDarkAt(this)));
    p.drawText(l.time, Qt::AlignVCenter | Qt::AlignRight, timeText_);
}

void EggCatchGameControl::paintChrome(QPainter& p, const Layout& l) {
    const bool dark = LoomworkTheme::isDarkAt(this);
    // Has to come first: the new image's pixels are undefined until they are filled, and the cards
    // drawn next are partly transparent. In portrait play the fill is clipped to the shorter
    // picture.
    p.fillRect(rect(), dark ? QColor(0xFF1A1A2E) : QColor(0xFFF0F8FF));
    if (l.landscapePhone) {
        paintLeftRail(p, l);
        paintRightRail(p, l);
    } else {
        paintHeader(p, l);
        if (!l.prompt.isEmpty()) paintPrompt(p, l);
    }
    if (l.screen == Screen::complete) paintCompleteOverlay(p, l.middle);
    if (l.screen == Screen::gameOver) paintGameOverOverlay(p, l);
}

void EggCatchGameControl::paintWaiting(QPainter& p) {
    const bool dark = LoomworkTheme::isDarkAt(this);
    const QPointF c(width() / 2.0, height() / 2.0);
    QPen arc(LoomworkTheme::of(this).primary(), 4, Qt::SolidLine, Qt::RoundCap);
    p.setPen(arc);
    p.setBrush(Qt::NoBrush);
    // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. The minus sign
    // makes the spinner turn clockwise: a value of 0.25 starts the 100 degree arc at six o'clock.
    p.drawArc(QRectF(c.x() - 20, c.y() - 40, 40, 40), int(-spinner_.value() * 360 * 16), 100 * 16);
    p.setPen(ink(dark));
    p.setFont(gameFont(18, false));
    drawFittedText(p, QRectF(16, c.y() + 14, width() - 32, 32), text(u"Waiting for host...", u"等待老师开始..."));
}

void EggCatchGameControl::paintHeader(QPainter& p, const Layout& l) {
    const bool dark = LoomworkTheme::isDarkAt(this);
    paintArrow(p, l.back, dark);
    // The score chip: an amber star and the score in bold.
    if (!l.score.isEmpty() && watching()) {
        p.setPen(Qt::NoPen);
        p.setBrush(card(dark));
        p.drawRoundedRect(l.score, 17, 17);
        p.setPen(ink(dark));
        p.setFont(gameFont(16, true));
        drawFittedText(p, l.score.adjusted(8, 0, -8, 0), watchingNoteText(this));
    } else if (!l.score.isEmpty()) {
        p.setPen(Qt::NoPen);
        p.setBrush(card(dark));
        p.drawRoundedRect(l.score, 17, 17);
        p.setPen(kAmber);
        p.setFont(gameFont(18, false));
        p.drawText(QRectF(l.score.left() + 8, l.score.top(), 24, l.score.height()), Qt::AlignCenter, QStringLiteral("★"));
        p.setPen(ink(dark));
        p.setFont(gameFont(18, true));
        // The text begins 34 in, just past the star's box, which spans 8 to 32.
        drawFittedText(p, l.score.adjusted(34, 0, -8, 0), QString::number(shownScore()), Qt::AlignVCenter | Qt::AlignLeft);
    }
    if (!l.hearts.isEmpty())
        for (int i = 0; i < 3; ++i)
            paintHeartShape(p, QRectF(l.hearts.left() + i * 26 + 2, l.hearts.top(), 22, 22), i < rules_.lives());
    // Needed after the hearts: a filled heart leaves the painter without a pen, and the round
    // number would then not be drawn at all.
    p.setPen(ink(dark));
    p.setFont(gameFont(17, true));
    drawFittedText(p, l.round, QStringLiteral("%1/%2").arg(rules_.shownRound()).arg(rules_.totalRounds()));
}

void EggCatchGameControl::paintSpeaker(QPainter& p, const QRectF& r, const QColor& colour) {
    p.setPen(Qt::NoPen);
    QColor ground = colour;
    // The circle is the same colour at 36 of 255, so it follows whichever accent the caller
    // passes.
    ground.setAlpha(36);
    p.setBrush(ground);
    p.drawEllipse(r);
    p.setPen(colour);
    p.setFont(gameFont(r.height() * 0.5, false));
    p.drawText(r, Qt::AlignCenter, QStringLiteral("🔊"));
}

// Requires a target, since it is dereferenced unchecked below. paintChrome keeps to this by
// calling only when the prompt rectangle is not empty, and layoutFor fills that rectangle only
// with a target.
void EggCatchGameControl::paintPrompt(QPainter& p, const Layout& l) {
    const bool dark = LoomworkTheme::isDarkAt(this);
    const QColor primary = LoomworkTheme::of(this).primary();
    const QRectF r = l.prompt.adjusted(0, 4, 0, -4);
    p.setPen(Qt::NoPen);
    p.setBrush(card(dark));
    p.drawRoundedRect(r, 14, 14);
    const ZiDataStruct& target = *rules_.target();
    const QString label = text(u"Find pinyin:", u"拼音:");
    p.setFont(gameFont(16, false));
    // Measured with the font set just before, so the order of the two lines matters. The width is
    // capped at 140 and moves everything after it: a label 90 wide gives 94, the character's box
    // then spans 114 to 170 from the card's left, and the pinyin starts at 178.
    const double labelW = std::min(140.0, double(p.fontMetrics().horizontalAdvance(label)) + 4);
    p.setPen(faint(dark));
    drawFittedText(p, QRectF(r.left() + 14, r.top(), labelW, r.height()), label, Qt::AlignVCenter | Qt::AlignLeft);
    p.setPen(ink(dark));
    p.setFont(gameFont(34, true));
    const QRectF ziBox(r.left() + 20 + labelW, r.top(), 56, r.height());
    drawFittedText(p, ziBox, target.zi());
    if (!target.pinyin().isEmpty()) {
        p.setPen(primary);
        p.setFont(gameFont(22, true));
        // The pinyin stops 8 short of the speaker, so a long reading has to fit in what is left
        // and cannot run under the icon.
        const double right = l.speaker.isEmpty() ? r.right() - 12 : l.speaker.left() - 8;
        drawFittedText(p, QRectF(ziBox.right() + 8, r.top(), std::max(0.0, right - ziBox.right() - 8), r.height()),
                       convertPinyinTone(target.pinyin()), Qt::AlignVCenter | Qt::AlignLeft);
        paintSpeaker(p, l.speaker, primary);
    }
}

void EggCatchGameControl::paintField(QPainter& p, const Layout& l) {
    const QRectF area = l.gameArea;
    if (area.isEmpty() || !engine_) return;
    // The engine draws from its own origin, so the painter is shifted to the field and clipped to
    // it. The restore drops both; the corners, flash and badge below use the widget's coordinates
    // again.
    p.save();
    p.translate(area.topLeft());
    p.setClipRect(QRectF(QPointF(0, 0), area.size()));
    engine_->paintFrame(p);
    p.restore();
    // The rounded corners: the screen's ground over the field's corners (the shape kept per area).
    if (area != cornersArea_) {
        QPainterPath square;
        square.addRect(area);
        QPainterPath rounded;
        rounded.addRoundedRect(area, kCorner, kCorner);
        // The square minus the rounded shape leaves the four corner pieces. They are recomputed
        // only when the field's rectangle changes.
        corners_ = square.subtracted(rounded);
        cornersArea_ = area;
    }
    const bool dark = LoomworkTheme::isDarkAt(this);
    p.setPen(Qt::NoPen);
    // Has to match the ground colours in paintScreen and paintChrome, or the covered corners would
    // show as spots.
    p.setBrush(dark ? QColor(0xFF1A1A2E) : QColor(0xFFF0F8FF));
    p.drawPath(corners_);

    // Drawn over the eggs but under the badge, so the combo stays readable during a flash. Green
    // stands in when no colour is set. The pen is still off from the corners, so the tint has no
    // outline.
    if (const double opacity = flashOpacity(); opacity > 0) {
        QColor tint = flashColour_.value_or(QColor(0xFF4CAF50));
        tint.setAlphaF(float(opacity));
        p.setBrush(tint);
        p.drawRoundedRect(area, kCorner, kCorner);
    }
    if (!l.comboBadge.isEmpty()) {
        // Kept per combo: its emoji is the costliest glyph of a frame.
        const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
        // Combo and pixel ratio are enough as a key because the badge uses neither theme colours
        // nor translated text.
        if (badgeCombo_ != rules_.combo() || badge_.devicePixelRatio() != dpr) {
            badge_ = QImage((l.comboBadge.size() * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
            badge_.setDevicePixelRatio(dpr);
            // A new image holds undefined pixels, and the area outside the rounded shape is never
            // painted, so it has to be cleared first.
            badge_.fill(Qt::transparent);
            QPainter b(&badge_);
            b.setRenderHint(QPainter::Antialiasing);
            const QRectF r(QPointF(0, 0), l.comboBadge.size());
            b.setPen(Qt::NoPen);
            b.setBrush(kOrange);
            b.drawRoundedRect(r, 15, 15);
            b.setPen(Qt::white);
            b.setFont(gameFont(14, true));
            drawFittedText(b, r.adjusted(8, 0, -8, 0), QStringLiteral("🔥 %1x combo").arg(rules_.combo()));
            badgeCombo_ = rules_.combo();
        }
        p.drawImage(l.comboBadge.topLeft(), badge_);
    }
}

// Centred on the middle rectangle, so it sits between the rails on a landscape phone and under the
// header in portrait. The emoji's box ends 10 above the centre and the text starts at it.
void EggCatchGameControl::paintCompleteOverlay(QPainter& p, const QRectF& r) {
    const bool dark = LoomworkTheme::isDarkAt(this);
    p.setPen(ink(dark));
    p.setFont(gameFont(64, false));
    p.drawText(QRectF(r.left(), r.center().y() - 100, r.width(), 90), Qt::AlignCenter, QStringLiteral("🎉"));
    p.setFont(gameFont(30, true));
    drawFittedText(p, QRectF(r.left() + 12, r.center().y(), r.width() - 24, 44), text(u"Well Done!", u"太棒了！"));
}

// Rows are placed from the centre of the middle: emoji from -120 to -30, title from -24 to 20,
// score from 22 to 54. The room's line (from 58) and the button (from 70) would overlap, but
// layoutFor gives no button in a room.
void EggCatchGameControl::paintGameOverOverlay(QPainter& p, const Layout& l) {
    const bool dark = LoomworkTheme::isDarkAt(this);
    const QRectF r = l.middle;
    p.setPen(ink(dark));
    p.setFont(gameFont(64, false));
    p.drawText(QRectF(r.left(), r.center().y() - 120, r.width(), 90), Qt::AlignCenter, QStringLiteral("💔"));
    p.setFont(gameFont(30, true));
    drawFittedText(p, QRectF(r.left() + 12, r.center().y() - 24, r.width() - 24, 44), text(u"Game Over", u"游戏结束"));
    p.setFont(gameFont(20, false));
    p.setPen(faint(dark));
    drawFittedText(p, QRectF(r.left() + 12, r.center().y() + 22, r.width() - 24, 32),
                   text(u"Score: ", u"得分: ") + QString::number(shownScore()));
    // In a room the others may still be catching: the round is not over yet.
    if (room_)
        drawFittedText(p, QRectF(r.left() + 12, r.center().y() + 58, r.width() - 24, 32),
                       text(u"Waiting for the round to end…", u"等待本轮结束…"));
    if (l.tryAgain.isEmpty()) return;
    p.setPen(Qt::NoPen);
    p.setBrush(LoomworkTheme::of(this).primary());
    p.drawRoundedRect(l.tryAgain, 24, 24);
    p.setPen(Qt::white);
    p.setFont(gameFont(18, true));
    drawFittedText(p, l.tryAgain.adjusted(12, 0, -12, 0), QStringLiteral("⟳ ") + text(u"Try Again", u"再试一次"));
}

// The value stands over its label, and both boxes follow the chip's height, which the two rails
// choose differently. The accent colours the value alone.
void EggCatchGameControl::paintRailChip(QPainter& p, const QRectF& r, const QColor& accent, const QString& icon,
                                        const QString& label, const QString& value) {
    const bool dark = LoomworkTheme::isDarkAt(this);
    p.setPen(Qt::NoPen);
    p.setBrush(card(dark));
    p.drawRoundedRect(r, 12, 12);
    p.setPen(ink(dark));
    p.setFont(gameFont(20, false));
    p.drawText(QRectF(r.left() + 6, r.top(), 30, r.height()), Qt::AlignCenter, icon);
    p.setPen(accent);
    p.setFont(gameFont(17, true));
    drawFittedText(p, QRectF(r.left() + 40, r.top() + 6, r.width() - 46, r.height() / 2 - 4), value,
                   Qt::AlignVCenter | Qt::AlignLeft);
    p.setPen(faint(dark));
    p.setFont(gameFont(12, false));
    drawFittedText(p, QRectF(r.left() + 40, r.center().y(), r.width() - 46, r.height() / 2 - 6), label,
                   Qt::AlignVCenter | Qt::AlignLeft);
}

void EggCatchGameControl::paintLeftRail(QPainter& p, const Layout& l) {
    const bool dark = LoomworkTheme::isDarkAt(this);
    const QRectF r = l.leftRail;
    p.setPen(ink(dark));
    p.setFont(gameFont(15, true));
    drawFittedText(p, QRectF(r.left(), r.top(), r.width(), 30), text(u"🥚 Egg Catch", u"🥚 接鸡蛋"),
                   Qt::AlignVCenter | Qt::AlignLeft);
    paintArrow(p, l.back, dark);
    // The chips share what is left of the rail's height, at most 60 each.
    const double top = l.back.bottom() + 8;
    // The two gaps of 6 are taken off before dividing by three. At a height of 260 the rail ends
    // at 252 and the chips start at 88, giving about 50.7 each; at 360 the result is 84, held to
    // 60. The floor of 30 applies even where less room is left.
    const double chipH = std::clamp((r.bottom() - top - 2 * 6) / 3, 30.0, 60.0);
    const QRectF chip(r.left(), top, r.width(), chipH);
    if (watching())
        paintRailChip(p, chip, kAmber, QStringLiteral("👁️"), text(u"Teacher", u"老师"), text(u"Monitoring", u"监控中"));
    else
        paintRailChip(p, chip, kAmber, QStringLiteral("⭐"), text(u"Score", u"得分"), QString::number(shownScore()));
    paintRailChip(p, chip.translated(0, chipH + 6), QColor(0xFF42A5F5), QStringLiteral("⏱"), text(u"Time", u"时间"),
                  timeText_);
    paintRailChip(p, chip.translated(0, 2 * (chipH + 6)), QColor(0xFFFF7043), QStringLiteral("🔥"),
                  text(u"Combo", u"连击"), QStringLiteral("%1x").arg(rules_.combo()));
}

void EggCatchGameControl::paintRightRail(QPainter& p, const Layout& l) {
    const bool dark = LoomworkTheme::isDarkAt(this);
    const QColor primary = LoomworkTheme::of(this).primary();
    const QRectF c = l.railCard;
    p.setPen(Qt::NoPen);
    p.setBrush(card(dark));
    p.drawRoundedRect(c, 14, 14);
    p.setPen(faint(dark));
    p.setFont(gameFont(13, true));
    drawFittedText(p, QRectF(c.left() + 8, c.top() + 6, c.width() - 16, 22), text(u"Find pinyin", u"找拼音"));
    // The same condition under which layoutFor looks for a speaker, so the speaker's rectangle is
    // set when it is painted below. After the end the card stays, with its heading alone.
    if (rules_.target() && !rules_.ended()) {
        p.setPen(ink(dark));
        p.setFont(gameFont(38, true));
        drawFittedText(p, QRectF(c.left(), c.top() + 28, c.width(), 52), rules_.target()->zi());
        if (!rules_.target()->pinyin().isEmpty()) {
            p.setPen(primary);
            p.setFont(gameFont(18, true));
            // Taking 50 off the card's width of 154 ends the text at 112, just before the speaker
            // at 116.
            drawFittedText(p, QRectF(c.left() + 8, c.top() + 84, c.width() - 50, 32),
                           convertPinyinTone(rules_.target()->pinyin()), Qt::AlignVCenter | Qt::AlignLeft);
            paintSpeaker(p, l.speaker, primary);
        }
    }
    // The 18 is three gaps of 6: above, between and below the two chips. With the bar at 242 and
    // the card ending at 132 each chip gets 46; with the bar at 270 the result is 60, held to 54.
    const double chipH = std::clamp((l.railProgress.top() - c.bottom() - 18) / 2, 30.0, 54.0);
    const QRectF chip(c.left(), c.bottom() + 6, c.width(), chipH);
    if (!watching()) paintRailChip(p, chip, kHeart, QStringLiteral("❤️"), text(u"Lives", u"生命"), livesHearts());
    const int shown = rules_.shownRound(), total = rules_.totalRounds();
    // Keeps the second place even when the lives chip is left out for a watcher, so the layout
    // does not jump.
    paintRailChip(p, chip.translated(0, chipH + 6), primary, QStringLiteral("🥚"), text(u"Round", u"回合"),
                  QStringLiteral("%1/%2").arg(shown).arg(total));
    const QRectF bar = l.railProgress;
    p.setPen(Qt::NoPen);
    p.setBrush(card(dark));
    p.drawRoundedRect(bar, 4, 4);
    // A room's payload may carry 0 rounds, so the division is guarded. Round 3 of 8 fills 54.75 of
    // the bar's 146, and the clamp keeps the filled part within the bar.
    const double filled = total < 1 ? 0 : double(std::clamp(shown, 0, total)) / total;
    if (filled > 0) {
        p.setBrush(primary);
        p.drawRoundedRect(QRectF(bar.left(), bar.top(), bar.width() * filled, bar.height()), 4, 4);
    }
}

}  // namespace quillon
