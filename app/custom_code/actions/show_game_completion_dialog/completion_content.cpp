/*
 * Looks names up in short fixed lists and falls back to a default when one is not found, so the
 * dialog has something to draw even for an item it does not know. For the avatar, the equipped
 * items are first searched for one that is not a default; then each of three slots goes from slot
 * name to item id to emoji.
 */
#include "app/custom_code/actions/show_game_completion_dialog/completion_content.h"

namespace quillon {

namespace {

struct Emoji {
    const char* id;
    const char16_t* emoji;
};

const Emoji kAvatarEmoji[] = {
    {"avatar_default_head", u"🙂"},     {"avatar_head_cap_red", u"🧢"},
    {"avatar_head_crown_gold", u"👑"},     {"avatar_head_wizard", u"🧙"},
    {"avatar_head_bunny", u"🐰"},          {"avatar_head_panda", u"🐼"},
    {"avatar_default_outfit", u"🟦"},   {"avatar_outfit_hoodie_blue", u"🧥"},
    {"avatar_outfit_armor", u"🥋"},     {"avatar_outfit_cape", u"🦸"},
    {"avatar_outfit_dress", u"👗"},        {"avatar_outfit_tux", u"🤵"},
    {"avatar_default_accessory", u"✨"},   {"avatar_acc_glasses", u"🕶\uFE0F"},
    {"avatar_acc_star_pin", u"⭐"},        {"avatar_acc_ribbon", u"🎀"},
    {"avatar_acc_shield", u"🛡\uFE0F"}, {"avatar_acc_flower", u"🌸"},
};

std::optional<QString> emojiOf(const QString& id) {
    for (const Emoji& e : kAvatarEmoji)
        if (id == QLatin1String(e.id)) return QString::fromUtf16(e.emoji);
    return std::nullopt;
}

}  // namespace

// The lower-cased name is what comes back, so "Timer" gives "timer".
QString completionIconName(const QString& iconName) {
    const QString name = iconName.toLower();
    for (const char* known : {"timer", "check_circle", "star", "emoji_events", "workspace_premium"})
        if (name == QLatin1String(known)) return name;
    return QStringLiteral("info");
}

std::optional<std::array<QString, 3>> avatarHeroEmoji(const QList<std::pair<QString, QString>>& equipped) {
    bool custom = false;
    // One id outside the defaults is enough, in any slot, even when the emoji table lacks it.
    for (const auto& [slot, id] : equipped)
        if (!id.isEmpty() && !id.startsWith(QLatin1String("avatar_default"))) custom = true;
    if (!custom) return std::nullopt;
    const auto slotId = [&](const char* slot, const char* fallback) {
        // The first entry for a slot wins. An empty id is returned as it is and ends as the slot's
        // default emoji, because emojiOf() finds nothing for it.
        for (const auto& [s, id] : equipped)
            if (s == QLatin1String(slot)) return id;
        return QString::fromLatin1(fallback);
    };
    const auto pick = [&](const char* slot, const char* fallback, const char16_t* defaultEmoji) {
        return emojiOf(slotId(slot, fallback)).value_or(QString::fromUtf16(defaultEmoji));
    };
    return std::array<QString, 3>{pick("head", "avatar_default_head", u"🙂"),
                                  pick("outfit", "avatar_default_outfit", u"🟦"),
                                  pick("accessory", "avatar_default_accessory", u"✨")};
}

}  // namespace quillon
