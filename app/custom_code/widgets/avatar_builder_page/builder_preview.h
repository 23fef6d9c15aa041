#pragma once
// The builder's live preview: the avatar of the working copy with its ground
// shadow, centred in the area given to it. It is keyed by the
// configuration's JSON text: a new text cross-fades from the old avatar to
// the new one over 200 ms; the same text changes nothing. The picture of the
// avatar on show is kept, so a change paints only the new avatar.

#include "app/custom_code/widgets/avatar_character_view/avatar_character_widget.h"

#include <QPixmap>
#include <QVariantAnimation>
#include <QWidget>

namespace quillon {

class BuilderPreview : public QWidget {
public:
    BuilderPreview(const AvatarConfig& config, QSize avatarSize, AccessoryImageSource* images, QWidget* parent);

    void setConfig(const AvatarConfig& config);
    void setAvatarSize(QSize size);
    AvatarCharacterWidget* avatar() const { return avatar_; }
    const QString& key() const { return key_; }
    bool isFading() const { return fade_.state() == QAbstractAnimation::Running; }
    // Runs the cross-fade to its end (tests, and the benchmark's last frame).
    void finishFade();
    // The kept picture no longer shows the avatar (a downloaded picture came in).
    void forgetPicture() { shown_ = QPixmap(); }

    static constexpr int kFadeMs = 200;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect avatarRect() const;
    QPixmap snapshot() const;

    AvatarCharacterWidget* avatar_;
    QString key_;
    QPixmap from_;
    QPixmap to_;
    QPixmap shown_;  // the avatar of `key_` at its size, when known
    double t_ = 1;
    QVariantAnimation fade_;
};

}  // namespace quillon
