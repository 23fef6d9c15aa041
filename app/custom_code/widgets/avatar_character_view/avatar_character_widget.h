#pragma once

#include <QPixmap>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include "app/custom_code/widgets/avatar_config/avatar_config.h"
#include "app/loomwork/notify/watchable.h"

namespace quillon {

class AccessoryImageSource;

// Shows one avatar drawn from its configuration at a fixed size, with or
// without its ground shadow (the painter scales the design box uniformly and
// centres it, so square tiles show it undistorted). A downloaded character's
// picture comes from the accessory image source: the view subscribes when it
// shows a character whose picture is missing, repaints on every notification
// while it waits, and unsubscribes when the picture arrives or the view goes
// away. Callers that have no source pass none: the vector avatar is drawn then.
// The avatar is drawn once per look (configuration, size, pixel ratio and the
// pictures the source holds) into a picture that later repaints copy.
// It has a meta-object of its own, so findChild and qobject_cast tell it from
// any other widget.
class AvatarCharacterWidget : public QWidget {
    Q_OBJECT

public:
    AvatarCharacterWidget(AvatarConfig config, QSize size, bool showShadow, AccessoryImageSource* images = nullptr,
                          QWidget* parent = nullptr);
    ~AvatarCharacterWidget() override;

    const AvatarConfig& config() const { return config_; }
    void setConfig(AvatarConfig config);
    bool showShadow() const { return showShadow_; }
    void setShowShadow(bool on);
    // The view's size in screen units; the widget's fixed size follows it.
    QSize avatarSize() const { return size_; }
    void setAvatarSize(QSize size);

    // True while subscribed to the image source.
    bool isListening() const { return listening_; }

    QSize sizeHint() const override { return size_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _maybeListenToImageService();
    void _onImageUpdate();
    bool pictureMissing() const;
    QString pictureKey() const;

    AvatarConfig config_;
    QSize size_;
    bool showShadow_ = true;
    AccessoryImageSource* images_ = nullptr;
    bool listening_ = false;
    Watchable::ListenerId listenerId_ = 0;
    QPixmap picture_;
    QString pictureKey_;
};

}  // namespace quillon
