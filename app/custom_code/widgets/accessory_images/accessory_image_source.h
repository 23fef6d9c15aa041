#pragma once
// What the avatar painter and the builder read of the downloaded accessory
// content: pictures with their placements, the shop's extended accessory
// list and the characters. A change notifier: listeners hear when a load
// starts and when it ends (not per picture); pictures show at the next
// repaint after the end.

#include "app/custom_code/widgets/accessory_images/accessory_manifest.h"
#include "app/custom_code/widgets/avatar_config/avatar_catalogue.h"
#include "app/loomwork/notify/watchable.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>

#include <optional>

namespace quillon {

class AccessoryImageSource : public Watchable {
public:
    // Starts a load unless one is running; callers start it only while the
    // content is not initialised and need not await it.
    virtual QCoro::Task<void> initialize() = 0;
    virtual bool isInitialized() const = 0;
    virtual bool isLoading() const = 0;

    virtual const QHash<QString, QImage>& accessoryImages() const = 0;
    virtual const PlacementMap& accessoryMetas() const = 0;
    virtual const QList<CharacterDef>& characters() const = 0;
    // The built-in accessories followed by the downloaded ones, a new list each call.
    virtual QList<AccessoryDef> allAccessoryDefs() const = 0;
    virtual std::optional<QImage> getCharacterImage(const QString& characterId) const = 0;
    virtual std::optional<AccessoryImageMeta> getCharacterMeta(const QString& characterId) const = 0;
};

}  // namespace quillon
