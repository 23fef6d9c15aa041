#pragma once
// The AI assessment of a whole video exam: the overall score, the summary,
// strengths and improvements in English and Chinese, and the feedback on each
// question. The overall score accepts any number and truncates reals toward
// zero; "questionFeedbacks" must be a list of maps. It has no equality.

#include "app/backend/schema/structs/base_struct.h"
#include "app/backend/schema/structs/video_question_feedback_struct.h"
#include "app/backend/schema/util/shared_fields.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <optional>

namespace quillon {

class VideoAssessmentResultStruct : public BaseStruct {
public:
    struct Fields {
        std::optional<qint64> overallScore = std::nullopt;
        std::optional<QString> summary = std::nullopt;
        std::optional<QString> summaryChinese = std::nullopt;
        std::optional<QString> strengths = std::nullopt;
        std::optional<QString> strengthsChinese = std::nullopt;
        std::optional<QString> improvements = std::nullopt;
        std::optional<QString> improvementsChinese = std::nullopt;
        std::optional<QList<VideoQuestionFeedbackStruct>> questionFeedbacks = std::nullopt;
    };

    VideoAssessmentResultStruct() = default;
    // Any subset of the fields by name: VideoAssessmentResultStruct({.overallScore = ...}).
    explicit VideoAssessmentResultStruct(Fields fields) : d_(std::move(fields)) {}

    qint64 overallScore() const { return d_->overallScore.value_or(0); }
    void setOverallScore(qint64 value) { d_->overallScore = value; }
    bool hasOverallScore() const { return d_->overallScore.has_value(); }
    QString summary() const { return d_->summary.value_or(QString()); }
    void setSummary(const QString& value) { d_->summary = value; }
    bool hasSummary() const { return d_->summary.has_value(); }
    QString summaryChinese() const { return d_->summaryChinese.value_or(QString()); }
    void setSummaryChinese(const QString& value) { d_->summaryChinese = value; }
    bool hasSummaryChinese() const { return d_->summaryChinese.has_value(); }
    QString strengths() const { return d_->strengths.value_or(QString()); }
    void setStrengths(const QString& value) { d_->strengths = value; }
    bool hasStrengths() const { return d_->strengths.has_value(); }
    QString strengthsChinese() const { return d_->strengthsChinese.value_or(QString()); }
    void setStrengthsChinese(const QString& value) { d_->strengthsChinese = value; }
    bool hasStrengthsChinese() const { return d_->strengthsChinese.has_value(); }
    QString improvements() const { return d_->improvements.value_or(QString()); }
    void setImprovements(const QString& value) { d_->improvements = value; }
    bool hasImprovements() const { return d_->improvements.has_value(); }
    QString improvementsChinese() const { return d_->improvementsChinese.value_or(QString()); }
    void setImprovementsChinese(const QString& value) { d_->improvementsChinese = value; }
    bool hasImprovementsChinese() const { return d_->improvementsChinese.has_value(); }
    // A new empty list when unset.
    QList<VideoQuestionFeedbackStruct> questionFeedbacks() const {
        return d_->questionFeedbacks.value_or(QList<VideoQuestionFeedbackStruct>());
    }
    void setQuestionFeedbacks(const QList<VideoQuestionFeedbackStruct>& value) { d_->questionFeedbacks = value; }
    bool hasQuestionFeedbacks() const { return d_->questionFeedbacks.has_value(); }

    static VideoAssessmentResultStruct fromMap(const nlohmann::ordered_json& map);
    QString structName() const override { return QStringLiteral("VideoAssessmentResultStruct"); }
    nlohmann::ordered_json toMap() const override;

    // True when both are handles to the very same fields.
    bool isSameObject(const VideoAssessmentResultStruct& other) const { return d_.isSame(other.d_); }

private:
    schema::SharedFields<Fields> d_;
};

}  // namespace quillon
