#pragma once
// How one player's avatar looks: sixteen small integers for body, face, hair
// and everyday clothes, an optional costume, an optional downloadable
// character and the accessories worn per slot.
//
// The integers are plain public fields that the builder edits in place; the
// costume, the character and the accessories change only by making a new
// record (copyWith, withAccessory). Any integer is kept as given: ranges are
// the painter's concern. Each record owns its accessory map.
//
// The JSON form (toMap, toJson) writes the sixteen integers in field order and
// the rest only when set; fromMap and fromJson read it back and fail with an
// AvatarConfigError on a value of the wrong type rather than guess, and on a
// record over the bounds below, so every caller takes its own fallback.

#include <QList>
#include <QString>
#include <QtGlobal>

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <utility>

namespace quillon {

class AvatarConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AvatarConfig {
public:
    // Accessory slot name to accessory id, in the order they were put on. The
    // "companion" slot holds one or more pet ids joined by ",".
    using AccessoryMap = QList<std::pair<QString, QString>>;

    // What copyWith changes; a clear flag wins over a value given with it.
    struct Changes {
        std::optional<AccessoryMap> accessories;
        std::optional<QString> characterId;
        std::optional<QString> costumeId;
        bool clearAllAccessories = false;
        bool clearCharacter = false;
        bool clearCostume = false;
    };

    // Bounds of a record read from text (records come from other devices in
    // a room): over any of them the read fails as for a wrong type.
    static constexpr int kMaxTextBytes = 16 * 1024;
    static constexpr int kMaxAccessoryEntries = 32;
    static constexpr int kMaxTextLength = 100;  // UTF-16 units of one text value or pet id
    static constexpr int kMaxPets = 16;

    // The default avatar of a new pupil.
    AvatarConfig() = default;
    AvatarConfig(std::optional<QString> costumeId, std::optional<QString> characterId, AccessoryMap accessories)
        : costumeId_(std::move(costumeId)),
          characterId_(std::move(characterId)),
          accessories_(std::move(accessories)) {}

    qint64 gender = 0;  // 0 boy, anything else a girl
    qint64 skinTone = 1;
    qint64 hairStyle = 0;
    qint64 hairColor = 0;
    qint64 eyeStyle = 0;
    qint64 eyeColor = 0;
    qint64 eyebrowStyle = 0;
    qint64 mouthStyle = 0;
    qint64 topStyle = 0;
    qint64 topColor = 0;
    qint64 bottomStyle = 0;
    qint64 bottomColor = 0;
    qint64 shoeStyle = 0;
    qint64 shoeColor = 0;
    qint64 blushStyle = 1;
    qint64 faceShape = 0;

    const std::optional<QString>& costumeId() const { return costumeId_; }
    const std::optional<QString>& characterId() const { return characterId_; }
    const AccessoryMap& accessories() const { return accessories_; }
    // The id worn in a slot; none when the slot is empty.
    std::optional<QString> accessory(const QString& slot) const;

    nlohmann::ordered_json toMap() const;
    // Compact JSON text of toMap().
    QString toJson() const;
    // Throws AvatarConfigError on a value of the wrong type.
    static AvatarConfig fromMap(const nlohmann::ordered_json& map);
    // Throws AvatarConfigError on text that is not a JSON object or a wrong type.
    static AvatarConfig fromJson(const QString& text);

    // A private copy; with changes, a copy with those changes.
    AvatarConfig copyWith() const;
    AvatarConfig copyWith(const Changes& changes) const;
    // Puts on (or with no id takes off) an accessory; on "companion" the same
    // pet id a second time takes that pet off again, and pets add up to
    // kMaxPets (a further pet is not put on, so the record stays readable).
    AvatarConfig withAccessory(const QString& slot, const std::optional<QString>& accessoryId) const;

private:
    // The slot of a built-in accessory id, for records written before there
    // were several slots; empty when the id is not built in.
    static AccessoryMap migrateAccessoryId(const QString& accessoryId);

    std::optional<QString> costumeId_;
    std::optional<QString> characterId_;
    AccessoryMap accessories_;
};

}  // namespace quillon
