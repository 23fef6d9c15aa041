/*
 * Stores the sub-scores as independent optional reals behind a handle, so an absent score is not
 * confused with a score of zero. Values come in through the Fields constructor, the setters or the
 * two map readers, and leave through the getters or toMap. GptEvaluateResultStruct nests this type
 * as its scores field. Nothing here computes an overall value from the parts, so whoever changes
 * one score must also update any total that depends on it.
 */
#pragma once
// The detailed sub-scores of an AI assessment, all reals.

#include "app/backend/schema/structs/base_struct.h"
#include "app/backend/schema/util/shared_fields.h"

#include <QString>

#include <cstddef>
#include <optional>

namespace quillon {

class ScoresStruct : public BaseStruct {
public:
    // Because all members share one type, the compiler can't catch a mix-up between them; set them
    // by name. A new member also needs an entry in the key table of the .cpp file.
    struct Fields {
        std::optional<double> contentOrganization = std::nullopt;
        std::optional<double> grammarAccuracy = std::nullopt;
        std::optional<double> fluency = std::nullopt;
        std::optional<double> pronunciationAccuracy = std::nullopt;
        std::optional<double> pronunciationCompleteness = std::nullopt;
        std::optional<double> pronunciationFluency = std::nullopt;
        std::optional<double> pronunciationProsody = std::nullopt;
        std::optional<double> pronunciationOverall = std::nullopt;
    };

    ScoresStruct() = default;
    // Any subset of the fields by name: ScoresStruct({.contentOrganization = ...}).
    explicit ScoresStruct(Fields fields) : d_(std::move(fields)) {}

    double contentOrganization() const { return d_->contentOrganization.value_or(0.0); }
    // Accepts a number without checking its range, and has no counterpart that clears the field
    // again.
    void setContentOrganization(double value) { d_->contentOrganization = value; }
    // Ask this before averaging: with one score of 8.0 set and another unset, the getters give 8.0
    // and 0.0, and a plain mean would be 4.0.
    bool hasContentOrganization() const { return d_->contentOrganization.has_value(); }
    double grammarAccuracy() const { return d_->grammarAccuracy.value_or(0.0); }
    void setGrammarAccuracy(double value) { d_->grammarAccuracy = value; }
    bool hasGrammarAccuracy() const { return d_->grammarAccuracy.has_value(); }
    // Separate from pronunciationFluency: setting either one leaves the other unchanged.
    double fluency() const { return d_->fluency.value_or(0.0); }
    void setFluency(double value) { d_->fluency = value; }
    bool hasFluency() const { return d_->fluency.has_value(); }
    double pronunciationAccuracy() const { return d_->pronunciationAccuracy.value_or(0.0); }
    void setPronunciationAccuracy(double value) { d_->pronunciationAccuracy = value; }
    bool hasPronunciationAccuracy() const { return d_->pronunciationAccuracy.has_value(); }
    double pronunciationCompleteness() const { return d_->pronunciationCompleteness.value_or(0.0); }
    void setPronunciationCompleteness(double value) { d_->pronunciationCompleteness = value; }
    bool hasPronunciationCompleteness() const { return d_->pronunciationCompleteness.has_value(); }
    double pronunciationFluency() const { return d_->pronunciationFluency.value_or(0.0); }
    void setPronunciationFluency(double value) { d_->pronunciationFluency = value; }
    bool hasPronunciationFluency() const { return d_->pronunciationFluency.has_value(); }
    double pronunciationProsody() const { return d_->pronunciationProsody.value_or(0.0); }
    void setPronunciationProsody(double value) { d_->pronunciationProsody = value; }
    bool hasPronunciationProsody() const { return d_->pronunciationProsody.has_value(); }
    double pronunciationOverall() const { return d_->pronunciationOverall.value_or(0.0); }
    // Replaces only the overall value; the accuracy, completeness, fluency and prosody scores stay
    // as they were.
    void setPronunciationOverall(double value) { d_->pronunciationOverall = value; }
    bool hasPronunciationOverall() const { return d_->pronunciationOverall.has_value(); }

    static ScoresStruct fromMap(const nlohmann::ordered_json& map);
    // fromMap of a map; std::nullopt for anything else (null included).
    static std::optional<ScoresStruct> maybeFromMap(const nlohmann::ordered_json& value);
    QString structName() const override { return QStringLiteral("ScoresStruct"); }
    nlohmann::ordered_json toMap() const override;
    bool operator==(const ScoresStruct& other) const;
    // Keep in step with operator==, as equal structs must hash alike.
    std::size_t hash() const;

    // True when both are handles to the very same fields.
    bool isSameObject(const ScoresStruct& other) const { return d_.isSame(other.d_); }

private:
    schema::SharedFields<Fields> d_;
};

}  // namespace quillon
