#pragma once
// Stands in for the session quiz over the deck until the quiz itself comes:
// an overlay that says a quiz will be here and offers to finish, calling back
// (0, 0, true) as a quiz that could build no question does.

#include <QWidget>

#include <functional>

namespace quillon {

class SessionQuizWidget : public QWidget {
public:
    using Completion = std::function<void(int correct, int total, bool skipped)>;
    SessionQuizWidget(Completion onComplete, int questionCount, bool isDailyChallenge, QWidget* parent = nullptr);
    void finish(int correct, int total, bool skipped);
    int questionCount() const { return questionCount_; }
    bool isDailyChallenge() const { return daily_; }

private:
    Completion onComplete_;
    int questionCount_;
    bool daily_;
};

}  // namespace quillon
