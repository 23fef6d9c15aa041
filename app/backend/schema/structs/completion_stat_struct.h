#pragma once
// One statistic row of the game completion dialog: an icon name, a label and a
// value. It compares by value but has no hash.

#include "app/backend/schema/structs/base_struct.h"
#include "app/backend/schema/util/shared_fields.h"

#include <QString>

#include <cstddef>
#include <optional>

namespace quillon {

class CompletionStatStruct : public BaseStruct {
public:
    struct Fields {
        std::optional<QString> iconName = std::nullopt;
        std::optional<QString> label = std::nullopt;
        std::optional<QString> value = std::nullopt;
    };

    CompletionStatStruct() = default;
    // Any subset of the fields by name: CompletionStatStruct({.iconName = ...}).
    explicit CompletionStatStruct(Fields fields) : d_(std::move(fields)) {}

    QString iconName() const { return d_->iconName.value_or(QString()); }
    void setIconName(const QString& value) { d_->iconName = value; }
    bool hasIconName() const { return d_->iconName.has_value(); }
    QString label() const { return d_->label.value_or(QString()); }
    void setLabel(const QString& value) { d_->label = value; }
    bool hasLabel() const { return d_->label.has_value(); }
    QString value() const { return d_->value.value_or(QString()); }
    void setValue(const QString& value) { d_->value = value; }
    bool hasValue() const { return d_->value.has_value(); }

    QString structName() const override { return QStringLiteral("CompletionStatStruct"); }
    nlohmann::ordered_json toMap() const override;
    bool operator==(const CompletionStatStruct& other) const;

    // True when both are handles to the very same fields.
    bool isSameObject(const CompletionStatStruct& other) const { return d_.isSame(other.d_); }

private:
    schema::SharedFields<Fields> d_;
};

}  // namespace quillon
