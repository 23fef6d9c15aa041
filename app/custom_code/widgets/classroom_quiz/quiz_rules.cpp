/*
 * Holds the arithmetic and wording the quiz screens draw with, and two waits built on single
 * shots. The free functions keep no state: each clamps, counts or formats what it is given.
 * QuizTicker chains one-second shots, arming the next before it calls the tick, while QuizDelay
 * fires once. Both own their pending timer in handle_, and dropping that handle cancels the wait.
 */
#include "app/custom_code/widgets/classroom_quiz/quiz_rules.h"

#include "app/backend/timers/timer_source.h"
#include "common/classroom/classroom_limits.h"

#include <algorithm>

namespace quillon {

std::vector<int> questionCountChoices(int available) {
    std::vector<int> choices = {5, 10, 15, 20};
    const int lesson = std::min(available, int(classroom::kMaxQuizQuestions));
    // A lesson of 12, once capped, gives 5, 10, 12, 15, 20: upper_bound() finds the place that
    // keeps the list ascending. An empty lesson adds nothing, and a size already listed is not
    // doubled.
    if (lesson > 0 && std::find(choices.begin(), choices.end(), lesson) == choices.end()) {
        choices.insert(std::upper_bound(choices.begin(), choices.end(), lesson), lesson);
    }
    return choices;
}

int questionsAsked(int chosen, int available) {
    return std::max(0, std::min({chosen, available, int(classroom::kMaxQuizQuestions)}));
}

bool distributionShown(const QList<int>& distribution, int optionCount) {
    // The emptiness test must come first: max_element() on an empty list gives end(), which the
    // next line would dereference.
    if (distribution.isEmpty() || distribution.size() != optionCount) return false;
    return *std::max_element(distribution.begin(), distribution.end()) > 0;
}

double distributionBarHeight(int count, int largest) {
    if (largest <= 0) return 4;
    // With 30 as the largest, a count of 10 gives 20, and a count of 0 gives 4, so the bar stays
    // visible.
    return std::clamp(double(count) / largest * 60.0, 4.0, 60.0);
}

double countdownFill(int seconds) { return std::clamp(seconds / 20.0, 0.0, 1.0); }

std::optional<int> placeOf(const std::vector<LeaderboardEntry>& board, const QString& nickname) {
    for (std::size_t i = 0; i < board.size(); ++i)
        if (board[i].nickname == nickname) return int(i) + 1;
    return std::nullopt;
}

QString placeBadge(int place) {
    switch (place) {
    case 1: return QStringLiteral("🥇");
    case 2: return QStringLiteral("🥈");
    case 3: return QStringLiteral("🥉");
    default: return QStringLiteral("#") + QString::number(place);
    }
}

QString rankMark(int place) {
    return place >= 1 && place <= 3 ? placeBadge(place) : QString::number(place) + QLatin1Char('.');
}

QString formatRemaining(int seconds) {
    seconds = std::max(0, seconds);
    return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString studentCount(int count, bool chinese, const QString& suffixEn, const QString& suffixZh) {
    if (chinese) return QString::number(count) + QStringLiteral(" 名学生") + suffixZh;
    return QString::number(count) + (count == 1 ? QStringLiteral(" student") : QStringLiteral(" students")) + suffixEn;
}

QuizTicker::~QuizTicker() { stop(); }

void QuizTicker::start(TimerSource& timers, std::function<void()> tick) {
    stop();
    timers_ = &timers;
    tick_ = std::move(tick);
    arm();
}

void QuizTicker::stop() {
    // A shot takes the number current when it was armed. After this step it no longer matches, so
    // a shot from before the stop does nothing even if it is still delivered.
    ++*generation_;
    handle_.reset();
}

void QuizTicker::arm() {
    // The ticker holds the only lasting reference, so the lock fails once the ticker is destroyed
    // and a late shot returns before it touches this.
    const std::weak_ptr<int> generation = generation_;
    const int mine = *generation_;
    handle_ = timers_->startSingleShot(std::chrono::seconds(1), [this, generation, mine] {
        const std::shared_ptr<int> g = generation.lock();
        if (!g || *g != mine) return;
        // The firing timer goes after its own call; the next second is set before the tick runs.
        if (QObject* fired = handle_.release()) fired->deleteLater();
        // The tick may stop, restart or destroy the ticker, so a copy is called and no member is
        // read after it.
        const std::function<void()> tick = tick_;
        arm();
        tick();
    });
}

void QuizDelay::start(TimerSource& timers, std::chrono::milliseconds delay, std::function<void()> done) {
    handle_ = timers.startSingleShot(delay, [this, done = std::move(done)] {
        // handle_ is empty before done runs, so running() is already false there and done may
        // start the delay again.
        if (QObject* fired = handle_.release()) fired->deleteLater();
        done();
    });
}

void QuizDelay::stop() { handle_.reset(); }

QuizDelay::~QuizDelay() { stop(); }

}  // namespace quillon
