/*
 * Turns the manifest's JSON into placements, shop entries and characters. Small typed readers
 * fetch each value: an absent or null one takes the caller's default, and one of the wrong kind
 * throws out of the whole read, so no partial result is returned. The sections are read in a fixed
 * order because "newAccessories" discards the shop entries gathered from "accessories" and may
 * replace their placements. A negative cost is the one bad value that drops its entry instead of
 * failing the read.
 */
#include "app/custom_code/widgets/accessory_images/accessory_manifest.h"

#include <limits>
#include <optional>
#include <string>

namespace quillon {

namespace {

using json = nlohmann::ordered_json;

// Marked noreturn because the readers go straight on to use the value after their check. A text in
// "cost" gives the message "cost" is not an integer, with the key in quotes.
[[noreturn]] void wrongKind(const std::string& where, const char* expected) {
    throw AccessoryManifestError("\"" + where + "\" is not " + expected);
}

// The member's value; null when the key is absent or its value is null.
const json* member(const json& object, const char* key) {
    // The pointer refers into the given object, so it is good only while that JSON lives
    // unchanged.
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

const json& asObject(const json& value, const std::string& where) {
    if (!value.is_object()) wrongKind(where, "an object");
    return value;
}

// None means absent or null. An empty text that is present is returned as it is, so value_or()
// defaults do not replace it.
std::optional<QString> text(const json& object, const char* key) {
    const json* v = member(object, key);
    if (!v) return std::nullopt;
    if (!v->is_string()) wrongKind(key, "a text");
    return QString::fromStdString(v->get<std::string>());
}

double number(const json& object, const char* key, double fallback) {
    const json* v = member(object, key);
    if (!v) return fallback;
    if (!v->is_number()) wrongKind(key, "a number");
    return v->get<double>();
}

bool flag(const json& object, const char* key) {
    const json* v = member(object, key);
    if (!v) return false;
    if (!v->is_boolean()) wrongKind(key, "a boolean");
    return v->get<bool>();
}

// An integer that fits an int; a fraction such as 99.5 is the wrong kind.
int integer(const json& object, const char* key, int fallback) {
    const json* v = member(object, key);
    if (!v) return fallback;
    // A whole value written as 100.0 is a floating-point number to the parser, so it fails here
    // too.
    if (!v->is_number_integer()) wrongKind(key, "an integer");
    if (v->is_number_unsigned()) {
        // Compared before narrowing: 3000000000 exceeds the int limit of 2147483647 and throws,
        // where a plain cast would give a wrong price.
        if (v->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<int>::max())) wrongKind(key, "a price");
        return int(v->get<std::uint64_t>());
    }
    // Negative numbers come this way. A value such as -5 fits an int and passes; addPriced() later
    // leaves its entry out.
    const std::int64_t n = v->get<std::int64_t>();
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) wrongKind(key, "a price");
    return int(n);
}

AccessoryImageMeta readPlacement(const json& entry) {
    AccessoryImageMeta meta;
    meta.image = text(entry, "image").value_or(QString());
    meta.x = number(entry, "x", 0);
    meta.y = number(entry, "y", 0);
    meta.w = number(entry, "w", 60);
    meta.h = number(entry, "h", 60);
    meta.rotation = number(entry, "rotation", 0);
    // The picture's folder picks the default layer: "wings/a.png" without a "layer" goes behind,
    // "hats/a.png" in front. A "layer" in the entry wins over the folder.
    const bool behind =
        meta.image.startsWith(QLatin1String("wings/")) || meta.image.startsWith(QLatin1String("auras/"));
    meta.layer = text(entry, "layer").value_or(behind ? QStringLiteral("behind") : QStringLiteral("front"));
    meta.anchorX = number(entry, "anchorX", 0.5);
    meta.anchorY = number(entry, "anchorY", 0.5);
    meta.splitGap = number(entry, "splitGap", 0);
    meta.flipX = flag(entry, "flipX");
    meta.flipY = flag(entry, "flipY");
    return meta;
}

AccessoryDef readCatalogueEntry(const json& entry, const QString& id) {
    AccessoryDef def;
    def.id = id;
    // Kept optional so that nameZh can tell a real name from the id standing in for one: with no
    // names at all, name becomes the id and nameZh stays empty. readCharacter() uses the id for
    // both.
    const std::optional<QString> name = text(entry, "name");
    def.name = name.value_or(id);
    def.nameZh = text(entry, "nameZh").value_or(name.value_or(QString()));
    def.emoji = text(entry, "emoji").value_or(QStringLiteral("\U0001F381"));
    def.desc = text(entry, "desc").value_or(QString());
    def.descZh = text(entry, "descZh").value_or(QString());
    // Any other category text is a hat, as the shop has always shown it.
    def.category =
        accessoryCategoryFromName(text(entry, "category").value_or(QString())).value_or(AccessoryCategory::hat);
    def.cost = integer(entry, "cost", 100);
    def.costumeId = text(entry, "costumeId");
    def.effectTag = text(entry, "effectTag");
    return def;
}

CharacterDef readCharacter(const json& entry, const QString& id) {
    CharacterDef def;
    def.id = id;
    const std::optional<QString> name = text(entry, "name");
    def.name = name.value_or(id);
    def.nameZh = text(entry, "nameZh").value_or(name.value_or(id));
    def.emoji = text(entry, "emoji").value_or(QStringLiteral("\U0001F3AD"));
    // These values are not stored, but reading them still throws on a wrong kind, which keeps the
    // manifest all or nothing.
    for (const char* unused : {"desc", "descZh", "effectTag"}) (void)text(entry, unused);
    def.cost = integer(entry, "cost", 200);
    def.headY = number(entry, "headY", 0);
    def.eyeY = number(entry, "eyeY", 0);
    if (const json* overrides = member(entry, "accessoryOverrides")) {
        for (const auto& [accessoryId, value] : asObject(*overrides, "accessoryOverrides").items()) {
            const json& o = asObject(value, "accessoryOverrides." + accessoryId);
            AccessoryOverrideDef d;
            d.dx = number(o, "dx", 0);
            d.dy = number(o, "dy", 0);
            d.dw = number(o, "dw", 0);
            d.dh = number(o, "dh", 0);
            d.dRotation = number(o, "dRotation", 0);
            d.flipX = flag(o, "flipX");
            d.flipY = flag(o, "flipY");
            def.accessoryOverrides.append({QString::fromStdString(accessoryId), d});
        }
    }
    return def;
}

// Prices come from the network: a negative one leaves the entry out.
template <class Def>
void addPriced(QList<Def>& list, Def def, const char* kind, QStringList& skipped) {
    // A cost of 0 passes. The three-argument arg() fills all places in one pass, so an id that
    // itself contains "%3" is logged unchanged.
    if (def.cost < 0) {
        skipped << QStringLiteral("%1 %2 left out: its cost %3 is negative")
                       .arg(QLatin1String(kind), def.id, QString::number(def.cost));
        return;
    }
    list.append(std::move(def));
}

}  // namespace

const AccessoryOverrideDef* CharacterDef::overrideFor(const QString& accessoryId) const {
    // Bound by reference, so the returned address is that of the list's own element and not of a
    // loop copy. It holds until the list changes.
    for (const auto& [id, o] : accessoryOverrides)
        if (id == accessoryId) return &o;
    return nullptr;
}

void PlacementMap::put(const QString& id, AccessoryImageMeta meta) {
    // Must run before the insert; afterwards contains() would be true for every id and order_
    // would never grow.
    if (!metas_.contains(id)) order_.append(id);
    metas_.insert(id, std::move(meta));
}

// The pointer leads into the hash, so a later put() may invalidate it.
const AccessoryImageMeta* PlacementMap::find(const QString& id) const {
    const auto it = metas_.constFind(id);
    return it == metas_.cend() ? nullptr : &*it;
}

AccessoryManifest readAccessoryManifest(const json& manifest) {
    asObject(manifest, "manifest");
    AccessoryManifest out;
    // Only the kind is checked; the number itself has no effect on the read.
    if (const json* version = member(manifest, "version"); version && !version->is_number_integer())
        wrongKind("version", "an integer");

    if (const json* accessories = member(manifest, "accessories")) {
        for (const auto& [key, value] : asObject(*accessories, "accessories").items()) {
            const json& entry = asObject(value, "accessories." + key);
            const QString id = QString::fromStdString(key);
            // Stored before the price is looked at, so an accessory with a negative cost leaves
            // the shop but keeps its picture.
            out.accessoryMetas.put(id, readPlacement(entry));
            // An entry with a name and a price is also sold in the shop.
            if (entry.contains("name") && entry.contains("cost"))
                addPriced(out.remoteDefs, readCatalogueEntry(entry, id), "accessory", out.skipped);
        }
    }

    // An empty list still clears the shop entries from "accessories"; an absent or null one leaves
    // them. Lines already in skipped stay.
    if (const json* fresh = member(manifest, "newAccessories")) {
        if (!fresh->is_array()) wrongKind("newAccessories", "a list");
        // The list is the catalogue: entries of the first section leave it,
        // though their pictures stay.
        out.remoteDefs.clear();
        for (const json& value : *fresh) {
            const json& entry = asObject(value, "newAccessories[]");
            const std::optional<QString> id = text(entry, "id");
            if (!id) wrongKind("newAccessories[].id", "a text");
            addPriced(out.remoteDefs, readCatalogueEntry(entry, *id), "accessory", out.skipped);
            // Replaces the whole placement: if "accessories" gave x 10 and this entry has an image
            // but no x, x becomes 0. Without an image the earlier placement remains.
            if (entry.contains("image")) out.accessoryMetas.put(*id, readPlacement(entry));
        }
    }

    if (const json* characters = member(manifest, "characters")) {
        for (const auto& [key, value] : asObject(*characters, "characters").items()) {
            const json& entry = asObject(value, "characters." + key);
            const QString id = QString::fromStdString(key);
            const int before = int(out.characters.size());
            addPriced(out.characters, readCharacter(entry, id), "character", out.skipped);
            // The size shows whether addPriced() took the character. One with cost -1 leaves it
            // unchanged and gets no placement, so its picture is not loaded either.
            if (out.characters.size() > before) out.characterMetas.put(id, readPlacement(entry));
        }
    }
    return out;
}

}  // namespace quillon
