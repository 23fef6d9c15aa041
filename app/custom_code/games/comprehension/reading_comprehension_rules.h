#pragma once
// The rules of reading comprehension, without widgets: the six built-in
// passages in three grade bands, which passage a pupil reads (by grade and
// day), the clock by grade, the three answers and the two phases, stars and
// accuracy, and the room's round payload and "submitted" note as read from
// other devices.

#include "app/custom_code/games/comprehension/reading_passage_records.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <array>
#include <optional>

namespace quillon {

struct ReadingQuestion {
    QString question;
    QStringList choices;  // shown as A, B, C, ...
    int correctIndex = 0;
    bool operator==(const ReadingQuestion&) const = default;
};

struct ReadingPassage {
    QString title;
    QString text;  // paragraphs separated by a blank line
    QList<ReadingQuestion> questions;
    bool operator==(const ReadingPassage&) const = default;
};

namespace ReadingComprehension {

inline constexpr int kQuestions = 3;
inline constexpr const char* kSubmittedAction = "submitted";
inline constexpr int kMaxElapsedSeconds = 9999;

// The built-in list of grade g's band (1-2, 3-4, 5-6), two passages each.
const QList<ReadingPassage>& builtInPassages(int grade);
// Grades 1 and 2 are band 0, 3 and 4 band 1, above 4 band 2.
int bandOf(int grade);
// A downloaded passage with its first three questions.
ReadingPassage fromRemotePassage(const ReadingPassageData& data);
// The candidates of grade g: the downloaded passages of that grade, else of
// its band, else the built-in ones of its band (never mixed).
QList<ReadingPassage> pickPassagesForGrade(const QList<ReadingPassageData>& downloaded, int grade);
// The candidate at `index` modulo their number (any index, negative too).
ReadingPassage passageAt(const QList<ReadingPassage>& candidates, int index);

// 8 minutes up to grade 2, 6 for grades 3 and 4, else 4.
int timerMinutes(int grade);
int timerTotalSeconds(int grade);
// Stars for c right answers of three: 3 from a ratio of 0.67, 2 from 0.33, else 1.
int starsFor(int correct);
// The right answers' share in whole percent, the fraction dropped.
int accuracyFor(int correct);

// The lead's round: {"gradeLevel", "passageIndex"}.
nlohmann::ordered_json roundPayload(int gradeLevel, int passageIndex);
struct RoundChoice {
    std::optional<int> gradeLevel;
    std::optional<int> passageIndex;
};
// What a round payload names; a key of the wrong kind counts as absent.
RoundChoice readRound(const nlohmann::ordered_json& payload);

nlohmann::ordered_json submittedPayload(int correctCount, int elapsedSeconds);
struct Submitted {
    int correctCount = 0;
    std::optional<int> elapsedSeconds;
};
// Another player's "submitted" note: none when "correctCount" or
// "elapsedSeconds" is present but not a whole number in its range.
std::optional<Submitted> readSubmitted(const nlohmann::ordered_json& payload);
// "✓ Tiger finished (2/3)"
QString finishedBanner(const QString& nickname, int correctCount);

}  // namespace ReadingComprehension

// One reading of a passage: the reading phase, then the three questions with
// one answer slot each; one clock of whole seconds covers both phases.
class ReadingComprehensionRules {
public:
    // What a tick of the clock did.
    enum class Tick { counted, openQuestions, submitNow, none };

    void begin(ReadingPassage passage, int totalSeconds);
    bool hasPassage() const { return hasPassage_; }
    const ReadingPassage& passage() const { return passage_; }
    bool readingPhase() const { return reading_; }
    int currentQuestion() const { return current_; }
    const ReadingQuestion& question() const { return passage_.questions.at(current_); }
    const std::array<std::optional<int>, ReadingComprehension::kQuestions>& answers() const { return answers_; }
    int secondsLeft() const { return secondsLeft_; }
    int totalSeconds() const { return total_; }
    // Seconds used, 0 to 9999.
    int elapsedSeconds() const;
    bool clockExpired() const { return expired_; }

    void showQuestions() { reading_ = false; }
    // Stores a choice of the current question; an index off its choices is ignored.
    bool choose(int choice);
    bool canGoNext() const { return answers_.at(current_).has_value(); }
    bool onLastQuestion() const { return current_ == ReadingComprehension::kQuestions - 1; }
    bool next();
    bool previous();
    // One second of the clock: down by one while above 0; at 0 the clock
    // stops (a second tick does nothing) and the reading phase opens the
    // questions, the questions phase is submitted.
    Tick tick();
    int correctCount() const;

private:
    ReadingPassage passage_;
    bool hasPassage_ = false;
    bool reading_ = true;
    int current_ = 0;
    std::array<std::optional<int>, ReadingComprehension::kQuestions> answers_{};
    int secondsLeft_ = 0;
    int total_ = 0;
    bool expired_ = false;
};

}  // namespace quillon
