#pragma once
// The video question services wired to fakes on 127.0.0.1: a fake YouTube
// (pages, timed text, oEmbed, streams) and a fake Gemini, with the hosts in
// the fixture's own deployment settings, a manual clock, the fixture's own
// picked-file registry and a temporary folder of its own.

#include "app/backend/gemini/picked_file_registry.h"
#include "app/custom_code/actions/video/network_youtube_client.h"
#include "app/custom_code/actions/video/video_question_generation_service.h"
#include "app/loomwork/custom_functions/prompts/assessment_prompts.h"
#include "tests/api/api_test_support.h"
#include "tests/support/fakes/fake_gemini_server.h"
#include "tests/support/fakes/fake_youtube_server.h"
#include "tests/video/manual_video_question_clock.h"

#include <QCoroTask>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <memory>

namespace quillon::test {

class VideoServicesTest : public ::testing::Test {
protected:
    static constexpr auto kId = "dQw4w9WgXcQ";
    static QString watchUrl() { return QStringLiteral("https://www.youtube.com/watch?v=") + QLatin1String(kId); }

    VideoServicesTest() {
        service.settings.set(QStringLiteral("geminiHost"), gemini.baseUrl());
        service.settings.set(QStringLiteral("youtubeHost"), youtube.baseUrl());
        gemini.setExpectedKey(QStringLiteral("gem-key"));
        config.insert(QStringLiteral("GeminiAPIKey"), QStringLiteral("gem-key"));
        QDir().mkpath(tempFolder());
    }
    // Lets background cache writes of the Gemini video loader end before the folders go.
    ~VideoServicesTest() override { QThreadPool::globalInstance()->waitForDone(5000); }

    QString tempFolder() const { return dir.path() + QStringLiteral("/tmp"); }
    QStringList tempFiles() const { return QDir(tempFolder()).entryList(QDir::Files | QDir::NoDotAndDotDot); }

    GeminiEnvironment geminiEnvironment() {
        GeminiEnvironment env;
        env.config = [this](const QString& key) { return config.value(key); };
        env.service = service.context(10000);
        env.pickedFiles = &picked;
        env.videoCacheFolder = dir.path() + QStringLiteral("/video_cache");
        return env;
    }

    VideoQuestionGenerationService& generator() {
        if (!generator_)
            generator_ =
                std::make_unique<VideoQuestionGenerationService>(client, geminiEnvironment(), clock, tempFolder());
        return *generator_;
    }

    std::optional<VideoQuestionGenerationResult> generate(const QString& url, bool rich = false, int level = 2) {
        return QCoro::waitFor(generator().generateVideoQuestionsFromVideoUrl([this](const QString& m) { notices << m; },
                                                                             rich, level, url));
    }

    // The prompt texts Gemini was sent, in order, and whether each carried a video.
    QStringList geminiPrompts() const {
        QStringList out;
        for (const RecordedRequest& r : gemini.requests()) {
            const auto body = nlohmann::json::parse(r.body.toStdString(), nullptr, false);
            out << QString::fromStdString(body["contents"][0]["parts"][0]["text"].get<std::string>());
        }
        return out;
    }
    QList<bool> geminiVideoParts() const {
        QList<bool> out;
        for (const RecordedRequest& r : gemini.requests()) {
            const auto body = nlohmann::json::parse(r.body.toStdString(), nullptr, false);
            out << (body["contents"][0]["parts"].size() == 2);
        }
        return out;
    }

    // A video YouTube knows, with its title, author and description only.
    FakeYouTubeVideo& addVideo(const QString& id = QLatin1String(kId)) {
        FakeYouTubeVideo v;
        v.title = QStringLiteral("  保护眼睛  ");
        v.author = QStringLiteral("华文频道");
        v.description = QStringLiteral("如何 &quot;保护&quot; 眼睛");
        youtube.addVideo(id, v);
        return youtube.video(id);
    }

    // Under the test-mode data folder, made before anything else of the fixture.
    static QString folderTemplate() {
        QStandardPaths::setTestModeEnabled(true);
        const QString base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        QDir().mkpath(base);
        return base + QStringLiteral("/video-XXXXXX");
    }

    QTemporaryDir dir{folderTemplate()};
    FakeYouTubeServer youtube;
    FakeGeminiServer gemini;
    ApiTestContext service;
    NetworkYouTubeClient client{service.context(10000)};
    ManualVideoQuestionClock clock;
    PickedFileRegistry picked;
    QHash<QString, QString> config;
    QStringList notices;

private:
    std::unique_ptr<VideoQuestionGenerationService> generator_;
};

inline QString questionsReply(const QStringList& questions) {
    QString reply = QStringLiteral("```json\n[");
    for (qsizetype i = 0; i < questions.size(); ++i)
        reply += (i ? QStringLiteral(", ") : QString()) + QStringLiteral("{\"question\": \"%1\"}").arg(questions[i]);
    return reply + QStringLiteral("]\n```");
}

}  // namespace quillon::test
