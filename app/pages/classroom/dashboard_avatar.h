#pragma once
// A player's round picture on the room dashboard, 42 x 42: the avatar drawn
// from its JSON record (without its downloaded character); when the record is
// absent or cannot be read, the player's mascot pack picture (the panda's
// own, or the pack's preview from the mascot folder); when that cannot be
// shown, a light grey circle with a person icon. Pack ids and records come
// from other players: an id that breaks the pack id rule asks for nothing.
// Downloaded accessory pictures that the image source holds are worn in
// place of their drawings.

#include <QImage>
#include <QString>
#include <QWidget>

namespace quillon {

class AccessoryImageSource;
class MascotPackService;
class MascotPictureLoader;

class DashboardAvatar : public QWidget {
public:
    enum class Shows { avatar, packPicture, placeholder };

    DashboardAvatar(const QString& packId, const QString& avatarJson, MascotPackService* packs,
                    MascotPictureLoader* pictures, AccessoryImageSource* avatarImages = nullptr,
                    QWidget* parent = nullptr);
    ~DashboardAvatar() override;

    Shows shows() const { return shows_; }
    static constexpr int kSide = 42;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void loadPicture();

    QString packId_;
    MascotPackService* packs_;
    MascotPictureLoader* pictures_;
    Shows shows_ = Shows::placeholder;
    QImage picture_;
    int listener_ = 0;
};

}  // namespace quillon
