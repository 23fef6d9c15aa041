#pragma once
// The fixed Chinese prompt templates of the assessment features. Each builder
// is a pure function of its arguments: it fills the pupil's grade, the question
// materials and the answer into its template and never fails. Values are put
// in as they are (no escaping); escaping for the wire is the caller's business.
//
// Grade index: 0 to 5 for Primary 1 to Primary 6; any other index (callers
// pass -1 for an unknown level) names the pupil generically.

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace quillon {

// "小一" to "小六" for 0 to 5, "小学生" otherwise.
QString gradeName(int gradeIndex);

// Scores an oral answer against the grade's rubric; when isOral is not true
// (false or absent) this is the composition prompt.
QString buildEvaluationPrompt(const QString& text, std::optional<bool> isOral, const QString& title,
                              const QString& keyContent, const QString& moeRubric, int gradeIndex);
QString buildEvaluationPromptForComposition(const QString& text, const QString& title, const QString& keyContent,
                                            const QString& moeRubric, int gradeIndex);

// Asks for a correction of recognition errors only: speech recognition when
// isOral is true, otherwise OCR of a handwritten composition.
QString buildSTTTextPrompt(const QString& text, std::optional<bool> isOral);
QString buildCompositionTTextPrompt(const QString& text);

// Asks for exactly three oral-exam questions about a video.
QString buildVideoQuestionPrompt(int gradeIndex);

// Grades the answers to the video questions. Each record is a map with the
// keys "question" and "answer"; a record without an answer (absent or null)
// is shown as unanswered, an empty answer stays empty.
QString buildVideoAssessmentPrompt(const QList<QVariantMap>& records, int gradeIndex, const QString& topicSummary = {});

}  // namespace quillon
