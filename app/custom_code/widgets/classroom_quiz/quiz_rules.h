#pragma once
// The rules both quiz screens share, apart from any window: the answer
// distribution's bars, the countdown's fill and warning, the places of the
// ranking, the session clock's text, the player counts, and a one-second
// ticker on the given timers.

#include "app/custom_code/actions/classroom_game/classroom_game_records.h"

#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillon {

class TimerSource;

// The distribution is drawn only when it has a count for every option and someone answered.
bool distributionShown(const QList<int>& distribution, int optionCount);
// A pupil's bar for a count: count / largest × 60, held to 4..60.
double distributionBarHeight(int count, int largest);
// The countdown bar's fill: seconds / 20, held to 0..1.
double countdownFill(int seconds);
// The last five seconds are shown as a warning.
inline bool countdownUrgent(int seconds) { return seconds <= 5; }
// The position (from 1) of the first entry with the nickname; none when absent.
std::optional<int> placeOf(const std::vector<LeaderboardEntry>& board, const QString& nickname);
// "🥇", "🥈", "🥉" for places 1 to 3; "#" and the place beyond.
QString placeBadge(int place);
// "🥇", "🥈", "🥉" for places 1 to 3; the place and "." beyond.
QString rankMark(int place);
// "05:00" for 300 seconds.
QString formatRemaining(int seconds);
// "1 student", "3 students" + suffix; Chinese "3" + " " + 名学生 + suffix.
QString studentCount(int count, bool chinese, const QString& suffixEn = {}, const QString& suffixZh = {});

// The question counts the host may choose: 5, 10, 15 and 20, and the
// lesson's own size (at most what a quiz may hold) when it is none of them.
std::vector<int> questionCountChoices(int available);
// How many questions a quiz of the chosen count asks with the lesson's
// characters: the chip shown chosen and the summary's number.
int questionsAsked(int chosen, int available);

// Calls a tick once a second on the given timers until stopped. The tick
// may stop it (or destroy its owner's screen state) from inside.
class QuizTicker {
public:
    QuizTicker() = default;
    QuizTicker(const QuizTicker&) = delete;
    QuizTicker& operator=(const QuizTicker&) = delete;
    ~QuizTicker();

    void start(TimerSource& timers, std::function<void()> tick);
    void stop();
    bool running() const { return handle_ != nullptr; }

private:
    void arm();

    TimerSource* timers_ = nullptr;
    std::function<void()> tick_;
    std::unique_ptr<QObject> handle_;
    std::shared_ptr<int> generation_ = std::make_shared<int>(0);
};

// A one-shot wait on the given timers, cancelled when it goes or restarts.
class QuizDelay {
public:
    void start(TimerSource& timers, std::chrono::milliseconds delay, std::function<void()> done);
    void stop();
    bool running() const { return handle_ != nullptr; }
    ~QuizDelay();

private:
    std::unique_ptr<QObject> handle_;
};

}  // namespace quillon
