/*
 * Shows a player as a round picture, trying three sources in order: the avatar record, the mascot
 * pack picture, then a painted person icon. The constructor settles on one of them; only a pack
 * preview that is not there yet leaves a listener on the picture loader, and that listener calls
 * loadPicture again until a picture arrives. The loader must outlive a widget that still listens.
 */
#include "app/pages/classroom/dashboard_avatar.h"

#include "app/custom_code/games/mascot/mascot_pack_service.h"
#include "app/custom_code/games/mascot/mascot_picture_loader.h"
#include "app/custom_code/widgets/avatar_character_view/avatar_character_widget.h"
#include "app/loomwork/controls/lw_icon.h"
#include "app/loomwork/controls/material_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace quillon {

DashboardAvatar::DashboardAvatar(const QString& packId, const QString& avatarJson, MascotPackService* packs,
                                 MascotPictureLoader* pictures, AccessoryImageSource* avatarImages, QWidget* parent,
                                 int side, Placeholder placeholder)
    : QWidget(parent), packId_(packId), side_(side), placeholder_(placeholder), packs_(packs), pictures_(pictures) {
    setFixedSize(side_, side_);
    if (!avatarJson.isEmpty()) {
        try {
            AvatarConfig::Changes changes;
            changes.clearCharacter = true;
            const AvatarConfig config = AvatarConfig::fromJson(avatarJson).copyWith(changes);
            auto* view = new AvatarCharacterWidget(config, QSize(side_, side_), false, avatarImages, this);
            // The child paints a square of its own, so it needs its own round mask; the clip in
            // paintEvent does not reach it.
            view->setMask(QRegion(0, 0, side_, side_, QRegion::Ellipse));
            shows_ = Shows::avatar;
            // Leaving here means no pack picture is asked for and no listener is added.
            return;
        } catch (const std::exception&) {
            // An unreadable record: the pack picture stands in.
        }
    }
    loadPicture();
    if (shows_ == Shows::placeholder && pictures_ && packId_ != QLatin1String("panda") && packs_ &&
        packs_->previewAddress(packId_)) {
        // The preview may still be on its way: look again when the loader has news.
        listener_ = pictures_->addListener([this] {
            loadPicture();
            update();
        });
    }
}

DashboardAvatar::~DashboardAvatar() {
    if (listener_ && pictures_) pictures_->removeListener(listener_);
}

void DashboardAvatar::loadPicture() {
    if (!pictures_) return;
    std::optional<MascotImageSource> source;
    if (packId_ == QLatin1String("panda")) {
        source = MascotImageSource::asset(MascotPackService::kFallbackAsset);
    } else if (packs_) {
        if (const std::optional<QUrl> address = packs_->previewAddress(packId_))
            source = MascotImageSource::network(address->toString(QUrl::FullyEncoded));
    }
    if (!source) return;
    // Asked for at twice the side, 84 for a side of 42; paintEvent scales the result to the
    // widget.
    const QImage picture = pictures_->picture(*source, side_ * 2);
    if (picture.isNull()) return;
    picture_ = picture;
    shows_ = Shows::packPicture;
    if (listener_) {
        // This may run inside the listener's own callback. The id is cleared first, so neither a
        // nested call nor the destructor removes the same listener twice.
        const int id = listener_;
        listener_ = 0;
        pictures_->removeListener(id);
    }
}

void DashboardAvatar::paintEvent(QPaintEvent*) {
    if (shows_ == Shows::avatar) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(QRectF(rect()));
    p.setClipPath(circle);
    if (shows_ == Shows::packPicture) {
        // Covering: the picture fills the circle, cut where it stands out.
        const QSize scaled = picture_.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        // A 200 x 100 picture on a side of 42 scales to 84 x 42 and starts at x = -21, so the clip
        // cuts 21 pixels off each end.
        p.drawImage(QRect(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled), picture_);
        return;
    }
    const bool grey = placeholder_ == Placeholder::lightGrey;
    p.fillRect(rect(), grey ? QColor(0xE0, 0xE0, 0xE0) : QColor(255, 255, 255, 40));
    // The icon keeps its share of the circle: 26 at a side of 42, about 22.3 at 36.
    const qreal icon = side_ * 26.0 / kSide;
    const qreal at = (side_ - icon) / 2;
    MaterialIcons::icon(QStringLiteral("person"), grey ? QColor(0x75, 0x75, 0x75) : QColor(255, 255, 255, 200), int(icon))
        .paint(p, QRectF(at, at, icon, icon));
}

}  // namespace quillon
