#pragma once
// One Chinese character with everything the cards, the write pad, the games and
// the book reader show about it: stroke outlines, medians, radical and its
// strokes, stroke names, pinyin, translation, and the word and lesson context it
// was taken from. Stroke data are kept as the texts the word database stores.
//
// The map form is also the room's wire form of a character: room games send
// toMap() to the other devices and rebuild it there with fromMap(), which gives
// an equal struct. The keys and their order are fixed.
//
// The character board flips isAnimationEnabled in place (unset counts as false),
// and every holder of the struct sees the change.

#include "app/backend/schema/structs/base_struct.h"
#include "app/backend/schema/util/shared_fields.h"

#include <QString>

#include <cstddef>
#include <optional>

namespace quillon {

class ZiDataStruct : public BaseStruct {
public:
    struct Fields {
        std::optional<QString> zi = std::nullopt;
        std::optional<QString> strokes = std::nullopt;
        std::optional<QString> radical = std::nullopt;
        std::optional<QString> medians = std::nullopt;
        std::optional<QString> pinyin = std::nullopt;
        std::optional<QString> translation = std::nullopt;
        std::optional<QString> radicalStrokes = std::nullopt;
        std::optional<bool> isAnimationEnabled = std::nullopt;
        std::optional<QString> ci = std::nullopt;
        std::optional<QString> ciPinyin = std::nullopt;
        std::optional<QString> strokeNames = std::nullopt;
        std::optional<QString> contextSegment = std::nullopt;
        std::optional<QString> contextCiyu = std::nullopt;
    };

    ZiDataStruct() = default;
    // Any subset of the fields by name: ZiDataStruct({.zi = ...}).
    explicit ZiDataStruct(Fields fields) : d_(std::move(fields)) {}

    QString zi() const { return d_->zi.value_or(QString()); }
    void setZi(const QString& value) { d_->zi = value; }
    bool hasZi() const { return d_->zi.has_value(); }
    QString strokes() const { return d_->strokes.value_or(QString()); }
    void setStrokes(const QString& value) { d_->strokes = value; }
    bool hasStrokes() const { return d_->strokes.has_value(); }
    QString radical() const { return d_->radical.value_or(QString()); }
    void setRadical(const QString& value) { d_->radical = value; }
    bool hasRadical() const { return d_->radical.has_value(); }
    QString medians() const { return d_->medians.value_or(QString()); }
    void setMedians(const QString& value) { d_->medians = value; }
    bool hasMedians() const { return d_->medians.has_value(); }
    QString pinyin() const { return d_->pinyin.value_or(QString()); }
    void setPinyin(const QString& value) { d_->pinyin = value; }
    bool hasPinyin() const { return d_->pinyin.has_value(); }
    QString translation() const { return d_->translation.value_or(QString()); }
    void setTranslation(const QString& value) { d_->translation = value; }
    bool hasTranslation() const { return d_->translation.has_value(); }
    QString radicalStrokes() const { return d_->radicalStrokes.value_or(QString()); }
    void setRadicalStrokes(const QString& value) { d_->radicalStrokes = value; }
    bool hasRadicalStrokes() const { return d_->radicalStrokes.has_value(); }
    bool isAnimationEnabled() const { return d_->isAnimationEnabled.value_or(false); }
    void setIsAnimationEnabled(bool value) { d_->isAnimationEnabled = value; }
    bool hasIsAnimationEnabled() const { return d_->isAnimationEnabled.has_value(); }
    // The word (词) the character was taken from.
    QString ci() const { return d_->ci.value_or(QString()); }
    void setCi(const QString& value) { d_->ci = value; }
    bool hasCi() const { return d_->ci.has_value(); }
    QString ciPinyin() const { return d_->ciPinyin.value_or(QString()); }
    void setCiPinyin(const QString& value) { d_->ciPinyin = value; }
    bool hasCiPinyin() const { return d_->ciPinyin.has_value(); }
    QString strokeNames() const { return d_->strokeNames.value_or(QString()); }
    void setStrokeNames(const QString& value) { d_->strokeNames = value; }
    bool hasStrokeNames() const { return d_->strokeNames.has_value(); }
    // The lesson text segment in which the character occurs.
    QString contextSegment() const { return d_->contextSegment.value_or(QString()); }
    void setContextSegment(const QString& value) { d_->contextSegment = value; }
    bool hasContextSegment() const { return d_->contextSegment.has_value(); }
    // The words (词语) given for that segment, joined with ", ".
    QString contextCiyu() const { return d_->contextCiyu.value_or(QString()); }
    void setContextCiyu(const QString& value) { d_->contextCiyu = value; }
    bool hasContextCiyu() const { return d_->contextCiyu.has_value(); }

    static ZiDataStruct fromMap(const nlohmann::ordered_json& map);
    QString structName() const override { return QStringLiteral("ZiDataStruct"); }
    nlohmann::ordered_json toMap() const override;
    bool operator==(const ZiDataStruct& other) const;
    std::size_t hash() const;

    // True when both are handles to the very same fields.
    bool isSameObject(const ZiDataStruct& other) const { return d_.isSame(other.d_); }

private:
    schema::SharedFields<Fields> d_;
};

}  // namespace quillon
