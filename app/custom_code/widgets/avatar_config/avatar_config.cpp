/*
 * Reads, writes and copies avatar records. Text enters through fromJson, which checks size and
 * nesting, parses, and hands the result to fromMap, where each known key is checked for type and
 * bounds; toJson goes the other way through toMap. Edits go through withAccessory and copyWith,
 * which build a new record and leave the source unchanged. One table of keys and member pointers
 * drives both directions, so the integers are written and read under the same names.
 */
#include "app/custom_code/widgets/avatar_config/avatar_config.h"

#include "app/custom_code/widgets/avatar_config/avatar_catalogue.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <limits>
#include "common/json/json_nesting.h"

namespace quillon {

namespace {

using json = nlohmann::ordered_json;

// Pairs a JSON key with the field it fills, so toMap and fromMap can loop instead of naming each
// integer. A new integer needs a row in the table and a larger array size.
struct IntField {
    const char* name;
    qint64 AvatarConfig::*member;
};

// The sixteen integers in the order the JSON form writes them.
constexpr std::array<IntField, 16> kIntFields{{
    {"gender", &AvatarConfig::gender},
    {"skinTone", &AvatarConfig::skinTone},
    {"hairStyle", &AvatarConfig::hairStyle},
    {"hairColor", &AvatarConfig::hairColor},
    {"eyeStyle", &AvatarConfig::eyeStyle},
    {"eyeColor", &AvatarConfig::eyeColor},
    {"eyebrowStyle", &AvatarConfig::eyebrowStyle},
    {"mouthStyle", &AvatarConfig::mouthStyle},
    {"topStyle", &AvatarConfig::topStyle},
    {"topColor", &AvatarConfig::topColor},
    {"bottomStyle", &AvatarConfig::bottomStyle},
    {"bottomColor", &AvatarConfig::bottomColor},
    {"shoeStyle", &AvatarConfig::shoeStyle},
    {"shoeColor", &AvatarConfig::shoeColor},
    {"blushStyle", &AvatarConfig::blushStyle},
    {"faceShape", &AvatarConfig::faceShape},
}};

// The configuration is two levels deep; anything far deeper is not one and is
// refused before it costs stack.
constexpr int kMaxDepth = 8;

// Does not return, so callers need no else branch after it. It also reports exceeded bounds; the
// key and the expectation join into text such as: avatar configuration: "gender" is not an
// integer.
[[noreturn]] void typeError(const char* key, const char* expected) {
    throw AvatarConfigError(std::string("avatar configuration: \"") + key + "\" is not " + expected);
}

// Treats an explicit JSON null like a missing key. The pointer leads into the map, so it is good
// only while the map lives unchanged.
const json* member(const json& map, const char* key) {
    auto it = map.find(key);
    if (it == map.end() || it->is_null()) return nullptr;
    return &*it;
}

// Records from other devices are bounded: a text value (each pet id of the
// companion slot on its own) is at most this long.
void checkLength(const char* key, const QString& value) {
    // A value of exactly 100 units passes. Characters stored as surrogate pairs count twice, so 50
    // of them fill the limit.
    if (value.size() > AvatarConfig::kMaxTextLength) typeError(key, "a text of at most 100 units");
}

// A missing key gives no value, while an empty text stays a set value.
std::optional<QString> optionalText(const json& map, const char* key) {
    const json* v = member(map, key);
    if (!v) return std::nullopt;
    if (!v->is_string()) typeError(key, "a text");
    QString value = QString::fromStdString(v->get<std::string>());
    checkLength(key, value);
    return value;
}

// The companion text is measured per pet, so the joined value may pass 100 units: 16 pets of 100
// units with 15 commas make 1615. Empty parts are not counted, so "a,,b" is two pets.
void checkAccessory(const QString& slot, const QString& id) {
    if (slot != QLatin1String("companion")) {
        checkLength("accessories", id);
        return;
    }
    const QStringList pets = id.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (pets.size() > AvatarConfig::kMaxPets) typeError("accessories", "a companion of at most 16 pets");
    for (const QString& pet : pets) checkLength("accessories", pet);
}

}  // namespace

std::optional<QString> AvatarConfig::accessory(const QString& slot) const {
    for (const auto& [s, id] : accessories_)
        if (s == slot) return id;
    return std::nullopt;
}

// The ordered JSON type keeps insertion order, so the order of these statements is the order of
// the text. An empty accessory map writes no key, which fromMap reads back as empty.
json AvatarConfig::toMap() const {
    json map = json::object();
    for (const IntField& f : kIntFields) map[f.name] = this->*f.member;
    if (costumeId_) map["costumeId"] = costumeId_->toStdString();
    if (characterId_) map["characterId"] = characterId_->toStdString();
    if (!accessories_.isEmpty()) {
        json acc = json::object();
        for (const auto& [slot, id] : accessories_) acc[slot.toStdString()] = id.toStdString();
        map["accessories"] = acc;
    }
    return map;
}

QString AvatarConfig::toJson() const { return QString::fromStdString(toMap().dump()); }

// Starts from a default record, so a missing integer keeps its default, for example skinTone 1.
// Unknown keys are ignored. The record is local, so a throw halfway leaves no caller with a partly
// read one.
AvatarConfig AvatarConfig::fromMap(const json& map) {
    if (!map.is_object()) throw AvatarConfigError("avatar configuration: not a JSON object");
    AvatarConfig config;
    for (const IntField& f : kIntFields) {
        const json* v = member(map, f.name);
        if (!v) continue;
        // This test must come before the conversion: an unsigned number also counts as an integer,
        // and 9223372036854775808 would turn negative in a qint64.
        if (v->is_number_unsigned() && v->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max()))
            typeError(f.name, "a 64-bit integer");
        if (!v->is_number_integer()) typeError(f.name, "an integer");
        config.*f.member = v->get<qint64>();
    }
    config.costumeId_ = optionalText(map, "costumeId");
    config.characterId_ = optionalText(map, "characterId");
    // An accessories object, even an empty one, wins over the old accessoryId; that key is read
    // only when accessories is missing or null.
    if (const json* acc = member(map, "accessories")) {
        if (!acc->is_object()) typeError("accessories", "an object");
        if (acc->size() > std::size_t(kMaxAccessoryEntries)) typeError("accessories", "an object of at most 32 entries");
        for (auto it = acc->begin(); it != acc->end(); ++it) {
            if (!it->is_string()) typeError("accessories", "an object of texts");
            QString slot = QString::fromStdString(it.key());
            QString id = QString::fromStdString(it->get<std::string>());
            // The check has to run before the append, which moves both strings away.
            checkAccessory(slot, id);
            config.accessories_.append({std::move(slot), std::move(id)});
        }
    } else if (auto legacy = optionalText(map, "accessoryId")) {
        config.accessories_ = migrateAccessoryId(*legacy);
    }
    return config;
}

AvatarConfig AvatarConfig::fromJson(const QString& text) {
    json map;
    try {
        // The size limit counts UTF-8 bytes, not the QString's UTF-16 units, and both limits are
        // tested before the parser sees the text. Their AvatarConfigError is not a
        // json::exception, so it passes the catch below unchanged.
        const std::string utf8 = text.toStdString();
        if (utf8.size() > std::size_t(kMaxTextBytes)) throw AvatarConfigError("avatar configuration: longer than 16 KiB");
        if (jsonNestingError(utf8, kMaxDepth)) throw AvatarConfigError("avatar configuration: nested too deeply");
        map = parseJsonCapped<json>(utf8);
    } catch (const json::exception& e) {
        throw AvatarConfigError(std::string("avatar configuration: not JSON: ") + e.what());
    }
    return fromMap(map);
}

AvatarConfig AvatarConfig::copyWith() const { return copyWith(Changes{}); }

// For each of the three members a clear flag comes first, then a given value, then the current
// one. An unset optional means "keep", which is why removal needs its own flag. The integers come
// along with the initial copy.
AvatarConfig AvatarConfig::copyWith(const Changes& changes) const {
    AvatarConfig copy = *this;
    copy.costumeId_ = changes.clearCostume ? std::nullopt : changes.costumeId ? changes.costumeId : costumeId_;
    copy.characterId_ = changes.clearCharacter ? std::nullopt
                        : changes.characterId  ? changes.characterId
                                               : characterId_;
    copy.accessories_ = changes.clearAllAccessories ? AccessoryMap{}
                        : changes.accessories       ? *changes.accessories
                                                    : accessories_;
    return copy;
}

// Works on its own copy of the map. Replacing a value keeps the slot's place in the order, and a
// new slot goes to the end. Each path calls put or takeOff at most once, so the iterator found
// here is not used after an append or erase.
AvatarConfig AvatarConfig::withAccessory(const QString& slot, const std::optional<QString>& accessoryId) const {
    AccessoryMap map = accessories_;
    auto slotIt = std::find_if(map.begin(), map.end(), [&](const auto& e) { return e.first == slot; });
    auto put = [&](const QString& value) {
        if (slotIt != map.end())
            slotIt->second = value;
        else
            map.append({slot, value});
    };
    auto takeOff = [&] {
        if (slotIt != map.end()) map.erase(slotIt);
    };
    if (slot != QLatin1String("companion")) {
        if (accessoryId)
            put(*accessoryId);
        else
            takeOff();
    } else if (!accessoryId) {
        takeOff();
    } else {
        // The companion slot toggles: "cat,dog" with "cat" becomes "dog", and "dog" again empties
        // the slot. With 16 pets worn, a new id matches neither branch and the list is written
        // back as it was.
        QStringList pets =
            slotIt != map.end() ? slotIt->second.split(QLatin1Char(','), Qt::SkipEmptyParts) : QStringList{};
        if (pets.contains(*accessoryId))
            pets.removeOne(*accessoryId);
        else if (pets.size() < kMaxPets)
            pets.append(*accessoryId);
        // An emptied list removes the slot instead of storing an empty text, so accessory()
        // reports none for it.
        if (pets.isEmpty())
            takeOff();
        else
            put(pets.join(QLatin1Char(',')));
    }
    Changes changes;
    // A map that became empty is still a set value here, so copyWith replaces the old accessories
    // with it.
    changes.accessories = std::move(map);
    return copyWith(changes);
}

// The catalogue category's name becomes the slot key. An unknown id is dropped without an error,
// so the rest of an old record still loads.
AvatarConfig::AccessoryMap AvatarConfig::migrateAccessoryId(const QString& accessoryId) {
    if (const AccessoryDef* def = findBuiltInAccessory(accessoryId))
        return {{accessoryCategoryName(def->category), accessoryId}};
    return {};
}

}  // namespace quillon
