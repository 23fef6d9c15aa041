/*
 * Shows the avatar in a child widget and cross-fades between two pictures of it when the
 * configuration's JSON text changes. setConfig takes the pictures, hides the child and starts the
 * animation, whose steps set t_ for paintEvent. finishFade drops the pictures and shows the child
 * again, so either the child or the blend is on show.
 */
#include "app/custom_code/widgets/avatar_builder_page/builder_preview.h"

#include <QPainter>

namespace quillon {

BuilderPreview::BuilderPreview(const AvatarConfig& config, QSize avatarSize, AccessoryImageSource* images,
                               QWidget* parent)
    : QWidget(parent), avatar_(new AvatarCharacterWidget(config, avatarSize, true, images, this)), key_(config.toJson()) {
    setObjectName(QStringLiteral("builderPreview"));
    avatar_->setObjectName(QStringLiteral("builderAvatar"));
    fade_.setDuration(kFadeMs);
    fade_.setStartValue(0.0);
    fade_.setEndValue(1.0);
    fade_.setEasingCurve(QEasingCurve::Linear);
    connect(&fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        t_ = v.toDouble();
        update(avatarRect().adjusted(-2, -2, 2, 2));
    });
    connect(&fade_, &QVariantAnimation::finished, this, [this] { finishFade(); });
}

QPixmap BuilderPreview::snapshot() const {
    const qreal ratio = devicePixelRatioF();
    QPixmap pixmap(avatar_->size() * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    // DrawChildren alone leaves out the widget's background, so the area around the avatar stays
    // transparent in the blend.
    avatar_->render(&pixmap, QPoint(), QRegion(), QWidget::DrawChildren);
    return pixmap;
}

// A change during a fade starts the new fade from the picture the old one was heading for.
void BuilderPreview::setConfig(const AvatarConfig& config) {
    QString key = config.toJson();
    if (key == key_) return;
    key_ = std::move(key);
    // The old avatar as it was shown, then the new one: the fade blends the two pictures.
    from_ = isFading() ? to_ : (shown_.isNull() ? snapshot() : shown_);
    avatar_->setConfig(config);
    to_ = snapshot();
    shown_ = to_;
    avatar_->hide();
    t_ = 0;
    fade_.stop();
    fade_.start();
    update(avatarRect().adjusted(-2, -2, 2, 2));
}

void BuilderPreview::finishFade() {
    fade_.stop();
    t_ = 1;
    from_ = QPixmap();
    to_ = QPixmap();
    avatar_->show();
    update();
}

void BuilderPreview::setAvatarSize(QSize size) {
    if (size == avatar_->avatarSize()) return;
    avatar_->setAvatarSize(size);
    // The kept picture has the old size, as do those of a running fade, which is therefore ended
    // at once.
    shown_ = QPixmap();
    if (isFading()) finishFade();
    avatar_->setGeometry(avatarRect());
    update();
}

QRect BuilderPreview::avatarRect() const {
    const QSize s = avatar_->avatarSize();
    return QRect((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height());
}

void BuilderPreview::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    avatar_->setGeometry(avatarRect());
}

void BuilderPreview::paintEvent(QPaintEvent*) {
    if (!isFading() || to_.isNull()) return;
    QPainter p(this);
    const QRect r = avatarRect();
    p.setOpacity(1 - t_);
    p.drawPixmap(r.topLeft(), from_);
    p.setOpacity(t_);
    p.drawPixmap(r.topLeft(), to_);
}

}  // namespace quillon
