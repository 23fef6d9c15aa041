#pragma once
// The AI assessment of one question of a video exam. Integers accept any number
// and truncate reals toward zero. It has no equality.

#include "app/backend/schema/structs/base_struct.h"
#include "app/backend/schema/util/shared_fields.h"

#include <QString>

#include <cstddef>
#include <optional>

namespace quillon {

class VideoQuestionFeedbackStruct : public BaseStruct {
public:
    struct Fields {
        std::optional<qint64> questionIndex = std::nullopt;
        std::optional<qint64> score = std::nullopt;
        std::optional<QString> feedback = std::nullopt;
        std::optional<QString> feedbackChinese = std::nullopt;
    };

    VideoQuestionFeedbackStruct() = default;
    // Any subset of the fields by name: VideoQuestionFeedbackStruct({.questionIndex = ...}).
    explicit VideoQuestionFeedbackStruct(Fields fields) : d_(std::move(fields)) {}

    qint64 questionIndex() const { return d_->questionIndex.value_or(0); }
    void setQuestionIndex(qint64 value) { d_->questionIndex = value; }
    bool hasQuestionIndex() const { return d_->questionIndex.has_value(); }
    qint64 score() const { return d_->score.value_or(0); }
    void setScore(qint64 value) { d_->score = value; }
    bool hasScore() const { return d_->score.has_value(); }
    QString feedback() const { return d_->feedback.value_or(QString()); }
    void setFeedback(const QString& value) { d_->feedback = value; }
    bool hasFeedback() const { return d_->feedback.has_value(); }
    QString feedbackChinese() const { return d_->feedbackChinese.value_or(QString()); }
    void setFeedbackChinese(const QString& value) { d_->feedbackChinese = value; }
    bool hasFeedbackChinese() const { return d_->feedbackChinese.has_value(); }

    static VideoQuestionFeedbackStruct fromMap(const nlohmann::ordered_json& map);
    QString structName() const override { return QStringLiteral("VideoQuestionFeedbackStruct"); }
    nlohmann::ordered_json toMap() const override;

    // True when both are handles to the very same fields.
    bool isSameObject(const VideoQuestionFeedbackStruct& other) const { return d_.isSame(other.d_); }

private:
    schema::SharedFields<Fields> d_;
};

}  // namespace quillon
