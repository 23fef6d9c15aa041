/*
 * Holds one assessment as optional fields behind a handle, so a field that was left out stays
 * distinct from one set to zero or to an empty text. Callers fill it through the Fields
 * constructor, the setters or fromMap, and read it through getters that supply a default. The
 * nested scores and the four top-level scores are stored apart, and no setter derives one from
 * another.
 */
#pragma once
// The AI text model's JSON assessment of an answer, read after its score
// fields have been turned into numbers: the corrected text, the sub-scores,
// the four scores and the remarks in English and Chinese.

#include "app/backend/schema/structs/base_struct.h"
#include "app/backend/schema/structs/scores_struct.h"
#include "app/backend/schema/util/shared_fields.h"

#include <QString>

#include <cstddef>
#include <optional>

namespace quillon {

class GptEvaluateResultStruct : public BaseStruct {
public:
    // A member added here also needs an entry in the key table of the .cpp file, or fromMap,
    // toMap, equality and hash pass it by.
    struct Fields {
        std::optional<QString> correctedText = std::nullopt;
        std::optional<ScoresStruct> scores = std::nullopt;
        std::optional<QString> displayableText = std::nullopt;
        std::optional<double> scoreContent = std::nullopt;
        std::optional<double> scoreExpression = std::nullopt;
        std::optional<double> scoreFluency = std::nullopt;
        std::optional<double> scoreOverall = std::nullopt;
        std::optional<QString> remarks = std::nullopt;
        std::optional<QString> remarksChinese = std::nullopt;
    };

    GptEvaluateResultStruct() = default;
    // Any subset of the fields by name: GptEvaluateResultStruct({.correctedText = ...}).
    explicit GptEvaluateResultStruct(Fields fields) : d_(std::move(fields)) {}

    // An unset text and a stored empty one look the same here; hasCorrectedText tells them apart.
    // The other text getters work alike.
    QString correctedText() const { return d_->correctedText.value_or(QString()); }
    void setCorrectedText(const QString& value) { d_->correctedText = value; }
    bool hasCorrectedText() const { return d_->correctedText.has_value(); }
    // A new empty ScoresStruct when unset (not stored in this struct).
    ScoresStruct scores() const { return d_->scores.value_or(ScoresStruct()); }
    // While no scores are stored, a change made on the result of scores() reaches only a
    // temporary. Pass the edited struct back through this setter to keep it.
    void setScores(const ScoresStruct& value) { d_->scores = value; }
    bool hasScores() const { return d_->scores.has_value(); }
    QString displayableText() const { return d_->displayableText.value_or(QString()); }
    void setDisplayableText(const QString& value) { d_->displayableText = value; }
    bool hasDisplayableText() const { return d_->displayableText.has_value(); }
    double scoreContent() const { return d_->scoreContent.value_or(0.0); }
    // Stores the number as given, with no range check, and leaves scoreOverall as it was.
    void setScoreContent(double value) { d_->scoreContent = value; }
    // On a new struct scoreContent() gives 0.0 and this is false; after setScoreContent(0.0) the
    // getter still gives 0.0 but this is true.
    bool hasScoreContent() const { return d_->scoreContent.has_value(); }
    double scoreExpression() const { return d_->scoreExpression.value_or(0.0); }
    void setScoreExpression(double value) { d_->scoreExpression = value; }
    bool hasScoreExpression() const { return d_->scoreExpression.has_value(); }
    double scoreFluency() const { return d_->scoreFluency.value_or(0.0); }
    void setScoreFluency(double value) { d_->scoreFluency = value; }
    bool hasScoreFluency() const { return d_->scoreFluency.has_value(); }
    double scoreOverall() const { return d_->scoreOverall.value_or(0.0); }
    void setScoreOverall(double value) { d_->scoreOverall = value; }
    bool hasScoreOverall() const { return d_->scoreOverall.has_value(); }
    QString remarks() const { return d_->remarks.value_or(QString()); }
    void setRemarks(const QString& value) { d_->remarks = value; }
    bool hasRemarks() const { return d_->remarks.has_value(); }
    QString remarksChinese() const { return d_->remarksChinese.value_or(QString()); }
    void setRemarksChinese(const QString& value) { d_->remarksChinese = value; }
    bool hasRemarksChinese() const { return d_->remarksChinese.has_value(); }

    static GptEvaluateResultStruct fromMap(const nlohmann::ordered_json& map);
    QString structName() const override { return QStringLiteral("GptEvaluateResultStruct"); }
    nlohmann::ordered_json toMap() const override;
    bool operator==(const GptEvaluateResultStruct& other) const;
    // Must cover the same fields as operator==, since equal structs have to give equal hashes.
    std::size_t hash() const;

    // True when both are handles to the very same fields.
    bool isSameObject(const GptEvaluateResultStruct& other) const { return d_.isSame(other.d_); }

private:
    schema::SharedFields<Fields> d_;
};

}  // namespace quillon
