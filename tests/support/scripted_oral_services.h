/*
 * Lets a test play the part of the services and the audio player behind the oral flows. The test
 * fills public fields with the answers to give, runs a flow, then reads the counters and lists
 * that the calls left behind. The service calls answer without waiting, except startRecording,
 * which can stay suspended until stopListening clears the listening flag and signals it. The
 * functions at the end build the chat responses that a test puts into the reply queue.
 */
#pragma once
// Scripted collaborators of the oral assessment flows: replies are queued,
// requests recorded, and the recording road behaves as the real one does
// (texts said, then pending until the stop). Shared by the flows' own tests
// and the screen's.

#include "app/custom_code/actions/ai/moe_standard.h"
#include "app/custom_code/actions/speech/coroutine_event.h"
#include "app/custom_code/assessment/oral_control_flows/oral_services.h"

#include <QCoro/QCoroTask>
#include <QCoroTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <stdexcept>
#include <string>

namespace quillon::test {

using namespace Qt::StringLiterals;

// The defaults suit a recording that failed to start; one that ran and was stopped passes started
// as true.
inline speech::RecordingOutcome outcome(speech::RecordingFailure failure, QString detail = {}, bool started = false) {
    speech::RecordingOutcome o;
    o.started = started;
    o.failure = failure;
    o.detail = std::move(detail);
    return o;
}

class ScriptedOralServices : public oral::OralServices {
public:
    // Taken from the front, one for each chat call. Once the list is empty, a call answers a
    // default-made ApiCallResponse instead of failing the test.
    QList<ApiCallResponse> chatReplies;
    QStringList prompts;
    int pauses = 0;
    int pronunciationCalls = 0;
    std::optional<NBestStruct> pron;
    QStringList partials, finals;
    std::optional<SpeechDataStruct> recording;
    bool listening = false;
    QList<std::pair<QString, LWUploadedFile>> saved;
    QStringList notices;
    QList<LWUploadedFile> picked;
    std::optional<QString> transcript;
    std::shared_ptr<AudioPlayer> player;
    QTemporaryDir previews;

    int consentCalls = 0;
    // Counted from 1: with 2, the first call answers consentGiven and the second throws. The count
    // is raised before it is compared, so 0 matches no call.
    int consentThrowsOnCall = 0;  // 0: never
    bool consentGiven = true;
    QCoro::Task<bool> ensureAiConsent() override {
        if (++consentCalls == consentThrowsOnCall) throw std::runtime_error("consent dialog failed");
        co_return consentGiven;
    }
    QCoro::Task<bool> microphoneGranted() override { co_return true; }

    // The recording road as the real one runs: it says the partial and final
    // texts, then stays pending until the stop (or answers at once with
    // `startFailure`, or ends by itself with `endFailure`).
    QList<speech::Recogniser> recognisers;
    // This one answers before listening turns true and before any text is said; endFailure answers
    // after all the texts, with listening false again.
    std::optional<speech::RecordingOutcome> startFailure;
    std::optional<speech::RecordingOutcome> endFailure;
    std::shared_ptr<speech::CoroutineEvent> stopSignal;
    speech::RecordingHandlers handlers;
    QCoro::Task<speech::RecordingOutcome> startRecording(speech::Recogniser recogniser,
                                                         speech::RecordingHandlers given) override {
        recognisers.append(recogniser);
        // Kept so that a test can call the handlers itself while the recording is pending.
        handlers = given;
        if (startFailure) co_return *startFailure;
        listening = true;
        for (const QString& p : partials) given.onPartial(p);
        // This recogniser says one fixed final text in place of the scripted finals, so a test can
        // tell from the text which recogniser was used.
        if (recogniser == speech::Recogniser::AliCloud)
            given.onFinal(u"阿里"_s);
        else
            for (const QString& f : finals) given.onFinal(f);
        if (endFailure) {
            listening = false;
            co_return *endFailure;
        }
        // The coroutine holds its own share of the event, so it stays alive through the wait even
        // if a later recording replaces stopSignal. The loop checks the flag after each wake, so a
        // signal alone does not end the recording.
        const auto stopped = std::make_shared<speech::CoroutineEvent>();
        stopSignal = stopped;
        while (listening) co_await stopped->wait();
        co_return outcome(speech::RecordingFailure::None, {}, true);
    }
    QCoro::Task<std::optional<SpeechDataStruct>> stopListening() override {
        // The flag must be cleared before the signal, or the woken recording would find listening
        // still true and wait again. The answer is whatever the test put in recording, empty if it
        // set nothing.
        listening = false;
        if (stopSignal) stopSignal->notify();
        co_return recording;
    }
    bool isListening() const override { return listening; }
    QStringList discarded;
    void discardRecording(const QString& path) override { discarded.append(path); }
    QCoro::Task<ApiCallResponse> chatCompletion(QString prompt) override {
        prompts.append(prompt);
        co_return chatReplies.isEmpty() ? ApiCallResponse{} : chatReplies.takeFirst();
    }
    // Not scripted: the rubric comes from the app's own moeStandardFor.
    std::optional<QString> oralRubric(int grade) const override { return moeStandardFor(true, grade); }
    QCoro::Task<std::optional<NBestStruct>> pronunciation(QString, QByteArray, QString) override {
        ++pronunciationCalls;
        co_return pron;
    }
    QStringList read;  // the names of the files read
    std::optional<AiActionResult<QString>> readResult;
    QCoro::Task<AiActionResult<QString>> readFileText(QString name, QByteArray) override {
        read.append(name);
        // A full readResult wins over transcript; with neither set, the read fails with NoText.
        if (readResult) co_return *readResult;
        if (transcript) co_return AiActionResult<QString>::success(*transcript);
        co_return AiActionResult<QString>::failed(AiActionFailure::NoText, u"No text was found."_s, QString());
    }
    QCoro::Task<QList<LWUploadedFile>> pickFiles() override { co_return picked; }
    // The discard questions asked, and the answer given to each.
    QList<DiscardQuestion> discardQuestions;
    // The same answer is given to every question until the test changes it.
    bool discardAnswer = true;
    QCoro::Task<bool> confirmDiscard(DiscardQuestion question) override {
        discardQuestions.append(question);
        co_return discardAnswer;
    }
    // Writes nothing to disk: the file is kept in the list and its name is answered unchanged.
    QCoro::Task<QString> saveFile(QString name, LWUploadedFile file) override {
        saved.append({name, file});
        co_return name;
    }
    std::shared_ptr<AudioPlayer> createPlayer() override { return player; }
    // The folder lasts as long as this object; QTemporaryDir removes it on destruction by default.
    QString temporaryFolder() const override { return previews.path(); }
    // Counts the pause without waiting, so a flow's retries follow at once.
    QCoro::Task<void> retryPause(int) override {
        ++pauses;
        co_return;
    }
    // The clock stands still, so a duration measured between two calls is 0 and results that
    // depend on the time are repeatable.
    qint64 nowMs() const override { return 1700000000000; }
    void showNotice(const QString& message, oral::NoticeKind) override { notices.append(message); }
};

// A player that plays until it is released or told that the clip ended.
class ScriptedPlayer : public AudioPlayer {
public:
    QStringList loaded;
    bool playing = false;
    bool ended = false;
    bool released = false;
    QCoro::Task<> load(QString path) override {
        loaded.append(path);
        co_return;
    }
    QCoro::Task<> play() override {
        playing = true;
        co_return;
    }
    // Looks at the flags every 5 ms, so a test only has to set ended or call release() and let the
    // event loop run. playing turns false when this wait notices, not at the moment of release.
    QCoro::Task<> waitUntilCompleted() override {
        while (!ended && !released) {
            QTimer tick;
            tick.setSingleShot(true);
            tick.start(5);
            co_await tick;
        }
        playing = false;
    }
    void setVolume(double) override {}
    void seekToStart() override {}
    void release() override { released = true; }
};

// The braces make choices a list of one object, whose message object holds the content: the shape
// of a chat completion reply.
inline ApiCallResponse chatReply(const std::string& content) {
    ApiCallResponse r;
    r.statusCode = 200;
    r.status = ApiCallStatus::Success;
    r.jsonBody = {{"choices", {{{"message", {{"content", content}}}}}}};
    return r;
}

// The scores travel as JSON text inside the message content, so the reader has to parse a second
// time. Only the overall score can be chosen, and its fraction is cut off: 7.9 is sent as 7.
inline ApiCallResponse scoreReply(double overall) {
    return chatReply("{\"score-content\": 8, \"score-expression\": 7, \"score-fluency\": 6, \"score-overall\": " +
                     std::to_string(int(overall)) + ", \"remarks\": \"Good\", \"remarks-Chinese\": \"好\"}");
}

inline ApiCallResponse failed() {
    ApiCallResponse r;
    r.statusCode = 500;
    r.status = ApiCallStatus::HttpError;
    return r;
}

// The status code keeps its default, since this stands for a request that got no HTTP answer.
inline ApiCallResponse notConfigured() {
    ApiCallResponse r;
    r.status = ApiCallStatus::NotConfigured;
    r.error = u"The DeepSeek service key is not configured"_s;
    return r;
}

}  // namespace quillon::test
