/*
 * Holds the game's rules without any widgets: the choice of passages, the clock's length, the
 * scoring, the room messages and the state of one play. Passages from pickPassagesForGrade() are
 * narrowed to one by passageAt(), and begin() takes that one and resets the whole state, so it has
 * to come before the other calls of a play. From then on tick() counts the time down while
 * choose(), next() and previous() work on the current question, and correctCount() compares the
 * answers with the passage. The read functions check what other devices send before it is used.
 */
#include "app/custom_code/games/comprehension/reading_comprehension_rules.h"

#include "app/custom_code/games/comprehension/built_in_passages.h"

#include <algorithm>
#include <limits>

namespace quillon {

using Json = nlohmann::ordered_json;

namespace ReadingComprehension {

namespace {

// A whole number of a JSON value in int's range; none for anything else.
std::optional<int> wholeNumber(const Json& v) {
    // Tested first because is_number_integer() is also true for unsigned values, and a huge one
    // read as int64 could turn negative and pass the range check. Fractions such as 2.0 give none.
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > std::uint64_t(std::numeric_limits<int>::max())) return std::nullopt;
        return int(u);
    }
    if (v.is_number_integer()) {
        const auto i = v.get<std::int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return std::nullopt;
        return int(i);
    }
    return std::nullopt;
}

// Whether a passage written for `passageGrade` lies in the band of `grade`.
bool inBand(int passageGrade, int grade) {
    // Each band spans two grades: grade 4 is in band 1, so low is 3 and passages for 3 and 4 fit.
    // Grades above 6 share the band of 5 and 6.
    const int low = 1 + 2 * bandOf(grade);
    return passageGrade >= low && passageGrade <= low + 1;
}

}  // namespace

int bandOf(int grade) {
    if (grade <= 2) return 0;
    if (grade <= 4) return 1;
    return 2;
}

const QList<ReadingPassage>& builtInPassages(int grade) {
    // Built once, at the first call, so the returned reference stays valid for later callers.
    static const std::array<QList<ReadingPassage>, 3> bands = builtInReadingPassages();
    return bands.at(std::size_t(bandOf(grade)));
}

ReadingPassage fromRemotePassage(const ReadingPassageData& data) {
    ReadingPassage p;
    p.title = data.title;
    p.text = data.text;
    for (const ReadingQuestionData& q : data.questions) {
        // Questions beyond the third are dropped, as the answers have room for no more.
        if (p.questions.size() == kQuestions) break;
        p.questions.append({q.question, q.choices, q.correctIndex});
    }
    return p;
}

QList<ReadingPassage> pickPassagesForGrade(const QList<ReadingPassageData>& downloaded, int grade) {
    // Both lists keep the downloaded order, which a room's passage index counts on. Passages of
    // the exact grade are not mixed with the rest of the band: with some for 3 and 4, grade 3 gets
    // only its own.
    QList<ReadingPassage> exact, band;
    for (const ReadingPassageData& d : downloaded) {
        // A passage read without its three questions cannot be played.
        if (d.questions.size() < kQuestions) continue;
        if (d.gradeLevel == grade) exact << fromRemotePassage(d);
        if (inBand(d.gradeLevel, grade)) band << fromRemotePassage(d);
    }
    if (!exact.isEmpty()) return exact;
    if (!band.isEmpty()) return band;
    return builtInPassages(grade);
}

ReadingPassage passageAt(const QList<ReadingPassage>& candidates, int index) {
    if (candidates.isEmpty()) return {};
    const int n = int(candidates.size());
    // The remainder of a negative index is negative in C++, so n is added before the second
    // remainder. With 6 candidates, 7 gives 1 and -1 gives 5.
    return candidates.at(((index % n) + n) % n);
}

int timerMinutes(int grade) {
    if (grade <= 2) return 8;
    if (grade <= 4) return 6;
    return 4;
}

int timerTotalSeconds(int grade) { return timerMinutes(grade) * 60; }

// No right answer gives 1 star and three give 3. One (0.333) and two (0.667, just under 0.67) both
// give 2.
int starsFor(int correct) {
    const double ratio = correct / double(kQuestions);
    if (ratio >= 0.67) return 3;
    if (ratio >= 0.33) return 2;
    return 1;
}

// The fraction is cut off, not rounded: 1 gives 33, 2 gives 66 and 3 gives 100.
int accuracyFor(int correct) { return int(correct / double(kQuestions) * 100); }

Json roundPayload(int gradeLevel, int passageIndex) {
    return Json{{"gradeLevel", gradeLevel}, {"passageIndex", passageIndex}};
}

RoundChoice readRound(const Json& payload) {
    RoundChoice c;
    if (!payload.is_object()) return c;
    // The fields are read independently: a missing or unusable one stays unset and does not spoil
    // the other.
    if (const auto it = payload.find("gradeLevel"); it != payload.end()) c.gradeLevel = wholeNumber(*it);
    if (const auto it = payload.find("passageIndex"); it != payload.end()) c.passageIndex = wholeNumber(*it);
    return c;
}

Json submittedPayload(int correctCount, int elapsedSeconds) {
    // The time is clamped to the range that readSubmitted() accepts, so a long round does not get
    // the message rejected.
    return Json{{"correctCount", correctCount}, {"elapsedSeconds", std::clamp(elapsedSeconds, 0, kMaxElapsedSeconds)}};
}

std::optional<Submitted> readSubmitted(const Json& payload) {
    Submitted s;
    if (!payload.is_object()) return s;
    if (const auto it = payload.find("correctCount"); it != payload.end()) {
        const std::optional<int> n = wholeNumber(*it);
        // A missing field keeps its default, but one that is present and out of range rejects the
        // whole message.
        if (!n || *n < 0 || *n > kQuestions) return std::nullopt;
        s.correctCount = *n;
    }
    if (const auto it = payload.find("elapsedSeconds"); it != payload.end()) {
        const std::optional<int> n = wholeNumber(*it);
        if (!n || *n < 0 || *n > kMaxElapsedSeconds) return std::nullopt;
        s.elapsedSeconds = n;
    }
    return s;
}

QString finishedBanner(const QString& nickname, int correctCount) {
    return QStringLiteral("✓ %1 finished (%2/3)").arg(nickname).arg(correctCount);
}

}  // namespace ReadingComprehension

void ReadingComprehensionRules::begin(ReadingPassage passage, int totalSeconds) {
    passage_ = std::move(passage);
    // Checked on the member, since the parameter has been moved from. The empty passage of
    // passageAt() fails here, and choose() then refuses every answer.
    hasPassage_ = passage_.questions.size() >= ReadingComprehension::kQuestions;
    reading_ = true;
    current_ = 0;
    answers_ = {};
    total_ = std::max(0, totalSeconds);
    secondsLeft_ = total_;
    expired_ = false;
}

int ReadingComprehensionRules::elapsedSeconds() const {
    return std::clamp(total_ - secondsLeft_, 0, ReadingComprehension::kMaxElapsedSeconds);
}

bool ReadingComprehensionRules::choose(int choice) {
    // The order matters: question() is reached only once a passage is known to be there. Choosing
    // again replaces the earlier answer.
    if (!hasPassage_ || reading_ || choice < 0 || choice >= question().choices.size()) return false;
    answers_[std::size_t(current_)] = choice;
    return true;
}

bool ReadingComprehensionRules::next() {
    if (!canGoNext() || onLastQuestion()) return false;
    ++current_;
    return true;
}

bool ReadingComprehensionRules::previous() {
    if (current_ == 0) return false;
    --current_;
    return true;
}

ReadingComprehensionRules::Tick ReadingComprehensionRules::tick() {
    if (expired_) return Tick::none;
    // Reaching zero still counts as a normal tick, and the next one reports the end. With 240 s,
    // ticks 1 to 240 count and tick 241 expires. The end is reported once, so questions opened by
    // it are not submitted by a later tick.
    if (secondsLeft_ > 0) {
        --secondsLeft_;
        return Tick::counted;
    }
    expired_ = true;
    return reading_ ? Tick::openQuestions : Tick::submitNow;
}

int ReadingComprehensionRules::correctCount() const {
    int c = 0;
    // The second bound makes an empty passage score 0 instead of reading past its questions.
    for (int i = 0; i < ReadingComprehension::kQuestions && i < passage_.questions.size(); ++i)
        c += answers_.at(std::size_t(i)) == passage_.questions.at(i).correctIndex;
    return c;
}

}  // namespace quillon
