#pragma once
// A reading passage source for tests and the gallery: it answers the
// passages it was given, at once or only when released, and counts the
// fetches; it says whether a content server is set up as told.

#include "app/custom_code/games/comprehension/reading_passage_source.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QTimer>

#include <coroutine>
#include <utility>
#include <vector>

namespace quillon::test {

class FakePassageSource : public ReadingPassageSource {
public:
    QList<ReadingPassageData> passages;
    bool configured = false;
    bool hold = false;  // fetches wait for release()
    int fetches = 0;

    FakePassageSource() = default;
    FakePassageSource(const FakePassageSource&) = delete;
    FakePassageSource& operator=(const FakePassageSource&) = delete;
    // Fetches still held end with nothing, rather than waiting forever.
    ~FakePassageSource() override {
        closing_ = true;
        wakeHeld();
    }

    QCoro::Task<QList<ReadingPassageData>> fetchPassages() override {
        ++fetches;
        if (hold) {
            Gate gate{held_};
            co_await gate;
        }
        if (closing_) co_return QList<ReadingPassageData>();
        // A copy: the task takes a returned lvalue by moving it.
        QList<ReadingPassageData> answer = passages;
        co_return answer;
    }
    bool isConfigured() const override { return configured; }
    // Lets the held fetches go on (on the next turn of the event loop).
    void release() {
        hold = false;
        QTimer::singleShot(0, &context_, [this] { wakeHeld(); });
    }

private:
    struct Gate {
        std::vector<std::coroutine_handle<>>& held;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) { held.push_back(handle); }
        void await_resume() const noexcept {}
    };
    void wakeHeld() {
        for (std::coroutine_handle<> handle : std::exchange(held_, {})) handle.resume();
    }
    std::vector<std::coroutine_handle<>> held_;
    bool closing_ = false;
    QObject context_;  // ends a pending release with the source
};

// A downloaded passage of a grade with three questions whose right answers are A, B, C.
inline ReadingPassageData downloadedPassage(const QString& title, int grade) {
    ReadingPassageData p;
    p.title = title;
    p.text = QStringLiteral("第一段。\n\n第二段。");
    p.gradeLevel = grade;
    for (int i = 0; i < 3; ++i) {
        ReadingQuestionData q;
        q.question = QStringLiteral("问题%1？").arg(i + 1);
        q.choices = {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"), QStringLiteral("丁")};
        q.correctIndex = i;
        p.questions << q;
    }
    return p;
}

}  // namespace quillon::test
