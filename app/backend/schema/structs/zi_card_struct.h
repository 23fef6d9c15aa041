#pragma once
// One flash card: the word (or single character) it shows and the record of
// each of its characters, in the word's order. The placeholder card of a lesson
// without cards has an empty word.

#include "app/backend/schema/structs/base_struct.h"
#include "app/backend/schema/structs/zi_data_struct.h"
#include "app/backend/schema/util/shared_fields.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <optional>

namespace quillon {

class ZiCardStruct : public BaseStruct {
public:
    struct Fields {
        std::optional<QString> word = std::nullopt;
        std::optional<QList<ZiDataStruct>> ziData = std::nullopt;
    };

    ZiCardStruct() = default;
    // Any subset of the fields by name: ZiCardStruct({.word = ...}).
    explicit ZiCardStruct(Fields fields) : d_(std::move(fields)) {}

    QString word() const { return d_->word.value_or(QString()); }
    void setWord(const QString& value) { d_->word = value; }
    bool hasWord() const { return d_->word.has_value(); }
    QList<ZiDataStruct> ziData() const { return d_->ziData.value_or(QList<ZiDataStruct>()); }
    void setZiData(const QList<ZiDataStruct>& value) { d_->ziData = value; }
    bool hasZiData() const { return d_->ziData.has_value(); }

    QString structName() const override { return QStringLiteral("ZiCardStruct"); }
    nlohmann::ordered_json toMap() const override;
    bool operator==(const ZiCardStruct& other) const;
    std::size_t hash() const;

    // True when both are handles to the very same fields.
    bool isSameObject(const ZiCardStruct& other) const { return d_.isSame(other.d_); }

private:
    schema::SharedFields<Fields> d_;
};

}  // namespace quillon
