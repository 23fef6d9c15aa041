/*
 * Draws a small mascot with a speech bubble and moves the widget about under the pointer. Changes
 * come from the mascot service's listener, the mouse and the bubble's timer; they set fields and
 * ask for a repaint, and paintEvent draws what the fields say. Opening or closing the bubble goes
 * through refit, which takes the new size from contentSize and lets place hold the top-right
 * corner. The spot given from outside and the drag offset are kept apart, so a resize or a new
 * spot doesn't lose the drag. Measuring and painting the bubble must use the same font, padding
 * and line height.
 */
#include "app/components/mascot/avatar_mascot_banner.h"

#include "app/components/mascot/mascot_buddy_painting.h"
#include "app/custom_code/games/frame/game_context.h"
#include "app/loomwork/shared_blur/shared_blur.h"
#include "app/custom_code/games/mascot/mascot_picture_loader.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/theme/loomwork_theme.h"

#include <QApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace quillon {

namespace {

constexpr int kBubbleMs = 3000;
constexpr double kBannerBubbleMaxWidth = 180;
constexpr double kBannerBubblePadX = 10;
constexpr double kBannerBubblePadY = 8;
constexpr double kBannerBubbleGap = 6;
constexpr double kBannerBubbleLineHeight = 1.25;
constexpr double kBannerBubbleShadowBlur = 8;

QFont bannerBubbleFont(bool compact) {
    QFont f;
    f.setPixelSize(compact ? 11 : 12);
    f.setWeight(QFont::DemiBold);
    return f;
}

}  // namespace

AvatarMascotBanner::AvatarMascotBanner(bool compact, std::function<void()> onTap, QWidget* parent,
                                       AvatarMascotBannerEnvironment env)
    : QWidget(parent), compact_(compact), onTap_(std::move(onTap)), env_(std::move(env)) {
    setObjectName(QStringLiteral("avatarMascotBanner"));
    setAttribute(Qt::WA_NoSystemBackground);
    if (!env_.mascot) env_.mascot = &MascotBuddyService::instance();
    if (!env_.delays) env_.delays = appGameContext().delays;
    if (!env_.picture) {
        MascotPictureLoader& loader = MascotPictureLoader::instance();
        env_.picture = [&loader](const MascotImageSource& source, int side) { return loader.picture(source, side); };
        if (!env_.pictureArrivals) env_.pictureArrivals = &loader;
    }
    listener_ = env_.mascot->addListener([this] { onMascotChanged(); });
    if (env_.pictureArrivals) {
        pictureListener_ = env_.pictureArrivals->addListener([this] {
            // A picture that arrives late belongs to a pose whose key is already stored. Clearing
            // the key makes onMascotChanged load the picture again; otherwise it would only
            // repaint the old one.
            poseKey_.clear();
            onMascotChanged();
        });
    }
    onMascotChanged();
    refit();
}

AvatarMascotBanner::~AvatarMascotBanner() {
    // The listeners capture a bare `this`, so they have to be removed before the banner is gone.
    if (listener_) env_.mascot->removeListener(listener_);
    if (env_.pictureArrivals && pictureListener_) env_.pictureArrivals->removeListener(pictureListener_);
    if (bubbleTimer_ && env_.delays) env_.delays->cancel(bubbleTimer_);
}

bool AvatarMascotBanner::dark() const { return LoomworkTheme::isDarkAt(this); }

// Lays the text out for real to measure it, at most 160 wide inside the padding. A compact banner
// has lines of 11 * 1.25 = 13.75, so one line gives a box ceil(13.75 + 16) = 30 high. With no
// bubble the size is empty, which contentSize tests for.
QSizeF AvatarMascotBanner::bubbleBox() const {
    if (!bubbleShown_) return {};
    const QFont font = bannerBubbleFont(compact_);
    const double lineHeight = font.pixelSize() * kBannerBubbleLineHeight;
    QTextLayout layout(bubbleText_, font);
    const double widest = layOutBubbleLines(layout, kBannerBubbleMaxWidth - 2 * kBannerBubblePadX, lineHeight);
    return {std::ceil(std::min(kBannerBubbleMaxWidth, widest + 2 * kBannerBubblePadX)),
            std::ceil(std::max(1, layout.lineCount()) * lineHeight + 2 * kBannerBubblePadY)};
}

// The bubble is stacked on the tap square. Compact, the square is 38 + 12 = 50; a bubble of 100 by
// 30 makes the banner 100 wide and 30 + 6 + 50 = 86 high.
QSize AvatarMascotBanner::contentSize() const {
    const int tap = pictureSide() + 12;
    const QSizeF bubble = bubbleBox();
    if (bubble.isEmpty()) return {tap, tap};
    return {std::max(tap, int(bubble.width())), int(bubble.height() + kBannerBubbleGap) + tap};
}

QRect AvatarMascotBanner::tapArea() const {
    const int tap = pictureSide() + 12;
    // Measured from the bottom-right corner, so in that 86-high banner the square starts at y = 36
    // and the bubble above it takes no taps.
    return QRect(width() - tap, height() - tap, tap, tap);
}

void AvatarMascotBanner::refit() {
    const QSize size = contentSize();
    if (size == this->size()) return;
    // A resize keeps the left edge where it is, so place has to follow it to bring the right edge
    // back to the anchor.
    setFixedSize(size);
    place();
}

void AvatarMascotBanner::place() {
    if (!anchored_) {
        // The first call takes the present corner as the anchor. The offset is subtracted because
        // the corner already contains it.
        anchorTopRight_ = geometry().topRight() - offset_.toPoint();
        anchored_ = true;
    }
    const QPoint topRight = anchorTopRight_ + offset_.toPoint();
    // move() can deliver moveEvent before it returns. The flag marks the move as the banner's own;
    // without it the moved corner would become the anchor and the offset would be added a second
    // time.
    selfMoving_ = true;
    // QRect's right edge is left + width - 1, hence the + 1. With the right edge at 349, a width
    // growing from 50 to 100 moves the left edge from 300 to 250.
    move(topRight.x() - width() + 1, topRight.y());
    selfMoving_ = false;
}

void AvatarMascotBanner::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (selfMoving_) return;
    // Placed anew from outside: this is its spot, the offset stays on top of it.
    anchorTopRight_ = geometry().topRight();
    anchored_ = true;
    if (!offset_.isNull()) place();
}

void AvatarMascotBanner::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The colours are chosen on every paint and nothing of them is stored, so a repaint is enough
    // to follow the theme.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) update();
}

void AvatarMascotBanner::onMascotChanged() {
    const QString key = env_.mascot->currentPoseAsset() + u'|' + env_.mascot->currentPoseImageProvider().path;
    if (key != poseKey_) {
        poseKey_ = key;
        // The side is asked for in device pixels, rounded up: 46 at a ratio of 1.5 loads 69.
        const int side = std::max(1, int(std::ceil(pictureSide() * devicePixelRatioF())));
        picture_ = QPixmap::fromImage(env_.picture(env_.mascot->currentPoseImageProvider(), side));
    }
    update();
}

// Runs the owner's callback, then the service's, and reads the dialogue after both, so a line set
// by the tap is the one shown. If the service has none, a fixed line in the same language stands
// in.
void AvatarMascotBanner::onMascotPressed() {
    if (onTap_) onTap_();
    env_.mascot->onTap();
    bool zh = false;
    try {
        zh = LWLocalizations::of(this).languageCode().startsWith(QLatin1String("zh"));
    } catch (const std::exception&) {
        // Looking up the locale from the widget can throw; the program's current locale then
        // decides.
        zh = LWLocalizations::current().languageCode().startsWith(QLatin1String("zh"));
    }
    const std::optional<MascotDialogue>& line = env_.mascot->currentDialogue();
    if (line)
        bubbleText_ = zh ? line->textZh : line->textEn;
    else
        bubbleText_ = zh ? QStringLiteral("我们来继续学习吧！") : QStringLiteral("Let's keep learning!");
    bubbleShown_ = true;
    refit();
    update();
    // One timer for the bubble: a newer tap's line keeps its full time.
    if (bubbleTimer_) env_.delays->cancel(bubbleTimer_);
    QPointer<AvatarMascotBanner> self(this);
    bubbleTimer_ = env_.delays->schedule(kBubbleMs, [self] {
        if (self) self->hideBubble();
    });
}

void AvatarMascotBanner::hideBubble() {
    // The timer has fired, so its id is dropped first: the next tap and the destructor must not
    // cancel a spent id.
    bubbleTimer_ = 0;
    bubbleShown_ = false;
    refit();
    update();
}

void AvatarMascotBanner::dragBy(QPointF delta) {
    const QWidget* w = window();
    const double W = w ? w->width() : width();
    const double H = w ? w->height() : height();
    // The anchor has to be taken while the offset still matches the present corner; after the
    // change below, place would subtract the wrong one.
    if (!anchored_) place();
    // The limits hold for the total offset, not for one step. In a 400 by 800 window it stays
    // within -220 to 40 across and -64 to 440 down.
    offset_ = QPointF(std::clamp(offset_.x() + delta.x(), -0.55 * W, 0.1 * W),
                      std::clamp(offset_.y() + delta.y(), -0.08 * H, 0.55 * H));
    place();
    update();
}

void AvatarMascotBanner::mousePressEvent(QMouseEvent* event) {
    pressed_ = true;
    dragging_ = false;
    // Global positions are used because the banner moves under the pointer; in its own coordinates
    // each move would distort the next difference.
    pressAt_ = lastAt_ = event->globalPosition();
    event->accept();
}

void AvatarMascotBanner::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_) return;
    const QPointF at = event->globalPosition();
    // Until the drag threshold is passed lastAt_ stays at the press point, so the first step
    // covers the whole way and the banner doesn't lag behind the pointer.
    if (!dragging_ && (at - pressAt_).manhattanLength() < QApplication::startDragDistance()) return;
    dragging_ = true;
    dragBy(at - lastAt_);
    lastAt_ = at;
}

void AvatarMascotBanner::mouseReleaseEvent(QMouseEvent* event) {
    const bool tap = pressed_ && !dragging_ && tapArea().contains(event->position().toPoint());
    // Cleared before the tap is handled, so the callbacks run with the gesture already over.
    pressed_ = dragging_ = false;
    if (tap) onMascotPressed();
}

void AvatarMascotBanner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const bool isDark = dark();
    const int side = pictureSide();

    if (bubbleShown_) {
        const QSizeF size = bubbleBox();
        const QRectF box(width() - size.width(), 0, size.width(), size.height());
        const QImage shadow = blurredRoundedRect(box.size(), 12, kBannerBubbleShadowBlur, QColor(0, 0, 0, 46),
                                                 devicePixelRatioF());
        const int m = shadowMargin(kBannerBubbleShadowBlur);
        p.drawImage(QRectF(box.left() - m, box.top() + 2 - m, box.width() + 2 * m, box.height() + 2 * m), shadow);
        p.setPen(QPen(isDark ? QColor::fromRgba(0x3DFFFFFF) : QColor::fromRgba(0x1F000000), 1));
        p.setBrush(isDark ? QColor(0, 0, 0, 209) : QColor(255, 255, 255, 242));
        p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        const QFont font = bannerBubbleFont(compact_);
        QTextLayout layout(bubbleText_, font);
        // The box was rounded up from the widest line plus padding, so this width still holds that
        // line and the breaks match those measured.
        layOutBubbleLines(layout, box.width() - 2 * kBannerBubblePadX, font.pixelSize() * kBannerBubbleLineHeight);
        p.setPen(isDark ? QColor(Qt::white) : QColor::fromRgba(0xDD000000));
        layout.draw(&p, box.topLeft() + QPointF(kBannerBubblePadX, kBannerBubblePadY));
    }

    const QRectF tap(tapArea());
    const double pedestal = compact_ ? 12 : 14;
    const QRectF pill(tap.center().x() - side / 2.0, tap.bottom() + 1 - pedestal, side, pedestal);
    QLinearGradient gradient(pill.topLeft(), pill.topRight());
    gradient.setColorAt(0, isDark ? QColor::fromRgba(0xFF5A471F) : QColor::fromRgba(0xFFFFE082));
    gradient.setColorAt(1, isDark ? QColor::fromRgba(0xFF2A1E10) : QColor::fromRgba(0xFFFFCA28));
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    p.drawRoundedRect(pill, pedestal / 2, pedestal / 2);

    const double lift = compact_ ? 5 : 7;
    // The picture's lower edge lies 5 or 7 above the pedestal's, within its height of 12 or 14,
    // and it is painted later, so the panda covers part of the pedestal.
    const QRectF picture(tap.center().x() - side / 2.0, tap.bottom() + 1 - lift - side, side, side);
    if (picture_.isNull()) {
        QFont f;
        f.setPixelSize(compact_ ? 26 : 30);
        p.setFont(f);
        p.setPen(isDark ? QColor(Qt::white) : QColor(Qt::black));
        p.drawText(picture, Qt::AlignCenter, QStringLiteral("🐼"));
    } else {
        const QSizeF fit = QSizeF(picture_.size()).scaled(picture.size(), Qt::KeepAspectRatio);
        p.drawPixmap(QRectF(picture.center() - QPointF(fit.width() / 2, fit.height() / 2), fit), picture_,
                     QRectF(picture_.rect()));
    }
}

}  // namespace quillon

#include "moc_avatar_mascot_banner.cpp"
