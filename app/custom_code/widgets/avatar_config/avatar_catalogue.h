#pragma once
// The costumes and accessories that ship with the app, in the order the
// builder shows them: the one list the avatar record's old single-accessory
// form, the shop, the painter and the effect pass all read. Downloaded
// accessories (the accessory image service) come after the built-in ones;
// costumes are never downloaded.

#include <QList>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <optional>

namespace quillon {

// The accessory slots; a value's name is the slot key of an avatar record's
// accessories and the "category" of a downloaded accessory.
enum class AccessoryCategory { hat, eyewear, wings, weapon, aura, companion };

enum class CostumeTier { rare, epic, legendary };

// "hat", "eyewear", …, "companion".
QString accessoryCategoryName(AccessoryCategory category);
// The category of a slot name; none for any other text.
std::optional<AccessoryCategory> accessoryCategoryFromName(QStringView name);

struct AccessoryDef {
    QString id;
    QString name;
    QString nameZh;
    QString emoji;
    QString desc;
    QString descZh;
    AccessoryCategory category = AccessoryCategory::hat;
    int cost = 0;
    // Set: the accessory belongs to that costume and is offered only with it.
    std::optional<QString> costumeId;
    // The effect drawn around the avatar while it is worn.
    std::optional<QString> effectTag;
};

struct CostumeDef {
    QString id;
    QString name;
    QString nameZh;
    QString emoji;
    QString desc;
    QString descZh;
    CostumeTier tier = CostumeTier::rare;
    int cost = 0;
    std::optional<QString> effectTag;

    // The tier's colour as 0xAARRGGBB.
    quint32 tierColor() const;
    // The tier's English label; tierLabelZh its Chinese one.
    QString tierLabel() const;
    QString tierLabelZh() const;
    // "★★" to "★★★★".
    QString stars() const;
};

// The thirty built-in accessories and the fourteen costumes, in list order.
const QList<AccessoryDef>& builtInAccessories();
const QList<CostumeDef>& builtInCostumes();

// The first entry with exactly this id; null when the list has none.
const AccessoryDef* findBuiltInAccessory(QStringView id);
const CostumeDef* findCostume(QStringView id);

}  // namespace quillon
