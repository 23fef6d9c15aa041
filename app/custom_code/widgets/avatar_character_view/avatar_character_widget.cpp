#include "app/custom_code/widgets/avatar_character_view/avatar_character_widget.h"

#include <QPainter>
#include <algorithm>

#include "app/custom_code/widgets/accessory_images/accessory_image_source.h"

namespace quillon {

namespace {

// Until the full painter lands, a plain figure in the avatar's skin, hair and
// top colours stands in for it, in the 200 × 280 design box scaled uniformly.
QColor pick(std::initializer_list<QRgb> list, qint64 index) {
    const auto n = static_cast<qint64>(list.size());
    return QColor::fromRgba(*(list.begin() + std::clamp<qint64>(index, 0, n - 1)));
}

void paintStandIn(QPainter& p, const AvatarConfig& c, QSize size, bool shadow) {
    const double s = std::min(size.width() / 200.0, size.height() / 280.0);
    p.translate((size.width() - 200.0 * s) / 2.0, (size.height() - 280.0 * s) / 2.0);
    p.scale(s, s);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QColor skin = pick({0xFFFFF3E0, 0xFFFFE0B2, 0xFFFFCC80, 0xFFC8966C, 0xFFA0724A, 0xFF7B5A3E}, c.skinTone);
    const QColor hair =
        pick({0xFF1A1A2E, 0xFF5C4033, 0xFFA0522D, 0xFFD4A574, 0xFFE74C3C, 0xFF6C5CE7, 0xFF0984E3}, c.hairColor);
    const QColor top = pick({0xFFE74C3C, 0xFF3498DB, 0xFF2ECC71, 0xFFF39C12, 0xFF9B59B6, 0xFFE91E63, 0xFF1ABC9C,
                             0xFFF5F5F5},
                            c.topColor);
    if (shadow) {
        p.setBrush(QColor(0, 0, 0, 40));
        p.drawEllipse(QRectF(55, 258, 90, 16));
    }
    p.setBrush(top);
    p.drawRoundedRect(QRectF(62, 150, 76, 100), 24, 24);
    p.setBrush(skin);
    p.drawEllipse(QRectF(40, 30, 120, 120));
    p.setBrush(hair);
    p.drawChord(QRectF(38, 26, 124, 110), 0, 180 * 16);
}

}  // namespace

AvatarCharacterWidget::AvatarCharacterWidget(AvatarConfig config, QSize size, bool showShadow,
                                             AccessoryImageSource* images, QWidget* parent)
    : QWidget(parent), config_(std::move(config)), size_(size), showShadow_(showShadow), images_(images) {
    setFixedSize(size_);
    setAttribute(Qt::WA_TranslucentBackground);
    maybeListen();
}

AvatarCharacterWidget::~AvatarCharacterWidget() { stopListening(); }

void AvatarCharacterWidget::setConfig(AvatarConfig config) {
    config_ = std::move(config);
    maybeListen();
    update();
}

void AvatarCharacterWidget::setShowShadow(bool on) {
    showShadow_ = on;
    update();
}

void AvatarCharacterWidget::setAvatarSize(QSize size) {
    size_ = size;
    setFixedSize(size_);
    update();
}

void AvatarCharacterWidget::maybeListen() {
    if (images_ == nullptr || !config_.characterId() || listenerId_ != 0) return;
    if (images_->getCharacterImage(*config_.characterId())) return;
    listenerId_ = images_->addListener([this] {
        update();
        if (config_.characterId() && images_->getCharacterImage(*config_.characterId())) stopListening();
    });
    if (!images_->isInitialized() && !images_->isLoading()) images_->initialize();
}

void AvatarCharacterWidget::stopListening() {
    if (images_ != nullptr && listenerId_ != 0) images_->removeListener(listenerId_);
    listenerId_ = 0;
}

void AvatarCharacterWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintStandIn(p, config_, size(), showShadow_);
}

}  // namespace quillon
