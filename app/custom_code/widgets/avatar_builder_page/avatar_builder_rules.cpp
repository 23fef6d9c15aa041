/*
 * Works out which tabs an avatar gets, what a pick is called as a purchase, whether it fits the
 * coins, and what a Save buys. These are free functions that leave their arguments unchanged and
 * return new values, so the caller keeps the configuration and the pending list. Nearly all the
 * money rules rest on wears(): a pick the avatar no longer wears stays in the pending list but
 * costs nothing and is not bought.
 */
#include "app/custom_code/widgets/avatar_builder_page/avatar_builder_rules.h"

#include <algorithm>

namespace quillon {

namespace {

// The one slot whose value is a comma-separated list of ids, not a single id; wearsAccessory and
// takeOff both branch on it.
const QString kCompanion = QStringLiteral("companion");

}  // namespace

// The icon names are in the rounded form that materialGlyphName takes.
AvatarCategoryTab avatarCategoryTab(AvatarCategory category) {
    switch (category) {
    case AvatarCategory::costumes: return {QStringLiteral("Costumes"), QStringLiteral("皮肤"), QStringLiteral("auto_awesome_rounded")};
    case AvatarCategory::accessories: return {QStringLiteral("Add-ons"), QStringLiteral("配饰"), QStringLiteral("star_rounded")};
    case AvatarCategory::gender: return {QStringLiteral("Gender"), QStringLiteral("性别"), QStringLiteral("wc_rounded")};
    case AvatarCategory::face: return {QStringLiteral("Face"), QStringLiteral("面部"), QStringLiteral("face_rounded")};
    case AvatarCategory::hair: return {QStringLiteral("Hair"), QStringLiteral("发型"), QStringLiteral("content_cut_rounded")};
    case AvatarCategory::top: return {QStringLiteral("Top"), QStringLiteral("上衣"), QStringLiteral("checkroom_rounded")};
    case AvatarCategory::bottom: return {QStringLiteral("Bottom"), QStringLiteral("下装"), QStringLiteral("straighten_rounded")};
    case AvatarCategory::shoes: return {QStringLiteral("Shoes"), QStringLiteral("鞋子"), QStringLiteral("ice_skating_rounded")};
    }
    return {};
}

QList<AvatarCategory> visibleCategories(const AvatarConfig& config) {
    using C = AvatarCategory;
    // The character is tested first, so it decides the tabs even when a costume is set as well.
    if (config.characterId()) return {C::costumes, C::accessories};
    if (config.costumeId()) return {C::costumes, C::accessories, C::gender, C::face, C::hair};
    return {C::costumes, C::accessories, C::gender, C::face, C::hair, C::top, C::bottom, C::shoes};
}

// The prefix keeps kinds apart: a costume and a character that share an id still get different
// purchase ids.
QString purchaseIdOf(PendingItem::Kind kind, const QString& id) {
    switch (kind) {
    case PendingItem::Kind::costume: return QStringLiteral("costume_") + id;
    case PendingItem::Kind::character: return QStringLiteral("character_") + id;
    case PendingItem::Kind::accessory: return QStringLiteral("accessory_") + id;
    }
    return {};
}

bool wearsAccessory(const AvatarConfig& config, const QString& slot, const QString& accessoryId) {
    const std::optional<QString> worn = config.accessory(slot);
    if (!worn) return false;
    // Splitting compares whole ids: with "cat,dog" worn, "dog" matches and "do" does not. An empty
    // value gives no parts, so nothing matches.
    if (slot == kCompanion) return worn->split(u',', Qt::SkipEmptyParts).contains(accessoryId);
    return *worn == accessoryId;
}

int wornSlotCount(const AvatarConfig& config) { return int(config.accessories().size()); }

bool wears(const AvatarConfig& config, const PendingItem& item) {
    switch (item.kind) {
    // An unset costume or character compares unequal to any id.
    case PendingItem::Kind::costume: return config.costumeId() == item.id;
    case PendingItem::Kind::character: return config.characterId() == item.id;
    case PendingItem::Kind::accessory: return wearsAccessory(config, item.slot, item.id);
    }
    return false;
}

AvatarConfig takeOff(const AvatarConfig& config, const PendingItem& item) {
    // Without this test, taking off costume A while B is worn would strip B, and an accessory
    // whose slot now holds another one would empty that slot.
    if (!wears(config, item)) return config.copyWith();
    AvatarConfig::Changes changes;
    switch (item.kind) {
    case PendingItem::Kind::costume: changes.clearCostume = true; return config.copyWith(changes);
    case PendingItem::Kind::character: changes.clearCharacter = true; return config.copyWith(changes);
    case PendingItem::Kind::accessory:
        // A pet worn a second time comes off; any other slot is emptied.
        if (item.slot == kCompanion) return config.withAccessory(item.slot, item.id);
        return config.withAccessory(item.slot, std::nullopt);
    }
    return config.copyWith();
}

int pendingCostWorn(const QList<PendingItem>& pending, const AvatarConfig& config) {
    int sum = 0;
    for (const PendingItem& item : pending)
        if (wears(config, item)) sum += qMax(0, item.cost);
    return sum;
}

bool canPick(int cost, int coins, const QList<PendingItem>& pending, const AvatarConfig& config) {
    // Widened to 64 bits so that adding the two amounts cannot overflow. An exact match passes:
    // 100 coins cover a cost of 60 with 40 pending, but not with 41. An entry for the same item
    // that is still in `pending` would be counted twice.
    return qint64(coins) >= qint64(cost) + pendingCostWorn(pending, config);
}

QList<PendingItem> purchasesForSave(const QList<PendingItem>& pending, const AvatarConfig& config) {
    QList<PendingItem> out;
    // One pass per kind gives the order, and the list's own order holds within a kind: accessory
    // A, costume B, accessory C, all worn, come out as B, A, C. Repeated entries are not merged.
    for (const PendingItem::Kind kind :
         {PendingItem::Kind::costume, PendingItem::Kind::character, PendingItem::Kind::accessory})
        for (const PendingItem& item : pending)
            if (item.kind == kind && wears(config, item)) out << item;
    return out;
}

QString effectEmoji(const std::optional<QString>& effectTag) {
    if (!effectTag) return {};
    static const std::pair<const char*, const char*> marks[] = {
        {"flames", "🔥"}, {"glow", "💫"}, {"sparkle", "✨"}, {"shimmer", "🌟"}, {"trail", "💨"}, {"particles", "🌀"}};
    // The match is exact, including case. The emoji go through fromUtf8 because Latin-1 has no
    // such characters.
    for (const auto& [tag, emoji] : marks)
        if (*effectTag == QLatin1String(tag)) return QString::fromUtf8(emoji);
    return {};
}

}  // namespace quillon
