#include "app/custom_code/widgets/avatar_character_view/avatar_character_widget.h"

#include <QPainter>

#include "app/custom_code/widgets/accessory_images/accessory_image_source.h"
#include "app/custom_code/widgets/avatar_character_painter/chibi_painter.h"

namespace quillon {

AvatarCharacterWidget::AvatarCharacterWidget(AvatarConfig config, QSize size, bool showShadow,
                                             AccessoryImageSource* images, QWidget* parent)
    : QWidget(parent), config_(std::move(config)), size_(size), showShadow_(showShadow), images_(images) {
    setFixedSize(size_);
    setAttribute(Qt::WA_TranslucentBackground);
    _maybeListenToImageService();
}

AvatarCharacterWidget::~AvatarCharacterWidget() {
    if (listening_ && images_ != nullptr) images_->removeListener(listenerId_);
}

void AvatarCharacterWidget::setConfig(AvatarConfig config) {
    const bool otherCharacter = config.characterId() != config_.characterId();
    config_ = std::move(config);
    if (otherCharacter) _maybeListenToImageService();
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

bool AvatarCharacterWidget::pictureMissing() const {
    return !images_->getCharacterImage(*config_.characterId()).has_value();
}

void AvatarCharacterWidget::_maybeListenToImageService() {
    if (images_ == nullptr || !config_.characterId()) return;
    if (!pictureMissing() || listening_) return;
    listening_ = true;
    listenerId_ = images_->addListener([this] { _onImageUpdate(); });
    if (!images_->isInitialized() && !images_->isLoading()) images_->initialize();
}

void AvatarCharacterWidget::_onImageUpdate() {
    // A configuration that dropped its character keeps the subscription
    // until the view goes away; its repaints draw the vector avatar.
    if (!config_.characterId()) return;
    if (!pictureMissing()) {
        images_->removeListener(listenerId_);
        listening_ = false;
        listenerId_ = 0;
    }
    update();
}

void AvatarCharacterWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    ChibiPainter(config_, showShadow_, images_).paint(p, QSizeF(size()));
}

}  // namespace quillon
