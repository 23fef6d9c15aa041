#pragma once
// A player's round picture in the room screens (the lead's dashboard at
// 42 x 42, the pupil's room screen at 36 x 36): the avatar drawn from its
// JSON record (read under the record's size bound, without its downloaded
// character); when the record is absent or cannot be read, the player's
// mascot pack picture (the panda's own, or the pack's preview from the
// mascot folder); when that cannot be shown, a circle with a person icon
// (light grey on the dashboard, translucent white on the pupil's screen).
// Pack ids and records come from other players: an id that breaks the pack
// id rule asks for nothing.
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

    enum class Placeholder { lightGrey, translucentWhite };

    DashboardAvatar(const QString& packId, const QString& avatarJson, MascotPackService* packs,
                    MascotPictureLoader* pictures, AccessoryImageSource* avatarImages = nullptr,
                    QWidget* parent = nullptr, int side = kSide, Placeholder placeholder = Placeholder::lightGrey);
    ~DashboardAvatar() override;

    Shows shows() const { return shows_; }
    static constexpr int kSide = 42;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void loadPicture();

    QString packId_;
    int side_;
    Placeholder placeholder_;
    MascotPackService* packs_;
    MascotPictureLoader* pictures_;
    Shows shows_ = Shows::placeholder;
    QImage picture_;
    int listener_ = 0;
};

}  // namespace quillon
