#pragma once
// One row of the syllabus range check: a character, the label of the list that
// holds it and the lesson that teaches it (or the note put in its place).

#include "app/backend/schema/structs/base_struct.h"
#include "app/backend/schema/util/shared_fields.h"

#include <QString>

#include <cstddef>
#include <optional>

namespace quillon {

class ZiStruct : public BaseStruct {
public:
    struct Fields {
        std::optional<QString> zi = std::nullopt;
        std::optional<QString> level = std::nullopt;
        std::optional<QString> lesson = std::nullopt;
    };

    ZiStruct() = default;
    // Any subset of the fields by name: ZiStruct({.zi = ...}).
    explicit ZiStruct(Fields fields) : d_(std::move(fields)) {}

    QString zi() const { return d_->zi.value_or(QString()); }
    void setZi(const QString& value) { d_->zi = value; }
    bool hasZi() const { return d_->zi.has_value(); }
    QString level() const { return d_->level.value_or(QString()); }
    void setLevel(const QString& value) { d_->level = value; }
    bool hasLevel() const { return d_->level.has_value(); }
    QString lesson() const { return d_->lesson.value_or(QString()); }
    void setLesson(const QString& value) { d_->lesson = value; }
    bool hasLesson() const { return d_->lesson.has_value(); }

    QString structName() const override { return QStringLiteral("ZiStruct"); }
    nlohmann::ordered_json toMap() const override;
    bool operator==(const ZiStruct& other) const;
    std::size_t hash() const;

    // True when both are handles to the very same fields.
    bool isSameObject(const ZiStruct& other) const { return d_.isSame(other.d_); }

private:
    schema::SharedFields<Fields> d_;
};

}  // namespace quillon
