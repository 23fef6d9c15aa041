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
    picture_ = {};
    update();
}

void AvatarCharacterWidget::setShowShadow(bool on) {
    showShadow_ = on;
    picture_ = {};
    update();
}

void AvatarCharacterWidget::setAvatarSize(QSize size) {
    size_ = size;
    setFixedSize(size_);
    picture_ = {};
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
    picture_ = {};
    update();
}

QString AvatarCharacterWidget::pictureKey() const {
    // What the painter reads besides the widget's own settings: the pictures the source holds so far.
    QString key = QString::number(devicePixelRatioF()) + u'|' + QString::number(width()) + u'x' +
                  QString::number(height());
    if (images_)
        key += u'|' + QString::number(images_->accessoryImages().size()) + u'|' +
               QString::number(images_->characters().size()) + u'|' +
               QString::number(config_.characterId() && !pictureMissing() ? 1 : 0);
    return key;
}

void AvatarCharacterWidget::paintEvent(QPaintEvent*) {
    // Drawn once per look and copied after: the avatar stands under drifting
    // glows and the floating panda, which repaint the area over it often.
    const QString key = pictureKey();
    if (picture_.isNull() || key != pictureKey_) {
        const qreal dpr = devicePixelRatioF();
        picture_ = QPixmap((QSizeF(size()) * dpr).toSize().expandedTo(QSize(1, 1)));
        picture_.setDevicePixelRatio(dpr);
        picture_.fill(Qt::transparent);
        QPainter p(&picture_);
        ChibiPainter(config_, showShadow_, images_).paint(p, QSizeF(size()));
        pictureKey_ = key;
    }
    QPainter p(this);
    p.drawPixmap(0, 0, picture_);
}

}  // namespace quillon
