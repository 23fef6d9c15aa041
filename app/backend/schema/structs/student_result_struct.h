/*
 * Carries an assessed answer as optional texts and scores that can be filled in piece by piece.
 * Readers get a default for whatever is not set, and ask the matching has method when a missing
 * value must be told from an empty or zero one. The stored fields sit behind the handle d_;
 * toMap(), operator== and hash() work on their contents, whereas isSameObject() looks at the
 * handle alone.
 */
#pragma once
// One assessed answer as the oral and composition screens show it and the
// result workbook writes it: the answer's file and text, its four scores and
// the remarks in English and Chinese. statementRemark and statementScore are
// kept for the map form only; nothing in the app sets them.

#include "app/backend/schema/structs/base_struct.h"
#include "app/backend/schema/util/shared_fields.h"

#include <QString>

#include <cstddef>
#include <optional>

namespace quillon {

class StudentResultStruct : public BaseStruct {
public:
    // Each member starts unset, so a caller names just the ones it has, but in this order:
    // .scoreContent may come before .remarks, not after it.
    struct Fields {
        std::optional<QString> fileName = std::nullopt;
        std::optional<QString> inputText = std::nullopt;
        std::optional<QString> statementRemark = std::nullopt;
        std::optional<double> scoreContent = std::nullopt;
        std::optional<double> scoreExpression = std::nullopt;
        std::optional<double> scoreFluency = std::nullopt;
        std::optional<double> scoreOverall = std::nullopt;
        std::optional<QString> remarks = std::nullopt;
        std::optional<QString> remarksChinese = std::nullopt;
        std::optional<QString> statementScore = std::nullopt;
    };

    StudentResultStruct() = default;
    // Any subset of the fields by name: StudentResultStruct({.fileName = ...}).
    explicit StudentResultStruct(Fields fields) : d_(std::move(fields)) {}

    QString fileName() const { return d_->fileName.value_or(QString()); }
    void setFileName(const QString& value) { d_->fileName = value; }
    bool hasFileName() const { return d_->fileName.has_value(); }
    QString inputText() const { return d_->inputText.value_or(QString()); }
    void setInputText(const QString& value) { d_->inputText = value; }
    bool hasInputText() const { return d_->inputText.has_value(); }
    QString statementRemark() const { return d_->statementRemark.value_or(QString()); }
    void setStatementRemark(const QString& value) { d_->statementRemark = value; }
    bool hasStatementRemark() const { return d_->statementRemark.has_value(); }
    // A real score of zero also reads as 0.0, so check hasScoreContent() before treating the
    // result as a mark. The other scores behave the same way.
    double scoreContent() const { return d_->scoreContent.value_or(0.0); }
    void setScoreContent(double value) { d_->scoreContent = value; }
    bool hasScoreContent() const { return d_->scoreContent.has_value(); }
    double scoreExpression() const { return d_->scoreExpression.value_or(0.0); }
    void setScoreExpression(double value) { d_->scoreExpression = value; }
    bool hasScoreExpression() const { return d_->scoreExpression.has_value(); }
    double scoreFluency() const { return d_->scoreFluency.value_or(0.0); }
    void setScoreFluency(double value) { d_->scoreFluency = value; }
    bool hasScoreFluency() const { return d_->scoreFluency.has_value(); }
    // Stored on its own, not worked out from the other scores: on a fresh result with content set
    // to 8, expression to 7 and fluency to 9, this still returns 0.0 until setScoreOverall() is
    // called.
    double scoreOverall() const { return d_->scoreOverall.value_or(0.0); }
    void setScoreOverall(double value) { d_->scoreOverall = value; }
    bool hasScoreOverall() const { return d_->scoreOverall.has_value(); }
    // English remarks.
    QString remarks() const { return d_->remarks.value_or(QString()); }
    // Leaves remarksChinese as it was, so replacing the remarks of an answer takes a call to both
    // setters to keep the two languages in step.
    void setRemarks(const QString& value) { d_->remarks = value; }
    bool hasRemarks() const { return d_->remarks.has_value(); }
    // Chinese remarks.
    QString remarksChinese() const { return d_->remarksChinese.value_or(QString()); }
    void setRemarksChinese(const QString& value) { d_->remarksChinese = value; }
    bool hasRemarksChinese() const { return d_->remarksChinese.has_value(); }
    QString statementScore() const { return d_->statementScore.value_or(QString()); }
    void setStatementScore(const QString& value) { d_->statementScore = value; }
    bool hasStatementScore() const { return d_->statementScore.has_value(); }

    QString structName() const override { return QStringLiteral("StudentResultStruct"); }
    nlohmann::ordered_json toMap() const override;
    bool operator==(const StudentResultStruct& other) const;
    // Computed from the present contents, so a later setter call can change it; do not alter a
    // result while a hashed container relies on its hash.
    std::size_t hash() const;

    // True when both are handles to the very same fields.
    bool isSameObject(const StudentResultStruct& other) const { return d_.isSame(other.d_); }

private:
    schema::SharedFields<Fields> d_;
};

}  // namespace quillon
