/*
 * Shows one picture cropped to fill a rounded card, or a plain card with an icon and a message in
 * its place. The setters move the card from loading to one of its end states and request a
 * repaint. Painting branches on that state alone: the picture is drawn only when shown, and
 * otherwise the text from message() decides whether anything goes on the plain background.
 */
#include "app/pages/hidden/demo_photo_card.h"

#include "app/loomwork/controls/material_icons.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/theme/loomwork_theme.h"

#include <QPainter>
#include <QPainterPath>

#include <stdexcept>

namespace quillon {

DemoPhotoCard::DemoPhotoCard(int seed, QWidget* parent) : QWidget(parent), seed_(seed) {
    setObjectName(QStringLiteral("demoPhotoCard_%1").arg(seed));
}

void DemoPhotoCard::setPicture(const QImage& picture) {
    picture_ = picture;
    // A null image counts as a failure, so the shown state implies a picture with a real size to
    // scale in paintEvent.
    state_ = picture.isNull() ? State::failed : State::shown;
    update();
}

void DemoPhotoCard::setNotSetUp() {
    state_ = State::notSetUp;
    update();
}

void DemoPhotoCard::setFailed() {
    state_ = State::failed;
    update();
}

QString DemoPhotoCard::message() const {
    // The current language stands in when the lookup through this widget throws.
    LWLocalizations loc = LWLocalizations::current();
    try {
        loc = LWLocalizations::of(this);
    } catch (const std::logic_error&) {
    }
    switch (state_) {
    case State::notSetUp:
        return loc.getVariableText(QStringLiteral("The picture service is not set up."),
                                   QStringLiteral("图片服务尚未设置。"));
    case State::failed:
        return loc.getVariableText(QStringLiteral("The picture could not be loaded."),
                                   QStringLiteral("图片无法加载。"));
    case State::loading:
    case State::shown: break;
    }
    return {};
}

void DemoPhotoCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const LoomworkTheme theme = LoomworkTheme::of(this);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 8, 8);
    p.setClipPath(clip);
    // A 600 x 600 picture on a 300 x 400 card scales to 400 x 400 and is drawn from x = -50, so
    // the clip cuts 50 pixels off each side.
    if (state_ == State::shown) {
        // The picture covers the card, its middle shown.
        const QSizeF cover = QSizeF(picture_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
        p.drawImage(QRectF((width() - cover.width()) / 2, (height() - cover.height()) / 2, cover.width(),
                           cover.height()),
                    picture_);
        return;
    }
    p.fillRect(rect(), theme.alternate());
    const QString text = message();
    // While loading the message is empty, which leaves just the plain background.
    if (text.isEmpty()) return;
    const double icon = 28;
    MaterialIcons::icon(state_ == State::notSetUp ? QStringLiteral("cloud_off") : QStringLiteral("broken_image"),
                        theme.secondaryText(), icon)
        .paint(p, QRectF((width() - icon) / 2, height() / 2.0 - icon - 4, icon, icon));
    QFont f = font();
    f.setPixelSize(14);
    p.setFont(f);
    p.setPen(theme.primaryText());
    p.drawText(QRectF(12, height() / 2.0 + 2, width() - 24, height() / 2.0 - 8),
               Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
}

}  // namespace quillon

#include "moc_demo_photo_card.cpp"
