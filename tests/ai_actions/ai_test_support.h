/*
 * Gives AI action tests a complete environment that stays on the local machine. The fixture's
 * constructor connects settings and keys to the fake servers, and env() packs them with the retry
 * timer and the level into the object that a test hands to an action. Afterwards the test can read
 * the requested pauses from the timer.
 */
#pragma once
// What the AI action tests share: fake DeepSeek, Vision and Gemini servers on
// 127.0.0.1, deployment settings pointing at them, keys by name, a retry
// timer that records its pauses instead of sleeping, and a fixed pupil level.

#include "app/backend/config/deployment_settings.h"
#include "app/custom_code/actions/ai/ai_actions_environment.h"
#include "app/custom_code/actions/ai/retry_timer.h"

#include "tests/support/fakes/fake_deepseek_server.h"
#include "tests/support/fakes/fake_gemini_server.h"
#include "tests/support/fakes/fake_vision_server.h"

#include <QHash>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

namespace quillon::test {

class RecordingRetryTimer : public RetryTimer {
public:
    // Finishes without suspending, so retries run back to back and a test can check the requested
    // durations in order.
    QCoro::Task<> pause(std::chrono::milliseconds duration) override {
        pauses.push_back(duration);
        co_return;
    }
    std::vector<std::chrono::milliseconds> pauses;
};

class AiActionsTest : public ::testing::Test {
protected:
    // Each key appears twice, in the lookup table and as the server's expected key; change both
    // together.
    AiActionsTest() {
        settings.set(QStringLiteral("deepseekHost"), deepseek.baseUrl());
        settings.set(QStringLiteral("visionHost"), vision.baseUrl());
        settings.set(QStringLiteral("geminiHost"), gemini.baseUrl());
        keys.insert(QStringLiteral("DeepSeekAPIKEY"), QStringLiteral("ds-key"));
        keys.insert(QStringLiteral("GCVisionAPIKey"), QStringLiteral("vision-key"));
        keys.insert(QStringLiteral("GeminiAPIKey"), QStringLiteral("gemini-key"));
        deepseek.setExpectedKey(QStringLiteral("ds-key"));
        vision.setExpectedKey(QStringLiteral("vision-key"));
        gemini.setExpectedKey(QStringLiteral("gemini-key"));
    }

    // The result refers back to the fixture, to settings by address and to keys and level through
    // this, so it must not outlive the test. Keys and level are read at call time, so changes made
    // after env() still count. An unknown key name gives a null QString.
    AiActionsEnvironment env() {
        AiActionsEnvironment e;
        e.config = [this](const QString& key) { return keys.value(key); };
        e.service.settings = &settings;
        e.service.timeoutMs = 5000;
        e.timer = timer;
        e.studentLevel = [this] { return level; };
        return e;
    }

    FakeDeepseekServer deepseek;
    FakeVisionServer vision;
    FakeGeminiServer gemini;
    config::DeploymentSettings settings;
    QHash<QString, QString> keys;
    std::shared_ptr<RecordingRetryTimer> timer = std::make_shared<RecordingRetryTimer>();
    std::optional<int> level = 2;  // Primary3
};

}  // namespace quillon::test
