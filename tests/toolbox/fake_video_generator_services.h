/*
 * Stands in for the services of the generator page, so tests run without network, browser,
 * clipboard or real player. Answers come from public fields that a test sets beforehand, and
 * requests are kept in lists and counters that it reads afterwards. Question generation can also
 * be held at a gate, which lets a test act while a request is under way.
 */
#pragma once
// The generator page's collaborators for tests: scripted and recorded.

#include "app/custom_code/actions/speech/coroutine_event.h"
#include "app/custom_code/assessment/video_generator_flows/video_generator_services.h"
#include "tests/oral_exam/fake_oral_exam_services.h"
#include "tests/toolbox/scripted_youtube_client.h"

namespace quillon::test {

class FakeVideoGeneratorServices : public video_generator::VideoGeneratorServices {
public:
    bool consent = true;
    QCoro::Task<bool> ensureAiConsent() override { co_return consent; }

    QStringList generatedFor;
    QList<int> levels;
    std::optional<VideoQuestionGenerationResult> generated;
    bool generationThrows = false;
    bool holdGeneration = false;
    std::shared_ptr<speech::CoroutineEvent> gate = std::make_shared<speech::CoroutineEvent>();
    QCoro::Task<CachedVideoQuestions::Outcome> questionsFor(int level, QString url,
                                                            std::function<bool()> stillWanted) override {
        // Recorded before any waiting, so a test can see that a held request has started.
        generatedFor.append(url);
        levels.append(level);
        // The local copy keeps this event alive while the coroutine waits on it, even if a test
        // puts a new gate in the field for the next request.
        const auto g = gate;
        if (holdGeneration) co_await g->wait();
        // Checked after the gate, so a test can decide on failure while the request is held. The
        // exception reaches whoever awaits the task.
        if (generationThrows) throw std::runtime_error("403: Method doesn't allow unregistered callers");
        CachedVideoQuestions::Outcome out;
        // Asked only after the wait, when the page may have moved on. An unwanted request ends as
        // stale and without a result; a missing callback counts as still wanted.
        if (stillWanted && !stillWanted()) {
            out.stale = true;
            co_return out;
        }
        out.result = generated;
        co_return out;
    }

    YouTubeStreamManifest manifest;
    int manifestRequests = 0;
    QCoro::Task<YouTubeStreamManifest> streamManifest(QString) override {
        ++manifestRequests;
        co_return copyOf(manifest);
    }
    bool youtubeSetUp = true;
    bool youtubeConfigured() const override { return youtubeSetUp; }

    // Null: the app has no YouTube client.
    std::shared_ptr<YouTubeScript> youtube = std::make_shared<YouTubeScript>();
    // When set, this takes precedence over the scripted client, even if youtube is null.
    std::function<std::unique_ptr<YouTubeClient>()> makeClient;
    std::unique_ptr<YouTubeClient> createYouTubeClient() override {
        if (makeClient) return makeClient();
        if (!youtube) return nullptr;
        return std::make_unique<ScriptedYouTubeClient>(youtube);
    }
    // Thumbnails by address; any other address fails.
    QMap<QString, QByteArray> thumbnails;
    QStringList thumbnailRequests;
    QCoro::Task<QByteArray> fetchThumbnail(QUrl address) override {
        thumbnailRequests.append(address.toString());
        // An unknown address yields an empty array, which is how a failed fetch looks to the page.
        co_return thumbnails.value(address.toString());
    }

    // The caller owns the players; a QPointer turns null when its player is destroyed, so tests
    // can also see that one was released.
    QList<QPointer<FakeVideoPlayback>> players;
    bool refusePlayers = false;
    std::unique_ptr<oral_exam::VideoPlayback> createVideoPlayer() override {
        auto p = std::make_unique<FakeVideoPlayback>();
        // Copied at creation, so changing refusePlayers later affects only players made after
        // that.
        p->refuse = refusePlayers;
        players.append(p.get());
        return p;
    }

    QList<QUrl> opened;
    bool browserStarts = true;
    bool openExternally(const QUrl& url) override {
        opened.append(url);
        // False plays a browser that did not start; the address is recorded either way.
        return browserStarts;
    }
    QString clipboard;
    void copyToClipboard(const QString& text) override { clipboard = text; }

    QList<QByteArray> upserts;
    // Succeeds by default with an entry id; a test replaces it to play another outcome.
    video_generator::DatabaseReply upsertReply{
        video_generator::DatabaseReply::Outcome::Replied, 200, R"({"success": true, "entry": {"id": "e-7"}})", {}};
    QCoro::Task<video_generator::DatabaseReply> upsertEntry(QByteArray body) override {
        upserts.append(body);
        co_return copyOf(upsertReply);
    }
    int listFetches = 0;
    video_generator::DatabaseReply listReply{
        video_generator::DatabaseReply::Outcome::Replied, 200, R"({"videos": []})", {}};
    QCoro::Task<video_generator::DatabaseReply> fetchList() override {
        ++listFetches;
        co_return copyOf(listReply);
    }
    // A fixed clock keeps values derived from the time the same in every run.
    qint64 nowMs() const override { return 1700000000000; }
    QStringList successes;
    void showSuccess(const QString& message) override { successes.append(message); }
};

}  // namespace quillon::test
