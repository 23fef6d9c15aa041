#pragma once
// A pronunciation-assessment reply under the service's own keys: its best
// alternatives, the recognition status and the duration. Elements of "NBest"
// that are not maps are skipped; "Duration" must be a whole number.

#include "app/backend/schema/structs/base_struct.h"
#include "app/backend/schema/structs/n_best_struct.h"
#include "app/backend/schema/util/shared_fields.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <optional>

namespace quillon {

class AzureEvaluationResultStruct : public BaseStruct {
public:
    struct Fields {
        std::optional<QList<NBestStruct>> nBest = std::nullopt;
        std::optional<QString> recognitionStatus = std::nullopt;
        std::optional<qint64> duration = std::nullopt;
    };

    AzureEvaluationResultStruct() = default;
    // Any subset of the fields by name: AzureEvaluationResultStruct({.nBest = ...}).
    explicit AzureEvaluationResultStruct(Fields fields) : d_(std::move(fields)) {}

    QList<NBestStruct> nBest() const { return d_->nBest.value_or(QList<NBestStruct>()); }
    void setNBest(const QList<NBestStruct>& value) { d_->nBest = value; }
    bool hasNBest() const { return d_->nBest.has_value(); }
    QString recognitionStatus() const { return d_->recognitionStatus.value_or(QString()); }
    void setRecognitionStatus(const QString& value) { d_->recognitionStatus = value; }
    bool hasRecognitionStatus() const { return d_->recognitionStatus.has_value(); }
    qint64 duration() const { return d_->duration.value_or(0); }
    void setDuration(qint64 value) { d_->duration = value; }
    bool hasDuration() const { return d_->duration.has_value(); }

    static AzureEvaluationResultStruct fromMap(const nlohmann::ordered_json& map);
    // fromMap of a map; std::nullopt for anything else (null included).
    static std::optional<AzureEvaluationResultStruct> maybeFromMap(const nlohmann::ordered_json& value);
    QString structName() const override { return QStringLiteral("AzureEvaluationResultStruct"); }
    nlohmann::ordered_json toMap() const override;
    bool operator==(const AzureEvaluationResultStruct& other) const;
    std::size_t hash() const;

    // True when both are handles to the very same fields.
    bool isSameObject(const AzureEvaluationResultStruct& other) const { return d_.isSame(other.d_); }

private:
    schema::SharedFields<Fields> d_;
};

}  // namespace quillon
