// The builder's tab contents: six appearance panels that set the working
// copy's integer fields, and the two shop panels with their cards.

#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/widgets/accessory_images/accessory_image_source.h"
#include "app/custom_code/widgets/avatar_builder_page/avatar_builder_page.h"
#include "app/custom_code/widgets/avatar_character_painter/chibi_painter.h"
#include "app/custom_code/widgets/avatar_builder_page/option_list_view.h"

#include <QHash>

namespace quillon {

namespace {

using Kind = OptionEntry::Kind;

// Spacing between rows; px becomes the entry's height in the list as it is. The key stays empty,
// so the view neither finds nor animates this entry.
OptionEntry gap(int px) {
    OptionEntry e;
    e.kind = Kind::gap;
    e.gap = px;
    return e;
}

// A section title above a row. It has no key and no tap handler, so the view paints it but a press
// on it does nothing.
OptionEntry label(const QString& text) {
    OptionEntry e;
    e.kind = Kind::label;
    e.text = text;
    return e;
}

// Keeps the palette's order, because a circle's position is the value stored in the configuration.
// QColor::fromRgba keeps the alpha byte, which the plain QColor(QRgb) constructor would drop.
QList<QColor> colours(const QList<QRgb>& palette) {
    QList<QColor> out;
    for (const QRgb c : palette) out << QColor::fromRgba(c);
    return out;
}

// A stored value outside the row becomes -1, which matches no item, so the row shows nothing
// selected. With six items, 5 stays 5 while 6 and -2 both give -1. The range is tested on the
// 64-bit value, before the narrowing to int.
int selectedIn(qint64 value, qsizetype count) { return value >= 0 && value < count ? int(value) : -1; }

// Compared with the slot name of an accessory to decide how it is taken off. It has to stay equal
// to the name accessoryCategoryName gives the companion category, or pets would be handled like
// one-per-slot items.
const QString kPetSlot = QStringLiteral("companion");

}  // namespace

// Picks the builder of one tab's entries. The switch has no default, so a compiler can warn when a
// new category lacks a case; a value outside the enum falls through to an empty panel.
QList<OptionEntry> AvatarBuilderPage::_buildCategoryOptions(AvatarCategory category, bool dark) {
    switch (category) {
    case AvatarCategory::costumes: return _buildCostumesOptions(dark);
    case AvatarCategory::accessories: return _buildAccessoriesOptions(dark);
    case AvatarCategory::gender: return _buildGenderOptions(dark);
    case AvatarCategory::face: return _buildFaceOptions(dark);
    case AvatarCategory::hair: return _buildHairOptions(dark);
    case AvatarCategory::top: return _buildTopOptions(dark);
    case AvatarCategory::bottom: return _buildBottomOptions(dark);
    case AvatarCategory::shoes: return _buildShoeOptions(dark);
    }
    return {};
}

namespace {

// One labelled row of a panel: a colour row or a row of icon tiles setting one field.
struct RowMaker {
    AvatarBuilderPage* page;
    // Runs a change of the working copy through the page's _update, so a row never writes its
    // field on its own.
    std::function<void(const std::function<void()>&)> update;

    // The selection is read from the field now, while the tap writes to the field later through
    // the pointer. The field must therefore outlive the entry. The callers pass members of the
    // page's _config, which is assigned in place, so their addresses stay the same when the
    // configuration is replaced.
    OptionEntry colourRow(const QString& key, const QList<QRgb>& palette, qint64* field) const {
        OptionEntry e;
        e.kind = Kind::colours;
        e.key = key;
        e.colours = colours(palette);
        e.selected = selectedIn(*field, palette.size());
        // The handler outlives this RowMaker, which is a local of the panel builder. It takes its
        // own copy of the function, since capturing this would leave it pointing at a destroyed
        // object.
        auto up = update;
        e.onTap = [up, field](int i) { up([field, i] { *field = i; }); };
        return e;
    }

    // The number of tiles comes from the icons, and labels are matched to them by position. That
    // position is also what a tap stores, so reordering a list changes the meaning of values
    // already stored; appending keeps them.
    OptionEntry styleRow(const QString& key, const QStringList& icons, const QStringList& labels, qint64* field) const {
        OptionEntry e;
        e.kind = Kind::styles;
        e.key = key;
        e.count = int(icons.size());
        e.icons = icons;
        e.labels = labels;
        e.selected = selectedIn(*field, e.count);
        auto up = update;
        e.onTap = [up, field](int i) { up([field, i] { *field = i; }); };
        return e;
    }
};

}  // namespace

// Two large choices that set the gender, followed by the skin colours. The tap stores the
// position, so the boy must stay first (0) and the girl second (1).
QList<OptionEntry> AvatarBuilderPage::_buildGenderOptions(bool) {
    const RowMaker rows{this, [this](const std::function<void()>& c) { _update(c); }};
    OptionEntry choose;
    choose.kind = Kind::bigChoices;
    choose.key = QStringLiteral("gender");
    // Big choices carry their own selected flags, and the view reads those rather than the entry's
    // selected index. A gender other than 0 or 1 leaves both unmarked.
    choose.choices = {{QStringLiteral("👦"), _t("Boy", "男孩"), _config.gender == 0},
                      {QStringLiteral("👧"), _t("Girl", "女孩"), _config.gender == 1}};
    choose.onTap = [this](int i) { _update([this, i] { _config.gender = i; }); };
    return {label(_t("Choose", "选择")), choose, gap(16), label(_t("Skin Tone", "肤色")),
            rows.colourRow(QStringLiteral("skinTone"), avatarPalette(AvatarPalette::Skin), &_config.skinTone)};
}

// Five tile rows and one colour row, each tied to one field. The two local helpers turn the
// literal lists into icon names and translated labels, which must list the styles in the same
// order.
QList<OptionEntry> AvatarBuilderPage::_buildFaceOptions(bool) {
    const RowMaker rows{this, [this](const std::function<void()>& c) { _update(c); }};
    // Latin-1 is enough here because icon names are plain ASCII. The labels hold Chinese text and
    // go through _t instead.
    const auto s = [](std::initializer_list<const char*> names) {
        QStringList out;
        for (const char* n : names) out << QString::fromLatin1(n);
        return out;
    };
    // Keeps the two languages of a label side by side, so one position cannot end up naming
    // different styles in different languages.
    const auto l = [this](std::initializer_list<std::pair<const char*, const char*>> pairs) {
        QStringList out;
        for (const auto& [en, zh] : pairs) out << _t(en, zh);
        return out;
    };
    // A tile's place in its row is the stored value: Cat is the fourth eye style and stores 3, and
    // None comes first under Blush, so 0 means no blush. New styles belong at the end of a row.
    return {
        label(_t("Face Shape", "脸型")),
        rows.styleRow(QStringLiteral("faceShape"),
                      s({"circle_outlined", "crop_portrait_rounded", "square_rounded", "favorite_rounded"}),
                      l({{"Round", "圆形"}, {"Oval", "鹅蛋"}, {"Square", "方形"}, {"Heart", "心形"}}), &_config.faceShape),
        gap(8),
        label(_t("Eyes", "眼睛")),
        rows.styleRow(QStringLiteral("eyeStyle"),
                      s({"visibility_rounded", "auto_awesome", "sentiment_satisfied_rounded", "pets_rounded",
                         "radio_button_checked"}),
                      l({{"Round", "圆形"}, {"Sparkle", "闪亮"}, {"Happy", "开心"}, {"Cat", "猫咪"}, {"Dot", "点点"}}),
                      &_config.eyeStyle),
        gap(8),
        label(_t("Eye Color", "瞳色")),
        rows.colourRow(QStringLiteral("eyeColor"), avatarPalette(AvatarPalette::Eye), &_config.eyeColor),
        gap(8),
        label(_t("Eyebrows", "眉毛")),
        rows.styleRow(QStringLiteral("eyebrowStyle"),
                      s({"remove_rounded", "horizontal_rule_rounded", "linear_scale_rounded", "minimize_rounded"}),
                      l({{"Natural", "自然"}, {"Straight", "平直"}, {"Thick", "粗眉"}, {"Thin", "细眉"}}),
                      &_config.eyebrowStyle),
        gap(8),
        label(_t("Mouth", "嘴巴")),
        rows.styleRow(QStringLiteral("mouthStyle"),
                      s({"sentiment_satisfied_rounded", "sentiment_very_satisfied_rounded", "mood_rounded",
                         "cruelty_free_rounded"}),
                      l({{"Smile", "微笑"}, {"Grin", "大笑"}, {"Ooh", "惊讶"}, {"Cat", "猫嘴"}}), &_config.mouthStyle),
        gap(8),
        label(_t("Blush", "腮红")),
        rows.styleRow(QStringLiteral("blushStyle"), s({"block_rounded", "circle", "favorite_rounded"}),
                      l({{"None", "无"}, {"Circle", "圆形"}, {"Heart", "爱心"}}), &_config.blushStyle),
    };
}

// The offered styles depend on the gender, but both lists write to the same hairStyle field. Index
// 1 reads as Spiky in the first list and as Wavy in the second. Both have six entries, so an index
// that is valid for one is valid for the other.
QList<OptionEntry> AvatarBuilderPage::_buildHairOptions(bool) {
    const RowMaker rows{this, [this](const std::function<void()>& c) { _update(c); }};
    QStringList icons;
    QStringList labels;
    // Only 0 gets the first list; any other value, not just 1, gets the second.
    if (_config.gender == 0) {
        icons = {QStringLiteral("air_rounded"), QStringLiteral("bolt_rounded"), QStringLiteral("swap_horiz_rounded"),
                 QStringLiteral("egg_rounded"), QStringLiteral("waves_rounded"), QStringLiteral("crop_square_rounded")};
        labels = {_t("Swept", "侧分"), _t("Spiky", "刺猬"), _t("Side", "偏分"),
                  _t("Bowl", "蘑菇"),  _t("Messy", "凌乱"), _t("Buzz", "板寸")};
    } else {
        icons = {QStringLiteral("straighten_rounded"), QStringLiteral("waves_rounded"), QStringLiteral("group_rounded"),
                 QStringLiteral("trending_up_rounded"), QStringLiteral("content_cut_rounded"), QStringLiteral("circle_rounded")};
        labels = {_t("Long", "长发"),     _t("Wavy", "波浪"), _t("Twintails", "双马尾"),
                  _t("Ponytail", "马尾"), _t("Bob", "波波头"), _t("Bun", "丸子头")};
    }
    return {label(_t("Style", "发型")), rows.styleRow(QStringLiteral("hairStyle"), icons, labels, &_config.hairStyle),
            gap(12), label(_t("Hair Color", "发色")),
            rows.colourRow(QStringLiteral("hairColor"), avatarPalette(AvatarPalette::Hair), &_config.hairColor)};
}

// Icons and labels are paired by position, so an insertion must be made in both lists. A topStyle
// of 3 marks the fourth tile, the cloud icon with the label Sweater.
QList<OptionEntry> AvatarBuilderPage::_buildTopOptions(bool) {
    const RowMaker rows{this, [this](const std::function<void()>& c) { _update(c); }};
    const QStringList icons{QStringLiteral("checkroom_rounded"), QStringLiteral("dry_cleaning_rounded"),
                            QStringLiteral("style_rounded"),     QStringLiteral("cloud_rounded"),
                            QStringLiteral("view_stream_rounded"), QStringLiteral("shield_rounded")};
    const QStringList labels{_t("T-Shirt", "T恤"), _t("Hoodie", "连帽衫"), _t("Button-Up", "衬衫"),
                             _t("Sweater", "毛衣"), _t("Varsity", "校服"), _t("Tank Top", "背心")};
    return {label(_t("Style", "款式")), rows.styleRow(QStringLiteral("topStyle"), icons, labels, &_config.topStyle),
            gap(12), label(_t("Color", "颜色")),
            rows.colourRow(QStringLiteral("topColor"), avatarPalette(AvatarPalette::Top), &_config.topColor)};
}

// Built like the top panel, with four styles: a bottomStyle of 2 marks Skirt, and a stored 4 would
// mark no tile, since selectedIn turns it into -1.
QList<OptionEntry> AvatarBuilderPage::_buildBottomOptions(bool) {
    const RowMaker rows{this, [this](const std::function<void()>& c) { _update(c); }};
    const QStringList icons{QStringLiteral("straighten_rounded"), QStringLiteral("short_text_rounded"),
                            QStringLiteral("checkroom_rounded"), QStringLiteral("view_column_rounded")};
    const QStringList labels{_t("Pants", "长裤"), _t("Shorts", "短裤"), _t("Skirt", "裙子"), _t("Baggy", "阔腿裤")};
    return {label(_t("Style", "款式")), rows.styleRow(QStringLiteral("bottomStyle"), icons, labels, &_config.bottomStyle),
            gap(12), label(_t("Color", "颜色")),
            rows.colourRow(QStringLiteral("bottomColor"), avatarPalette(AvatarPalette::Bottom), &_config.bottomColor)};
}

// The same pairing by position as in the other clothing panels: tapping Sandals, the fourth tile,
// stores 3 in shoeStyle.
QList<OptionEntry> AvatarBuilderPage::_buildShoeOptions(bool) {
    const RowMaker rows{this, [this](const std::function<void()>& c) { _update(c); }};
    const QStringList icons{QStringLiteral("directions_run_rounded"), QStringLiteral("hiking_rounded"),
                            QStringLiteral("weekend_rounded"), QStringLiteral("flip_camera_android_rounded")};
    const QStringList labels{_t("Sneakers", "运动鞋"), _t("Boots", "靴子"), _t("Loafers", "乐福鞋"), _t("Sandals", "凉鞋")};
    return {label(_t("Style", "款式")), rows.styleRow(QStringLiteral("shoeStyle"), icons, labels, &_config.shoeStyle),
            gap(12), label(_t("Color", "颜色")),
            rows.colourRow(QStringLiteral("shoeColor"), avatarPalette(AvatarPalette::Shoe), &_config.shoeColor)};
}

// Fills a card entry from its parts. Both badge texts are set whatever the status, because the
// view chooses between them when it paints; the cost appears only on a locked card. The tap
// receives an item index, which has no use for a card and is ignored by the handlers below.
OptionEntry AvatarBuilderPage::shopCard(const QString& key, const QString& emoji, const QString& title,
                                        const QString& subtitle, QColor accent, int cost, CostumeStatus status,
                                        std::function<void(int)> tap) const {
    OptionEntry e;
    e.kind = Kind::card;
    e.key = key;
    e.emoji = emoji;
    e.text = title;
    e.subtitle = subtitle;
    e.accent = accent;
    e.cost = cost;
    e.status = status;
    e.badgeEquipped = _t("Equipped", "已装备");
    e.badgeEquip = _t("Equip", "装备");
    e.onTap = std::move(tap);
    return e;
}

// Tries the change on _config, keeps a copy of the result and restores the old state, so canPick
// can judge the cost against the avatar as it would look. An accepted change then runs a second
// time inside _update. The change must therefore give the same result when run twice from the same
// start.
void AvatarBuilderPage::pickPaid(PendingItem item, const std::function<void()>& change) {
    // The coins must cover this item and the other picks the avatar would still wear with it.
    const AvatarConfig before = _config.copyWith();
    // The trial calls the change directly instead of through _update, so a refused pick does not
    // pass through the page's normal update path.
    change();
    const AvatarConfig after = _config.copyWith();
    // Restored before the check, so a refusal leaves the avatar untouched. It also matters for an
    // accepted pick: without it, the second run would start from a configuration that already
    // wears the item.
    _config = before.copyWith();
    if (!canPick(item.cost, progress_.coins(), _pendingItems, after)) return;
    // An item is listed once, so picking it again does not add its cost to the pending picks a
    // second time.
    if (!_pendingItems.contains(item)) _pendingItems << item;
    _update(change);
}

// Lists the coin header, the Basic card, the picture characters if there are any, and the drawn
// costumes. A costume and a character exclude each other: putting one on clears the other, and
// Basic clears both.
QList<OptionEntry> AvatarBuilderPage::_buildCostumesOptions(bool) {
    QList<OptionEntry> out;
    OptionEntry header;
    header.kind = Kind::header;
    header.text = _t("Costumes", "皮肤");
    header.coins = progress_.coins();
    out << header << gap(8);
    // Basic counts as worn only when neither a costume nor a character is set.
    const bool basic = !_config.costumeId() && !_config.characterId();
    // The Basic card costs nothing and is either equipped or owned, so it never shows a price and
    // its tap needs no coin check.
    out << shopCard(QStringLiteral("basic"), QStringLiteral("👤"), _t("Basic", "基础"), {}, QColor(0x9E, 0x9E, 0x9E), 0,
                    basic ? CostumeStatus::equipped : CostumeStatus::owned, [this](int) {
                        _update([this] {
                            AvatarConfig::Changes c;
                            // Both flags are raised because either one may be what the avatar
                            // wears, and the card does not look which.
                            c.clearCostume = true;
                            c.clearCharacter = true;
                            _config = _config.copyWith(c);
                        });
                    });
    out << gap(8);

    // Without an image source the list is empty and the whole section is left out. The loop below
    // relies on this when it uses images_ without another null check.
    const QList<CharacterDef> characters = images_ ? images_->characters() : QList<CharacterDef>();
    if (!characters.isEmpty()) {
        out << label(_t("Characters", "角色形象"));
        for (const CharacterDef& c : characters) {
            const QString id = c.id;
            // Built from the same fields each time the panel is made, which lets contains
            // recognise a pick made from an earlier set of cards. The slot stays empty, as a
            // character does not go into an accessory slot.
            const PendingItem item{PendingItem::Kind::character, id, {}, c.cost};
            const bool owned = progress_.hasItem(purchaseIdOf(item.kind, id));
            const bool worn = _config.characterId() == id;
            const bool pending = _pendingItems.contains(item);
            // Captured by value in the tap handler below, so a card built while its picture is
            // loading stays inert until the panel is built again.
            const bool ready = images_->getCharacterImage(id).has_value();
            // Worn comes first, so an unpaid pick on the avatar shows as equipped. Taken off
            // again, it is still pending and shows as owned, with the equip badge instead of its
            // price.
            const CostumeStatus status = worn ? CostumeStatus::equipped
                                         : (owned || pending) ? CostumeStatus::owned
                                                              : CostumeStatus::locked;
            const QString subtitle = ready ? QStringLiteral("\U0001F5BC\uFE0F ") + _t("Image", "图像") : _t("Loading…", "加载中…");
            // Handed either to _update or to pickPaid, which runs it twice. It captures a copy of
            // the id, because the loop's reference is gone by the time of a tap.
            auto wear = [this, id] {
                AvatarConfig::Changes ch;
                ch.characterId = id;
                ch.clearCostume = true;
                _config = _config.copyWith(ch);
            };
            // The prefix keeps this key apart from a costume with the same id; the view finds and
            // animates cards by key.
            out << shopCard(QStringLiteral("character:") + id, c.emoji, _t(c.name, c.nameZh), subtitle,
                            QColor(0x00, 0x96, 0x88), c.cost, status, [this, item, status, ready, wear](int) {
                                // A worn character has nothing to change, and one whose picture is
                                // not there yet cannot be put on.
                                if (status == CostumeStatus::equipped || !ready) return;
                                if (status == CostumeStatus::owned)
                                    _update(wear);
                                else
                                    pickPaid(item, wear);
                            });
            out << gap(8);
        }
        out << gap(12);
    }

    out << label(_t("Drawn Costumes", "绘制皮肤"));
    // These cards have no loading state, so unlike the characters they can be tapped as soon as
    // they are listed.
    for (const CostumeDef& c : builtInCostumes()) {
        const QString id = c.id;
        const PendingItem item{PendingItem::Kind::costume, id, {}, c.cost};
        const bool owned = progress_.hasItem(purchaseIdOf(item.kind, id));
        const bool worn = _config.costumeId() == id;
        const bool pending = _pendingItems.contains(item);
        // Same order as for the characters: worn, then bought or pending, then locked.
        const CostumeStatus status = worn ? CostumeStatus::equipped
                                     : (owned || pending) ? CostumeStatus::owned
                                                          : CostumeStatus::locked;
        // The mirror of the character's change: it sets the costume and clears the character.
        auto wear = [this, id] {
            AvatarConfig::Changes ch;
            ch.costumeId = id;
            ch.clearCharacter = true;
            _config = _config.copyWith(ch);
        };
        out << shopCard(QStringLiteral("costume:") + id, c.emoji, _t(c.name, c.nameZh),
                        c.stars() + u' ' + _t(c.tierLabel(), c.tierLabelZh()), QColor::fromRgba(c.tierColor()), c.cost,
                        status, [this, item, status, wear](int) {
                            if (status == CostumeStatus::equipped) return;
                            if (status == CostumeStatus::owned)
                                _update(wear);
                            else
                                pickPaid(item, wear);
                        });
        out << gap(8);
    }
    return out;
}

// Sorts the offered accessories into groups by category, then writes a title and the cards for
// each group. Unlike the costume cards, a worn accessory can be tapped to take it off.
QList<OptionEntry> AvatarBuilderPage::_buildAccessoriesOptions(bool) {
    // The entries offered: unbound ones and those bound to the costume worn.
    const QList<AccessoryDef> all = images_ ? images_->allAccessoryDefs() : builtInAccessories();
    // QHash has no fixed order, so the categories are kept here in the order they first appear.
    // Hat, wings, hat gives the order hat, wings, with two entries in the hat group.
    QList<AccessoryCategory> order;
    QHash<int, QList<AccessoryDef>> groups;
    for (const AccessoryDef& a : all) {
        // An empty costume id counts as unbound. A bound accessory is skipped when another costume
        // is worn and also when none is, since a filled optional never equals an empty one.
        if (a.costumeId && !a.costumeId->isEmpty() && a.costumeId != _config.costumeId()) continue;
        if (!order.contains(a.category)) order << a.category;
        groups[int(a.category)] << a;
    }

    QList<OptionEntry> out;
    OptionEntry header;
    header.kind = Kind::header;
    header.text = _t("Add-ons", "配饰");
    header.coins = progress_.coins();
    // Left unset on a bare avatar, in which case the view draws no count badge.
    if (!_config.accessories().isEmpty()) header.countBadge = wornSlotCount(_config);
    out << header << gap(8);
    if (!_config.accessories().isEmpty()) {
        out << shopCard(QStringLiteral("clearAll"), QStringLiteral("❌"), _t("Clear All", "清除全部"), {},
                        QColor(0x9E, 0x9E, 0x9E), 0, CostumeStatus::owned, [this](int) {
                            _update([this] {
                                AvatarConfig::Changes c;
                                c.clearAllAccessories = true;
                                _config = _config.copyWith(c);
                            });
                        });
        out << gap(12);
    }
    // Built once and kept, so it holds both languages; _t makes the choice on each build of the
    // panel. A new category needs its pair here, because value() yields two null pointers for an
    // absent key.
    static const QHash<int, std::pair<const char*, const char*>> titles{
        {int(AccessoryCategory::hat), {"Hats", "帽饰"}},       {int(AccessoryCategory::eyewear), {"Eyewear", "眼镜"}},
        {int(AccessoryCategory::wings), {"Wings", "翅膀"}},    {int(AccessoryCategory::weapon), {"Weapons", "武器"}},
        {int(AccessoryCategory::aura), {"Auras", "光环"}},     {int(AccessoryCategory::companion), {"Pets", "宠物"}},
    };
    for (const AccessoryCategory category : order) {
        const auto [en, zh] = titles.value(int(category));
        QString title = _t(en, zh);
        if (category == AccessoryCategory::companion) title += u' ' + _t("(multi)", "(多选)");
        out << label(title) << gap(4);
        const QString slot = accessoryCategoryName(category);
        for (const AccessoryDef& a : groups.value(int(category))) {
            const QString id = a.id;
            const PendingItem item{PendingItem::Kind::accessory, id, slot, a.cost};
            const bool owned = progress_.hasItem(purchaseIdOf(item.kind, id));
            const bool pending = _pendingItems.contains(item);
            // Asked by slot and id together, so a slot holding several pets marks each of them
            // separately.
            const bool worn = wearsAccessory(_config, slot, id);
            const CostumeStatus status = worn ? CostumeStatus::equipped
                                         : (owned || pending) ? CostumeStatus::owned
                                                              : CostumeStatus::locked;
            // The same test as in the filter above, so a bound card that gets this far belongs to
            // the costume now worn.
            const bool bound = a.costumeId && !a.costumeId->isEmpty();
            QString name = _t(a.name, a.nameZh);
            if (bound) name += QStringLiteral(" 🔗");
            if (a.effectTag) name += u' ' + effectEmoji(a.effectTag);
            const bool pet = slot == kPetSlot;
            auto put = [this, slot, id] { _config = _config.withAccessory(slot, id); };
            // A worn pet is taken off by the same call that put it on, naming that pet, while the
            // other slots are emptied. Emptying the pet slot would not single out the tapped pet
            // among several.
            auto off = [this, slot, id, pet] {
                _config = pet ? _config.withAccessory(slot, id) : _config.withAccessory(slot, std::nullopt);
            };
            out << shopCard(QStringLiteral("accessory:") + id, a.emoji, name, bound ? _t("Exclusive", "专属") : QString(),
                            QColor(0x67, 0x3A, 0xB7), a.cost, status, [this, item, status, put, off](int) {
                                // Taking off and putting on an owned item go straight to _update;
                                // only a locked item goes through the coin check in pickPaid.
                                if (status == CostumeStatus::equipped)
                                    _update(off);
                                else if (status == CostumeStatus::owned)
                                    _update(put);
                                else
                                    pickPaid(item, put);
                            });
            out << gap(8);
        }
        // Added to the gap after the last card, so groups stand 16 apart and cards 8.
        out << gap(8);
    }
    return out;
}

}  // namespace quillon
