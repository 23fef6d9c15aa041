#pragma once
// Quiz clients on manual timers against a relay on 127.0.0.1: the project's
// own relay or the scripted fake. Every log line is kept, so a test can
// check what the client logged and that no token reached a line.

#include "app/backend/config/deployment_settings.h"
#include "app/backend/timers/manual_timer_source.h"
#include "app/custom_code/actions/classroom_game/classroom_game_service.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_helpers.h"

#include <QCoro/QCoroTask>
#include <QWebSocket>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace quillon::test {

// Waits (on real events, not on the client's timers) for a task to finish and gives its value.
template <class T>
std::optional<T> finishTask(QCoro::Task<T>& task, int timeoutMs = 5000) {
    if (!waitUntil([&] { return task.isReady(); }, timeoutMs)) return std::nullopt;
    return QCoro::waitFor(task);
}

// One device: a quiz client on its own manual timers, with every state it published.
struct QuizDevice {
    explicit QuizDevice(const config::DeploymentSettings& deployment)
        : quiz(std::make_unique<ClassroomGameService>(timers, deployment)) {
        QObject::connect(quiz.get(), &ClassroomGameService::sessionStateStream,
                         [this](const ClassroomGameService::StatePointer& s) { states.push_back(s); });
    }
    void advance(int ms) { timers.advance(std::chrono::milliseconds(ms)); }
    // The client's socket, for tests that cut it as a network would.
    QWebSocket* socket() const { return quiz->findChild<QWebSocket*>(); }
    // The last published state that is not a reconnecting one, if any.
    const ClassroomSessionState* last() const {
        for (auto it = states.rbegin(); it != states.rend(); ++it) {
            if (!(*it)->isReconnecting()) return it->get();
        }
        return nullptr;
    }
    int reconnectingStates() const {
        int n = 0;
        for (const auto& s : states) n += s->isReconnecting() ? 1 : 0;
        return n;
    }

    ManualTimerSource timers;
    std::unique_ptr<ClassroomGameService> quiz;
    std::vector<ClassroomGameService::StatePointer> states;
};

class QuizClientTest : public ::testing::Test {
protected:
    void SetUp() override { log_.emplace(); }
    void TearDown() override { log_.reset(); }

    void pointClientsAt(const QString& url) { deployment.set(QStringLiteral("relayUrl"), url); }
    int logged(const QString& part) const {
        int n = 0;
        for (const QString& line : log_->lines()) n += line.contains(part) ? 1 : 0;
        return n;
    }
    QStringList logLines(const QString& part) const { return log_->matching(part); }
    QString allLogs() const { return log_->lines().join(u'\n'); }

    static ClassroomQuestionPayload question(int correct) {
        return {QStringLiteral("妈"), QStringLiteral("ma1"), QStringLiteral("mother"), QStringLiteral("toneSelect"),
                {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}, correct};
    }

    config::DeploymentSettings deployment;

private:
    std::optional<LogCapture> log_;
};

}  // namespace quillon::test
