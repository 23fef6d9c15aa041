#pragma once
// The mascot card of the settings screen: a header with the selected pack's
// neutral pose and name and an arrow, and while expanded a grid of tiles, one
// per pack (the built-in panda first). A tap outside the tiles folds or
// unfolds it. A tap on a tile unlocks a free pack, offers a paid one for
// coins, downloads a pack whose files are not on disk and selects it; the
// pack service's notifications redraw the card, so unlocks, progress and the
// selection show at once. Taps on a tile whose pack is downloading are
// ignored. A paid pack that is already owned but not unlocked is unlocked
// without charge. After an await, notices and redraws happen only while the
// card still exists; the service steps go on without it.

#include "app/custom_code/games/mascot/mascot_pack.h"
#include "app/pages/settings/mascot_purchase_dialog.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QPointer>
#include <QWidget>

class QLabel;

namespace quillon {

class GameProgressService;
class MascotPackService;
class MascotPackTile;
class MascotPictureLoader;
class LWIconView;

class MascotPickerCard : public QWidget {
    Q_OBJECT
public:
    // All must outlive the card; `progress` none: paid packs cannot be bought.
    MascotPickerCard(MascotPackService& packs, MascotPictureLoader& pictures, GameProgressService* progress,
                     bool expanded, QWidget* parent = nullptr);
    ~MascotPickerCard() override;

    bool isExpanded() const { return expanded_; }
    void setExpanded(bool expanded);
    QList<MascotPackTile*> tiles() const { return tiles_; }
    MascotPackTile* tile(const QString& packId) const;
    QString headerName() const;
    // Whether the header shows the pose picture (else "🐼").
    bool headerShowsPicture() const;

    // A tap on a pack's tile.
    QCoro::Task<void> onMascotPackTap(MascotPack pack);
    // Opens the purchase dialog of a locked paid pack; Unlock runs the purchase.
    MascotPurchaseDialog* showMascotPurchaseDialog(const MascotPack& pack);
    QCoro::Task<void> purchaseMascotPack(MascotPack pack);
    MascotPurchaseDialog* purchaseDialog() const { return dialog_; }

    // Free: the flag set or a cost below 1.
    static bool isFree(const MascotPack& pack);
    // The tile's badge: "FREE" / "免费" for a free pack, "🪙 " and the cost for a locked paid pack, else empty.
    static QString badgeText(const MascotPack& pack, bool unlocked, bool zhHans);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void expandedChanged(bool expanded);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void layoutTiles();
    bool zhHans() const;
    QString text(const char* en, const char* zh) const;
    void notice(const QString& message, std::optional<QColor> colour = std::nullopt);
    QImage previewOf(const MascotPack& pack);

    MascotPackService& packs_;
    MascotPictureLoader& pictures_;
    GameProgressService* progress_;
    bool expanded_;
    int packsListener_ = 0;
    int picturesListener_ = 0;
    QLabel* headerPicture_ = nullptr;
    QLabel* headerCaption_ = nullptr;
    QLabel* headerName_ = nullptr;
    LWIconView* arrow_ = nullptr;
    QList<MascotPackTile*> tiles_;
    QStringList tileIds_;
    QPointer<MascotPurchaseDialog> dialog_;

    static constexpr int kHeaderHeight = 72;
    static constexpr int kPadding = 14;
    static constexpr int kGap = 12;
    static constexpr int kColumns = 4;
};

}  // namespace quillon
