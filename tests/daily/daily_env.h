#pragma once
// What the daily screens' tests share: the game environment of the game
// tests and a daily context whose route opener records the names it is
// asked for (and, for the daily pages, pushes the real page onto the
// window's navigator and waits until it has been popped).

#include "app/custom_code/widgets/daily_challenge_control/daily_context.h"
#include "app/loomwork/nav/lw_navigator.h"
#include "app/pages/card/game/daily_challenge/daily_challenge_widget.h"
#include "app/custom_code/games/comprehension/reading_comprehension_control.h"
#include "app/custom_code/games/fill_in_blank/fill_in_blank_control.h"
#include "app/custom_code/games/sentence_builder/sentence_builder_control.h"
#include "app/pages/card/game/daily_learning_task/daily_learning_task_widget.h"
#include "tests/games/game_env.h"

#include <QCoro/QCoroSignal>
#include <QPointer>
#include <QStringList>

namespace quillon::test {

struct DailyEnv {
    DailyEnv() {
        context = dailyContextWith(env.context);
        context.openRoute = [this](const QWidget*, QString name) -> QCoro::Task<void> {
            opened << name;
            QPointer<LWNavigator> nav = navigator;
            if (!nav) co_return;
            QWidget* page = nullptr;
            if (name == QLatin1String("DailyChallenge")) page = new DailyChallengeWidget(context);
            if (name == QLatin1String("DailyLearningTask")) page = new DailyLearningTaskWidget(context);
            if (!page) co_return;
            const int id = nav->push(name, page);
            const auto onStack = [&] {
                for (const LWRouteInfo& r : nav->routes())
                    if (r.id == id) return true;
                return false;
            };
            while (nav && onStack()) co_await qCoro(nav.data(), &LWNavigator::stackChanged);
        };
    }
    GameEnv env;
    DailyContext context;
    QStringList opened;
    QPointer<LWNavigator> navigator;  // where the daily pages open; none: they are only recorded
};

// Plays the learning task's quiz to its end with every answer right: the
// sentence builder sentence by sentence on the manual game time, the blanks
// filled with their words, the passage's questions answered once it has
// loaded. False when the control is none of them.
inline bool finishLearningQuiz(QWidget* control, GameEnv& env) {
    if (auto* sentences = qobject_cast<SentenceBuilderControl*>(control)) {
        for (int guard = 0; guard < 20 && !sentences->over(); ++guard) {
            const QStringList words = sentences->rules().current()->words;
            for (const QString& w : words) sentences->tapPool(int(sentences->rules().pool().indexOf(w)));
            env.time.advance(1000);
        }
        return sentences->over();
    }
    if (auto* blanks = qobject_cast<FillInBlankControl*>(control)) {
        for (int j = 0; j < blanks->rules().blankCount(); ++j) {
            blanks->tapChoice(int(blanks->rules().choices().indexOf(blanks->rules().paragraph().answers.at(j))));
            blanks->tapBlank(j);
        }
        blanks->submit();
        return blanks->rules().submitted();
    }
    if (auto* reading = qobject_cast<ReadingComprehensionControl*>(control)) {
        if (!waitUntil([reading] { return !reading->isLoading(); })) return false;
        reading->readyForQuestions();
        for (int i = 0; i < 3; ++i) {
            reading->chooseAnswer(reading->rules().question().correctIndex);
            reading->nextQuestion();
        }
        return reading->submitted();
    }
    return false;
}

}  // namespace quillon::test
