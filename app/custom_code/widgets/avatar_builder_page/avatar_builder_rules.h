#pragma once
// The avatar builder's rules, apart from its widgets: which tabs a
// configuration shows, what a shop card's status is, which picks the coins
// allow, and which of the picks a Save buys and in what order.
//
// Picks are kept with their kind, so a character is charged as a character
// whatever its id looks like. A locked item can be picked only while the
// balance covers it together with the picks the avatar still wears, and
// Save buys only the picks the saved avatar wears.

#include "app/custom_code/widgets/accessory_images/accessory_manifest.h"
#include "app/custom_code/widgets/avatar_config/avatar_catalogue.h"
#include "app/custom_code/widgets/avatar_config/avatar_config.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace quillon {

enum class AvatarCategory { costumes, accessories, gender, face, hair, top, bottom, shoes };

struct AvatarCategoryTab {
    QString en;
    QString zh;
    QString icon;  // rounded Material name
};
AvatarCategoryTab avatarCategoryTab(AvatarCategory category);

// With a character: Costumes and Add-ons; with a costume: Costumes, Add-ons,
// Gender, Face and Hair; else all eight in order.
QList<AvatarCategory> visibleCategories(const AvatarConfig& config);

enum class CostumeStatus { equipped, owned, locked };

struct PendingItem {
    enum class Kind { costume, character, accessory };
    Kind kind = Kind::costume;
    QString id;
    // The accessory's slot (its category's name); empty for the other kinds.
    QString slot;
    int cost = 0;
    bool operator==(const PendingItem& o) const { return kind == o.kind && id == o.id; }
};

// The purchase id the progress service keeps: "costume_", "character_" or "accessory_" and the id.
QString purchaseIdOf(PendingItem::Kind kind, const QString& id);

// Whether the avatar wears the item.
bool wears(const AvatarConfig& config, const PendingItem& item);
// The avatar without the item (an accessory's slot emptied, or one pet taken off).
AvatarConfig takeOff(const AvatarConfig& config, const PendingItem& item);

// The coins the picks still worn will take at Save.
int pendingCostWorn(const QList<PendingItem>& pending, const AvatarConfig& config);
// Whether a locked item of that cost may be picked, `after` being the avatar
// wearing it: the coins must cover it and the other picks still worn then.
bool canPick(int cost, int coins, const QList<PendingItem>& pending, const AvatarConfig& config);

// The picks Save buys: those the avatar wears, costumes first, then
// characters, then accessories, each kind in the order picked.
QList<PendingItem> purchasesForSave(const QList<PendingItem>& pending, const AvatarConfig& config);

// The worn test of an accessory card: the companion slot holds a list of pets.
bool wearsAccessory(const AvatarConfig& config, const QString& slot, const QString& accessoryId);
// Slots worn (the companion slot counts once).
int wornSlotCount(const AvatarConfig& config);

// "🔥" for "flames" … ; empty for any other tag.
QString effectEmoji(const std::optional<QString>& effectTag);

}  // namespace quillon
