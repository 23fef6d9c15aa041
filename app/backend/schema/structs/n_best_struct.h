/*
 * Keeps each value of a recognition alternative as an optional behind a handle, so that a value
 * missing from the reply can be told from a real zero or empty text. fromMap builds a struct from
 * a map and toMap goes the other way, while getters replace unset values with defaults. Code that
 * must know whether the service sent a value has to ask the matching has method first.
 */
#pragma once
// One recognition alternative of a pronunciation-assessment reply, with the
// service's own keys: the recognised text forms and the five scores.

#include "app/backend/schema/structs/base_struct.h"
#include "app/backend/schema/util/shared_fields.h"

#include <QString>

#include <cstddef>
#include <optional>

namespace quillon {

class NBestStruct : public BaseStruct {
public:
    // The member names are free to differ from the service's keys, because the key table in the
    // .cpp file joins the two. A new member needs an entry there as well.
    struct Fields {
        std::optional<double> confidence = std::nullopt;
        std::optional<QString> lexical = std::nullopt;
        std::optional<QString> itn = std::nullopt;
        std::optional<QString> maskedITN = std::nullopt;
        std::optional<QString> display = std::nullopt;
        std::optional<double> accuracyScore = std::nullopt;
        std::optional<double> fluencyScore = std::nullopt;
        std::optional<double> prosodyScore = std::nullopt;
        std::optional<double> completenessScore = std::nullopt;
        std::optional<double> pronScore = std::nullopt;
    };

    NBestStruct() = default;
    // Any subset of the fields by name: NBestStruct({.confidence = ...}).
    explicit NBestStruct(Fields fields) : d_(std::move(fields)) {}

    // Returns 0.0 both for a stored zero and for an unset value, so a low result alone does not
    // prove that a confidence was received. The score getters below behave the same.
    double confidence() const { return d_->confidence.value_or(0.0); }
    // Marks the field as set whatever the number is, even 0.0; no setter here returns a field to
    // the unset state.
    void setConfidence(double value) { d_->confidence = value; }
    bool hasConfidence() const { return d_->confidence.has_value(); }
    QString lexical() const { return d_->lexical.value_or(QString()); }
    void setLexical(const QString& value) { d_->lexical = value; }
    bool hasLexical() const { return d_->lexical.has_value(); }
    QString itn() const { return d_->itn.value_or(QString()); }
    void setItn(const QString& value) { d_->itn = value; }
    bool hasItn() const { return d_->itn.has_value(); }
    // Does not fall back to itn() when unset: the text forms are independent, and each getter
    // looks only at its own field.
    QString maskedITN() const { return d_->maskedITN.value_or(QString()); }
    void setMaskedITN(const QString& value) { d_->maskedITN = value; }
    bool hasMaskedITN() const { return d_->maskedITN.has_value(); }
    QString display() const { return d_->display.value_or(QString()); }
    void setDisplay(const QString& value) { d_->display = value; }
    bool hasDisplay() const { return d_->display.has_value(); }
    double accuracyScore() const { return d_->accuracyScore.value_or(0.0); }
    void setAccuracyScore(double value) { d_->accuracyScore = value; }
    bool hasAccuracyScore() const { return d_->accuracyScore.has_value(); }
    double fluencyScore() const { return d_->fluencyScore.value_or(0.0); }
    void setFluencyScore(double value) { d_->fluencyScore = value; }
    bool hasFluencyScore() const { return d_->fluencyScore.has_value(); }
    double prosodyScore() const { return d_->prosodyScore.value_or(0.0); }
    void setProsodyScore(double value) { d_->prosodyScore = value; }
    bool hasProsodyScore() const { return d_->prosodyScore.has_value(); }
    double completenessScore() const { return d_->completenessScore.value_or(0.0); }
    void setCompletenessScore(double value) { d_->completenessScore = value; }
    bool hasCompletenessScore() const { return d_->completenessScore.has_value(); }
    double pronScore() const { return d_->pronScore.value_or(0.0); }
    // Stored as given, neither limited to a range nor combined from the accuracy, fluency, prosody
    // and completeness scores.
    void setPronScore(double value) { d_->pronScore = value; }
    bool hasPronScore() const { return d_->pronScore.has_value(); }

    static NBestStruct fromMap(const nlohmann::ordered_json& map);
    QString structName() const override { return QStringLiteral("NBestStruct"); }
    nlohmann::ordered_json toMap() const override;
    bool operator==(const NBestStruct& other) const;
    // Built from the same key table as operator==, which keeps equal structs on equal hashes.
    std::size_t hash() const;

    // True when both are handles to the very same fields.
    bool isSameObject(const NBestStruct& other) const { return d_.isSame(other.d_); }

private:
    // The getters dereference this without a check, so it has to refer to a Fields even after
    // default construction.
    schema::SharedFields<Fields> d_;
};

}  // namespace quillon
