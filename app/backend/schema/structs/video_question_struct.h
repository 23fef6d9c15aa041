#pragma once
// One question of the video oral exam with the pupil's answer, its score and
// the feedback on it.

#include "app/backend/schema/structs/base_struct.h"
#include "app/backend/schema/util/shared_fields.h"

#include <QString>

#include <cstddef>
#include <optional>

namespace quillon {

class VideoQuestionStruct : public BaseStruct {
public:
    struct Fields {
        std::optional<QString> question = std::nullopt;
        std::optional<QString> answer = std::nullopt;
        std::optional<qint64> score = std::nullopt;
        std::optional<QString> feedback = std::nullopt;
    };

    VideoQuestionStruct() = default;
    // Any subset of the fields by name: VideoQuestionStruct({.question = ...}).
    explicit VideoQuestionStruct(Fields fields) : d_(std::move(fields)) {}

    QString question() const { return d_->question.value_or(QString()); }
    void setQuestion(const QString& value) { d_->question = value; }
    bool hasQuestion() const { return d_->question.has_value(); }
    QString answer() const { return d_->answer.value_or(QString()); }
    void setAnswer(const QString& value) { d_->answer = value; }
    bool hasAnswer() const { return d_->answer.has_value(); }
    qint64 score() const { return d_->score.value_or(0); }
    void setScore(qint64 value) { d_->score = value; }
    bool hasScore() const { return d_->score.has_value(); }
    QString feedback() const { return d_->feedback.value_or(QString()); }
    void setFeedback(const QString& value) { d_->feedback = value; }
    bool hasFeedback() const { return d_->feedback.has_value(); }

    QString structName() const override { return QStringLiteral("VideoQuestionStruct"); }
    nlohmann::ordered_json toMap() const override;
    bool operator==(const VideoQuestionStruct& other) const;
    std::size_t hash() const;

    // True when both are handles to the very same fields.
    bool isSameObject(const VideoQuestionStruct& other) const { return d_.isSame(other.d_); }

private:
    schema::SharedFields<Fields> d_;
};

}  // namespace quillon
