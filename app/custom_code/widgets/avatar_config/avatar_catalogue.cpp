/*
 * Holds the built-in accessories and costumes as constant tables of literals and turns them into
 * Qt value lists. Each list is built on the first call for it and shared from then on; the two
 * find functions scan those lists and hand out pointers into them, so a result stays usable as
 * long as the list does. Category names and tier display data sit in arrays indexed by enum value,
 * which ties the order of those arrays to the order of the enumerators.
 */
#include "app/custom_code/widgets/avatar_config/avatar_catalogue.h"

#include <array>

namespace quillon {

namespace {

// Holds only pointers to literals and plain values, so the whole table can be constexpr. Rows are
// filled by position, and the five text columns share one type: swapping two of them, such as name
// and nameZh, still compiles.
struct AccessoryRow {
    // Plain char, unlike the texts, because ids are ASCII and are read as Latin-1.
    const char* id;
    const char8_t* name;
    const char8_t* nameZh;
    const char8_t* emoji;
    const char8_t* desc;
    const char8_t* descZh;
    AccessoryCategory category;
    int cost;
    // Refers to a costume by its id in kCostumes, as the katana does with samurai. The compiler
    // does not check the match, so renaming a costume id means updating these rows too.
    const char8_t* costumeId;  // null: none
    // A tag may stand without a costume: the tiara has sparkle but no costumeId.
    const char8_t* effectTag;  // null: none
};

// Same positional layout as the accessory row, with a tier in place of the category and no link to
// another entry.
struct CostumeRow {
    const char* id;
    const char8_t* name;
    const char8_t* nameZh;
    const char8_t* emoji;
    const char8_t* desc;
    const char8_t* descZh;
    CostumeTier tier;
    int cost;
    const char8_t* effectTag;  // null: none
};

// Emoji keep their variation selectors; the pirate's flag is the joined
// sequence of the black flag and the skull and crossbones.
constexpr AccessoryRow kAccessories[] = {
    {"crown_hat", u8"Golden Crown", u8"金色王冠", u8"👑", u8"A majestic golden crown", u8"华丽的金色王冠",
     AccessoryCategory::hat, 80, nullptr, nullptr},
    {"santa_hat", u8"Santa Hat", u8"圣诞帽", u8"🎅", u8"Festive holiday hat", u8"节日圣诞帽", AccessoryCategory::hat, 60,
     nullptr, nullptr},
    {"halo_hat", u8"Angel Halo", u8"天使光环", u8"😇", u8"A glowing halo above", u8"头顶闪耀光圈",
     AccessoryCategory::hat, 100, nullptr, nullptr},
    {"angel_wings", u8"Angel Wings", u8"天使之翼", u8"🪽", u8"Feathery white wings", u8"洁白羽翼",
     AccessoryCategory::wings, 150, nullptr, nullptr},
    {"bat_wings", u8"Bat Wings", u8"蝙蝠之翼", u8"🦇", u8"Dark leathery wings", u8"暗黑皮翼",
     AccessoryCategory::wings, 120, nullptr, nullptr},
    {"butterfly_wings", u8"Butterfly Wings", u8"蝴蝶之翼", u8"🦋", u8"Colorful butterfly wings", u8"彩色蝶翼",
     AccessoryCategory::wings, 130, nullptr, nullptr},
    {"magic_wand", u8"Magic Wand", u8"魔法棒", u8"🪄", u8"Sparkly magic wand", u8"闪光魔法棒",
     AccessoryCategory::weapon, 90, nullptr, nullptr},
    {"sword", u8"Crystal Sword", u8"水晶剑", u8"⚔️", u8"Gleaming crystal blade", u8"闪耀水晶之刃",
     AccessoryCategory::weapon, 120, nullptr, nullptr},
    {"fire_aura", u8"Fire Aura", u8"烈焰光环", u8"🔥", u8"Blazing fire surrounds you", u8"烈焰环绕全身",
     AccessoryCategory::aura, 200, nullptr, nullptr},
    {"sparkle_aura", u8"Sparkle Aura", u8"星光闪烁", u8"✨", u8"Twinkling stars around you", u8"星辰闪烁环绕",
     AccessoryCategory::aura, 150, nullptr, nullptr},
    {"pet_cat", u8"Kitty Pal", u8"小猫伙伴", u8"🐱", u8"A cute cat follows you", u8"可爱小猫跟随",
     AccessoryCategory::companion, 180, nullptr, nullptr},
    {"pet_dragon", u8"Baby Dragon", u8"小龙崽", u8"🐲", u8"A tiny dragon on your shoulder", u8"肩头小龙崽",
     AccessoryCategory::companion, 250, nullptr, nullptr},
    {"golden_cudgel", u8"Golden Cudgel", u8"如意金箍棒", u8"🏏", u8"The legendary Ruyi Jingu Bang",
     u8"定海神针·如意金箍棒", AccessoryCategory::weapon, 200, u8"monkey_king", u8"glow"},
    {"flame_cudgel", u8"Flame Cudgel", u8"烈焰金箍棒", u8"🔥", u8"Cudgel wreathed in samadhi fire",
     u8"三昧真火缠绕的金箍棒", AccessoryCategory::weapon, 350, u8"monkey_king", u8"flames"},
    {"cloud_cudgel", u8"Cloud Cudgel", u8"筋斗云棒", u8"☁️", u8"Cudgel that summons clouds", u8"唤云驾雾的金箍棒",
     AccessoryCategory::weapon, 300, u8"monkey_king", u8"sparkle"},
    {"katana", u8"Katana", u8"武士刀", u8"🗡️", u8"A razor-sharp katana blade", u8"锋利无比的武士刀",
     AccessoryCategory::weapon, 180, u8"samurai", u8"shimmer"},
    {"dual_katana", u8"Dual Katanas", u8"双刀流", u8"⚔️", u8"Twin blades of the master", u8"二刀流·双刀齐斩",
     AccessoryCategory::weapon, 320, u8"samurai", u8"trail"},
    {"dragon_lance", u8"Dragon Lance", u8"屠龙枪", u8"🔱", u8"A legendary dragon-slaying lance", u8"传说中的屠龙之枪",
     AccessoryCategory::weapon, 280, u8"dragon_knight", u8"flames"},
    {"tiara", u8"Crystal Tiara", u8"水晶皇冠", u8"👸", u8"A sparkling princess tiara", u8"闪耀的公主皇冠",
     AccessoryCategory::hat, 120, nullptr, u8"sparkle"},
    {"fairy_wings", u8"Fairy Wings", u8"仙女之翼", u8"🧚", u8"Delicate fairy wings with sparkles",
     u8"闪闪发光的仙女翅膀", AccessoryCategory::wings, 160, nullptr, u8"sparkle"},
    {"princess_wand", u8"Princess Wand", u8"公主魔杖", u8"🌟", u8"Star-tipped princess wand", u8"星星造型的公主魔杖",
     AccessoryCategory::weapon, 100, nullptr, u8"sparkle"},
    {"rose_bouquet", u8"Rose Bouquet", u8"玫瑰花束", u8"🌹", u8"An enchanted rose bouquet", u8"魔法玫瑰花束",
     AccessoryCategory::weapon, 80, nullptr, u8"sparkle"},
    {"rainbow_aura", u8"Rainbow Aura", u8"彩虹光环", u8"🌈", u8"A magical rainbow glow", u8"梦幻彩虹光芒",
     AccessoryCategory::aura, 180, nullptr, u8"glow"},
    {"pet_unicorn", u8"Baby Unicorn", u8"小独角兽", u8"🦄", u8"A magical unicorn companion", u8"可爱的独角兽伙伴",
     AccessoryCategory::companion, 220, nullptr, u8"sparkle"},
    {"pet_bunny", u8"Magic Bunny", u8"魔法兔兔", u8"🐰", u8"A fluffy magic bunny", u8"毛茸茸的魔法兔兔",
     AccessoryCategory::companion, 150, nullptr, nullptr},
    {"cool_shades", u8"Cool Shades", u8"酷炫墨镜", u8"😎", u8"Classic dark sunglasses", u8"经典黑色太阳镜",
     AccessoryCategory::eyewear, 60, nullptr, nullptr},
    {"star_glasses", u8"Star Glasses", u8"星星眼镜", u8"⭐", u8"Star-shaped party glasses", u8"星形派对眼镜",
     AccessoryCategory::eyewear, 80, nullptr, nullptr},
    {"heart_glasses", u8"Heart Glasses", u8"爱心眼镜", u8"💕", u8"Heart-shaped glasses", u8"心形可爱眼镜",
     AccessoryCategory::eyewear, 80, nullptr, nullptr},
    {"pixel_glasses", u8"Pixel Glasses", u8"像素墨镜", u8"🕶️", u8"Retro pixel sunglasses", u8"复古像素风墨镜",
     AccessoryCategory::eyewear, 100, nullptr, u8"glow"},
    {"round_glasses", u8"Round Glasses", u8"圆框眼镜", u8"🤓", u8"Cute round-frame glasses", u8"可爱圆框眼镜",
     AccessoryCategory::eyewear, 50, nullptr, nullptr},
};

// The list built from this table keeps its order. Costs fall into separate bands by tier (rare 50
// to 80, epic 120 to 250, legendary 300 to 600), but tier and cost are written independently and
// nothing derives one from the other.
constexpr CostumeRow kCostumes[] = {
    {"school_uniform", u8"School Uniform", u8"校服", u8"🎒", u8"Classic school look with tie", u8"经典校服配领带",
     CostumeTier::rare, 50, nullptr},
    {"ninja", u8"Shadow Ninja", u8"暗影忍者", u8"🥷", u8"Silent warrior of the night", u8"暗夜无声的战士",
     CostumeTier::rare, 80, nullptr},
    {"pirate", u8"Captain Bones", u8"骷髅船长", u8"🏴‍☠️", u8"Ruler of the seven seas", u8"七大洋的统治者",
     CostumeTier::epic, 120, nullptr},
    {"royal", u8"Royal Majesty", u8"皇家陛下", u8"👑", u8"Crown, cape and royal elegance", u8"皇冠披风，尊贵优雅",
     CostumeTier::epic, 150, nullptr},
    {"astronaut", u8"Star Explorer", u8"星际探险家", u8"🚀", u8"Journey to the stars", u8"星辰大海的旅程",
     CostumeTier::epic, 200, nullptr},
    {"wizard", u8"Arcane Sage", u8"奥术贤者", u8"🧙", u8"Master of ancient magic", u8"远古魔法的大师",
     CostumeTier::epic, 200, nullptr},
    {"superhero", u8"Ultra Guardian", u8"超能守护者", u8"🦸", u8"Cape, mask and super powers!",
     u8"披风面罩，超能登场！", CostumeTier::legendary, 300, nullptr},
    {"dragon_knight", u8"Dragon Knight", u8"龙骑士", u8"🐉", u8"Ancient armor with dragon wings", u8"远古铠甲与龙翼",
     CostumeTier::legendary, 500, nullptr},
    {"monkey_king", u8"Monkey King", u8"齐天大圣", u8"🐒", u8"The Great Sage Equal to Heaven", u8"大闹天宫的美猴王",
     CostumeTier::legendary, 600, u8"flames"},
    {"astro_boy", u8"Astro Boy", u8"阿童木", u8"🤖", u8"Mighty atom with jet boots", u8"脚踏喷射的铁臂少年",
     CostumeTier::legendary, 500, u8"glow"},
    {"bobby", u8"Bobby Explorer", u8"探险家波比", u8"🧭", u8"Fearless jungle explorer", u8"无畏的丛林探险家",
     CostumeTier::epic, 250, nullptr},
    {"gadget", u8"Inspector Gadget", u8"神探加杰特", u8"🔧", u8"Go-go gadget everything!", u8"万能机械神探",
     CostumeTier::epic, 250, nullptr},
    {"samurai", u8"Bushido Master", u8"武士道之魂", u8"⚔️", u8"Honorable warrior of the east", u8"东方荣耀之武士",
     CostumeTier::legendary, 450, u8"shimmer"},
    {"detective", u8"Clever Detective", u8"名侦探", u8"🔍", u8"One truth prevails!", u8"真相只有一个！",
     CostumeTier::epic, 200, nullptr},
};

// In C++20 a u8 literal is made of char8_t, while fromUtf8 is called here with char; reading the
// same bytes through a char pointer is allowed. The text must end in a zero byte, as literals do.
// Columns that may be null go through optionalRowText instead.
QString rowText(const char8_t* utf8) { return QString::fromUtf8(reinterpret_cast<const char*>(utf8)); }

// Keeps "none" apart from an empty text: a null column becomes an empty optional, and any other
// pointer a string, even one of length zero.
std::optional<QString> optionalRowText(const char8_t* utf8) {
    if (!utf8) return std::nullopt;
    return rowText(utf8);
}

struct TierDisplay {
    // Written 0xAARRGGBB; all three tiers are fully opaque.
    quint32 colour;
    const char8_t* label;
    const char8_t* labelZh;
    const char8_t* stars;
};

// Returns a reference, which stays valid after the call because the table is static.
const TierDisplay& display(CostumeTier tier) {
    static constexpr std::array<TierDisplay, 3> kTiers{{
        {0xFF3498DBu, u8"Rare", u8"稀有", u8"★★"},
        {0xFF9B59B6u, u8"Epic", u8"史诗", u8"★★★"},
        {0xFFFF9800u, u8"Legendary", u8"传说", u8"★★★★"},
    }};
    // Unchecked index: the rows must follow the enumerators' values 0, 1 and 2, and a new tier
    // needs its row here before it is used.
    return kTiers[std::size_t(tier)];
}

// Position is the enum value, and both conversions below read this one array, so they stay each
// other's inverse. Inserting or reordering an enumerator requires the same change here.
constexpr std::array<const char*, 6> kCategoryNames{{"hat", "eyewear", "wings", "weapon", "aura", "companion"}};

}  // namespace

QString accessoryCategoryName(AccessoryCategory category) {
    // The index is not range-checked, so category must be one of the six values that have a name.
    return QString::fromLatin1(kCategoryNames[std::size_t(category)]);
}

// The comparison is exact and case-sensitive: "wings" matches at index 2 and gives
// AccessoryCategory(2), while "Wings" or an empty name gives nullopt.
std::optional<AccessoryCategory> accessoryCategoryFromName(QStringView name) {
    for (std::size_t i = 0; i < kCategoryNames.size(); ++i)
        if (name == QLatin1String(kCategoryNames[i])) return AccessoryCategory(i);
    return std::nullopt;
}

// This and the next three are looked up from the tier on every call, so they follow a changed
// tier. A legendary costume gives 0xFFFF9800.
quint32 CostumeDef::tierColor() const { return display(tier).colour; }
QString CostumeDef::tierLabel() const { return rowText(display(tier).label); }
QString CostumeDef::tierLabelZh() const { return rowText(display(tier).labelZh); }
// The scale starts at two stars for rare and ends at four for legendary.
QString CostumeDef::stars() const { return rowText(display(tier).stars); }

const QList<AccessoryDef>& builtInAccessories() {
    // The lambda runs once, on the first call, and C++ makes that initialisation thread-safe.
    // Later calls return the same constant list, so the strings are converted only once and
    // element addresses stay put.
    static const QList<AccessoryDef> list = [] {
        QList<AccessoryDef> out;
        // Values are passed by position, so this order has to follow the members of AccessoryDef.
        // Only the last two columns may be null and take the optional conversion.
        for (const AccessoryRow& r : kAccessories)
            out.append(AccessoryDef{QString::fromLatin1(r.id), rowText(r.name), rowText(r.nameZh), rowText(r.emoji),
                                    rowText(r.desc), rowText(r.descZh), r.category, r.cost,
                                    optionalRowText(r.costumeId), optionalRowText(r.effectTag)});
        return out;
    }();
    return list;
}

const QList<CostumeDef>& builtInCostumes() {
    // Built once in the same way as the accessory list, but independently of it: asking for one
    // does not build the other.
    static const QList<CostumeDef> list = [] {
        QList<CostumeDef> out;
        // CostumeDef is filled by position too; effectTag is its only optional column, set for
        // just three costumes.
        for (const CostumeRow& r : kCostumes)
            out.append(CostumeDef{QString::fromLatin1(r.id), rowText(r.name), rowText(r.nameZh), rowText(r.emoji),
                                  rowText(r.desc), rowText(r.descZh), r.tier, r.cost, optionalRowText(r.effectTag)});
        return out;
    }();
    return list;
}

// A linear scan with exact comparison; if two rows had the same id, the first would win. An
// unknown or empty id gives null, so callers must test the result. The pointer refers to an
// element of the shared list and must not be deleted.
const AccessoryDef* findBuiltInAccessory(QStringView id) {
    for (const AccessoryDef& a : builtInAccessories())
        if (a.id == id) return &a;
    return nullptr;
}

// Same rules as the accessory search. An accessory's costumeId can be resolved here: dragon_lance
// carries dragon_knight, which finds the legendary costume costing 500.
const CostumeDef* findCostume(QStringView id) {
    for (const CostumeDef& c : builtInCostumes())
        if (c.id == id) return &c;
    return nullptr;
}

}  // namespace quillon
