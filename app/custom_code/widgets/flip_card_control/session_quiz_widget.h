#pragma once
// The session quiz over the flash cards' card area when a session ends: a
// spinner while the questions are made, then the header ("🎴 Quiz  2/5", the
// combo badge, the progress bar and Skip), the prompt, four options in two
// columns, the translation reveal after an answer and the live score row,
// with floating "⭐  +1" rewards and the combo banner above them.
//
// The rules are SessionQuizRules'; this view makes the questions on the
// game context (its progress service's weak characters, its calendar, its
// app state and random source), records each answer in the weak-character
// list, and steps its delays (1.6 s to the next question, 1.1 s a reward,
// 1.6 s the banner) on the context's scheduler. The result goes out once,
// through the completion callback: (0, 0, true) when no quiz can be made,
// (correct, total, false) after the last question, (correct so far, total,
// true) on a skip, which a daily challenge refuses with a notice.
//
// The whole quiz is painted (layout() gives the rectangles), so its look is
// a function of its state and size.

#include "app/custom_code/games/frame/control_steps.h"
#include "app/custom_code/games/frame/frame_animation.h"
#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/frame/timed_text.h"
#include "app/custom_code/games/session_quiz/session_quiz_rules.h"

#include <QCoro/QCoroTask>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace quillon {

class Preferences;

class SessionQuizWidget : public QWidget {
    Q_OBJECT
public:
    using Completion = std::function<void(int correct, int total, bool skipped)>;
    // The store of the daily rotation; none: the rotation is not kept.
    using PreferencesSource = std::function<std::shared_ptr<Preferences>()>;

    struct Layout {
        QRectF content, header, title, comboBadge, progressBar, skip, prompt, promptBox, reveal, score;
        QList<QRectF> options;
    };
    struct FloatingStar {
        int id = 0;
        std::unique_ptr<FrameAnimation> rise;
    };

    // The questions are made after the current event, so the callback never
    // runs inside the constructor.
    SessionQuizWidget(Completion onComplete, int questionCount, bool isDailyChallenge, const GameContext& game,
                      QWidget* parent = nullptr, PreferencesSource preferences = {});
    ~SessionQuizWidget() override;

    int questionCount() const { return questionCount_; }
    bool isDailyChallenge() const { return daily_; }
    const SessionQuizRules& rules() const { return rules_; }
    bool isGenerating() const { return !rules_.hasQuestions() && !finished_; }
    bool isFinished() const { return finished_; }
    int floatingRewards() const { return int(rewards_.size()); }
    const std::optional<QString>& comboBanner() const { return combo_.text(); }
    // The header's title ("🎴 Quiz  1/5") and its badge ("🔥 × 2", empty while the combo is 1 or less).
    QString titleText() const;
    QString comboBadgeText() const;
    double revealValue() const { return reveal_.value(); }

    Layout layout() const { return layoutFor(QSizeF(size())); }
    Layout layoutFor(QSizeF size) const;

    // A tap on option i (what a click on it does).
    void tapOption(int i);
    void skip();
    void paintQuiz(QPainter& p);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString t(const QString& en, const QString& zh) const;
    QCoro::Task<void> generateQuestions();
    void nextQuestion();
    void finish(int correct, int total, bool skipped);
    void spawnReward();
    void paintHeader(QPainter& p, const Layout& l, bool dark);
    void paintPrompt(QPainter& p, const Layout& l, bool dark);
    void paintOptions(QPainter& p, const Layout& l, bool dark);
    void paintReveal(QPainter& p, const Layout& l, bool dark);
    void paintScore(QPainter& p, const Layout& l, bool dark);
    void paintOverlays(QPainter& p, const Layout& l);
    void paintSpinner(QPainter& p);

    Completion onComplete_;
    int questionCount_;
    bool daily_;
    GameContext game_;
    PreferencesSource preferences_;
    SessionQuizRules rules_;
    ControlSteps steps_;
    TimedText combo_;
    FrameAnimation reveal_;
    FrameAnimation optionChange_;
    FrameAnimation spinner_;
    std::vector<FloatingStar> rewards_;
    int nextRewardId_ = 0;
    bool finished_ = false;
    int pressedOption_ = -1;
    bool pressedSkip_ = false;
};

}  // namespace quillon
