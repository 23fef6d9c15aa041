/*
 * Stands in for the exam screen's services: a test sets the public fields before or during a run,
 * the screen calls the overrides, and the test then reads what they recorded. Most replies come
 * straight from a field, while question generation and recording can stay suspended so that a test
 * acts in between. A held generation resumes through generationGate, and a running recording
 * resumes through stopListening. Players and embeds are handed over to the caller and watched only
 * through guarded pointers.
 */
#pragma once
// The exam screen's collaborators for tests: consent, topic list, question
// generation, streams, players, picker, launcher, the recording road and the
// AI calls are scripted and recorded; nothing leaves the process unless a
// test routes the topic list to a fake content server.

#include "app/custom_code/actions/speech/coroutine_event.h"
#include "app/custom_code/actions/video/network_youtube_client.h"
#include "app/custom_code/assessment/oral_exam_flows/oral_exam_services.h"
#include "tests/api/api_test_support.h"
#include "tests/support/scripted_oral_services.h"

#include <QCoro/QCoroTask>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <stdexcept>

namespace quillon::test {

using namespace Qt::StringLiterals;

// A copy to co_return: QCoro moves from a non-const lvalue given to co_return,
// and the fakes give the same scripted value again and again.
template <class T>
T copyOf(const T& value) {
    return value;
}

// A direct player without a video output: it opens a source when the test
// says so (files that exist, or any address unless refused).
class FakeVideoPlayback : public oral_exam::VideoPlayback {
public:
    QUrl source;
    bool playing = false;
    bool refuse = false;
    double aspect = 16.0 / 9.0;
    // Moves only through seekMs; playing does not advance it, so a test sets the time itself.
    qint64 position = 0;
    // An empty text means the source opened. The address is kept even when the open is refused.
    QCoro::Task<QString> initialize(QUrl s) override {
        source = s;
        if (refuse) co_return u"cannot open"_s;
        co_return QString();
    }
    void play() override { playing = true; }
    void pause() override { playing = false; }
    bool isPlaying() const override { return playing; }
    double aspectRatio() const override { return aspect; }
    qint64 positionMs() const override { return position; }
    qint64 durationMs() const override { return 10000; }
    void seekMs(qint64 p) override { position = p; }
};

class FakeYouTubeEmbed : public oral_exam::YouTubeEmbed {
public:
    using YouTubeEmbed::YouTubeEmbed;
    bool failFullScreen = false;
    int fullScreenToggles = 0;
    void toggleFullScreen() override {
        // Thrown before the count goes up, so fullScreenToggles holds successful toggles only.
        if (failFullScreen) throw std::runtime_error("no full screen");
        ++fullScreenToggles;
    }
    // Lets a test raise a player error from outside, through the base class's own setter.
    void report(int code) { setErrorCode(code); }
};

class FakeOralExamServices : public oral_exam::OralExamServices {
public:
    // Consent.
    bool consent = true;
    int consentAsks = 0;
    QCoro::Task<bool> ensureAiConsent() override {
        ++consentAsks;
        co_return consent;
    }

    // Topic list: the scripted reply, or the test's own fetch (a fake server).
    oral_exam::TopicListReply topicReply{oral_exam::TopicListReply::Outcome::NotConfigured, -1, {}, {}};
    // When set, this wins and topicReply is not looked at.
    std::function<QCoro::Task<oral_exam::TopicListReply>()> topicFetch;
    QString folder = u"https://content.test/tallowby/oral_video"_s;
    QCoro::Task<oral_exam::TopicListReply> fetchTopicList() override {
        if (topicFetch) {
            QCoro::Task<oral_exam::TopicListReply> fetching = topicFetch();
            co_return co_await std::move(fetching);
        }
        co_return copyOf(topicReply);
    }
    QString topicFolder() const override { return folder; }

    // The outcome is Replied whatever the status, so topics(json, 404) scripts a server that
    // answered with an error.
    static oral_exam::TopicListReply topics(const QByteArray& json, int status = 200) {
        return {oral_exam::TopicListReply::Outcome::Replied, status, json, {}};
    }

    // Generation: each call recorded; held until `releaseGeneration` when `holdGeneration`.
    struct GenerationCall {
        int level;
        QString url;
        // Kept so that a test can ask later whether the caller still wants this result.
        std::function<bool()> stillWanted;
    };
    QList<GenerationCall> generationCalls;
    // Left unset, a finished call carries no result.
    std::optional<VideoQuestionGenerationResult> generated;
    bool questionAiConfigured = true;
    bool questionServiceConfigured() const override { return questionAiConfigured; }
    bool fromCache = false;
    bool generationThrows = false;
    bool holdGeneration = false;
    std::shared_ptr<speech::CoroutineEvent> generationGate = std::make_shared<speech::CoroutineEvent>();
    QCoro::Task<CachedVideoQuestions::Outcome> questionsFor(int level, QString url,
                                                            std::function<bool()> stillWanted) override {
        generationCalls.append({level, url, stillWanted});
        // The local copy keeps the event alive during the wait, even if the test puts a new one in
        // generationGate.
        const auto gate = generationGate;
        // The flag is read once on entry. Clearing it later does not free a call that already
        // waits; the gate has to be notified.
        if (holdGeneration) co_await gate->wait();
        // Comes after the gate, so a held call can still fail late, and before the stillWanted
        // check, so an abandoned call throws too.
        if (generationThrows) throw std::runtime_error("the service broke at https://secret.example/key=abc");
        CachedVideoQuestions::Outcome out;
        // Asked only after the wait, so a call dropped while it was held comes back stale, without
        // result or cache flag. An empty function counts as still wanted.
        if (stillWanted && !stillWanted()) {
            out.stale = true;
            co_return out;
        }
        out.result = generated;
        out.fromCache = fromCache;
        co_return out;
    }
    static VideoQuestionGenerationResult result(QStringList questions) {
        VideoQuestionGenerationResult r;
        r.questions = std::move(questions);
        r.source = QString::fromLatin1(video_source::kDirectVideo);
        return r;
    }

    // Streams.
    YouTubeStreamManifest manifest;
    QStringList manifestRequests;
    QCoro::Task<YouTubeStreamManifest> streamManifest(QString id) override {
        manifestRequests.append(id);
        co_return copyOf(manifest);
    }

    // Search: the network client on the hosts of `youtubeContext` (none set:
    // not configured); a test points "youtubeHost" at a fake YouTube.
    ApiTestContext youtubeContext;
    // Built from youtubeContext, so it must stay declared after it: members are initialised in
    // declaration order.
    NetworkYouTubeClient youtube{youtubeContext.context(5000)};
    YouTubeClient& youtubeClient() override { return youtube; }
    QCoro::Task<QByteArray> fetchThumbnail(QString address) override { return youtube.fetchThumbnail(address); }

    // Players.
    QList<QPointer<FakeVideoPlayback>> players;
    bool refusePlayers = false;
    std::function<std::unique_ptr<oral_exam::VideoPlayback>()> makePlayer;
    std::unique_ptr<oral_exam::VideoPlayback> createVideoPlayer() override {
        // Players made this way are not added to players and do not take refusePlayers.
        if (makePlayer) return makePlayer();
        auto p = std::make_unique<FakeVideoPlayback>();
        // Copied at creation, so changing refusePlayers later affects only players made
        // afterwards.
        p->refuse = refusePlayers;
        players.append(p.get());
        return p;
    }
    // Null when no player was made and also when the latest one is already gone.
    FakeVideoPlayback* lastPlayer() const { return players.isEmpty() ? nullptr : players.back().data(); }
    QList<QPointer<FakeYouTubeEmbed>> embeds;
    std::unique_ptr<oral_exam::YouTubeEmbed> createYouTubeEmbed(QString id) override {
        auto e = std::make_unique<FakeYouTubeEmbed>(id);
        embeds.append(e.get());
        return e;
    }

    // Files and the launcher.
    std::optional<oral_exam::PickedVideo> picked;
    bool pickThrows = false;
    qint64 pickedSize = 1000;
    QCoro::Task<std::optional<oral_exam::PickedVideo>> pickVideoFile() override {
        if (pickThrows) throw std::runtime_error("the picker failed");
        co_return copyOf(picked);
    }
    qint64 fileSize(const QString&) override { return pickedSize; }
    QList<QUrl> opened;
    bool browserStarts = true;
    bool openExternally(const QUrl& url) override {
        // Recorded before the answer, so refused launches show up as well.
        opened.append(url);
        return browserStarts;
    }

    // The recording road: partial and final texts, then pending until the stop.
    bool microphone = true;
    QCoro::Task<bool> microphoneGranted() override { co_return microphone; }
    QList<speech::Recogniser> recognisers;
    QStringList partials;
    QStringList finals;
    std::optional<speech::RecordingOutcome> startFailure;
    // Kept after the start so that a test can send further texts while the recording runs.
    speech::RecordingHandlers handlers;
    bool listening = false;
    int stops = 0;
    std::optional<SpeechDataStruct> recording;
    std::shared_ptr<speech::CoroutineEvent> stopSignal;
    QCoro::Task<speech::RecordingOutcome> startRecording(speech::Recogniser recogniser,
                                                         speech::RecordingHandlers given) override {
        recognisers.append(recogniser);
        handlers = given;
        speech::RecordingOutcome out;
        // A scripted failure returns before listening is set and before any text is delivered,
        // though the recogniser and handlers are already recorded.
        if (startFailure) co_return copyOf(*startFailure);
        listening = true;
        out.started = true;
        // All partials go out before the first final, inside the start call itself. A handler that
        // stops the recording here clears listening, so the loop below ends without waiting.
        for (const QString& p : partials) given.onPartial(p);
        for (const QString& f : finals) given.onFinal(f);
        // Each recording gets its own event, and the local pointer keeps it alive while this
        // coroutine waits on it.
        const auto stopped = std::make_shared<speech::CoroutineEvent>();
        stopSignal = stopped;
        while (listening) co_await stopped->wait();
        co_return out;
    }
    QCoro::Task<std::optional<SpeechDataStruct>> stopListening() override {
        ++stops;
        // Cleared before the notify because the waiting loop tests it again on waking; still true,
        // it would send the recording back to waiting.
        listening = false;
        if (stopSignal) stopSignal->notify();
        co_return copyOf(recording);
    }
    int discards = 0;
    // Only counts: listening stays as it is, and a pending startRecording keeps waiting until
    // stopListening.
    void stopAndDiscardRecording() override { ++discards; }
    QStringList discardedFiles;
    void discardRecording(const QString& path) override { discardedFiles.append(path); }
    static SpeechDataStruct recorded(const QByteArray& bytes) {
        return SpeechDataStruct({.audioFilePath = u"file:///tmp/recording.wav"_s, .audioBinaryData = bytes});
    }

    // The AI calls.
    QStringList improved;  // the texts sent for clean-up
    // Left unset, the clean-up call returns no text.
    std::optional<QString> improveReply;
    QCoro::Task<std::optional<QString>> improveTranscript(QString text) override {
        improved.append(text);
        co_return copyOf(improveReply);
    }
    QStringList prompts;
    ApiCallResponse assessReply;
    QCoro::Task<ApiCallResponse> assess(QString prompt) override {
        prompts.append(prompt);
        co_return copyOf(assessReply);
    }

    // Every createAudioPlayer call hands out this same player, so its state carries over between
    // uses and the test can inspect it directly.
    std::shared_ptr<ScriptedPlayer> audio = std::make_shared<ScriptedPlayer>();
    std::shared_ptr<AudioPlayer> createAudioPlayer() override { return audio; }
    QTemporaryDir temp;
    QString temporaryFolder() const override { return temp.path(); }
    QList<std::pair<QString, LWUploadedFile>> saved;
    // Writes nothing to disk: the file is kept in saved, and the given name comes back unchanged
    // as the result.
    QCoro::Task<QString> saveFile(QString name, LWUploadedFile file) override {
        saved.append({name, file});
        co_return name;
    }
    // The clock stands still, so two readings differ by 0 and anything derived from the time is
    // repeatable.
    qint64 nowMs() const override { return 1700000000000; }

    struct Notice {
        QString text;
        oral_exam::NoticeKind kind;
    };
    QList<Notice> notices;
    // The unnamed last argument is dropped, so notices cannot show what was passed there.
    void showNotice(const QString& message, oral_exam::NoticeKind kind, int) override {
        notices.append({message, kind});
    }
    QString lastNotice() const { return notices.isEmpty() ? QString() : notices.back().text; }
    QList<DiscardQuestion> discardQuestions;
    bool discardAnswer = true;
    QCoro::Task<bool> confirmDiscard(DiscardQuestion question) override {
        discardQuestions.append(question);
        co_return discardAnswer;
    }
};

}  // namespace quillon::test
