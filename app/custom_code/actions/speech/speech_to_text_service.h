#pragma once
// The speech session: the microphone recorder plus one socket to a cloud
// recogniser and, for engines that evaluate as they listen, a second socket.
// One session exists per process (instance()), made by the first start action
// and kept until the process ends; it knows nothing of any engine's frames:
// the start actions give it the address, the frame readers, the engine's
// end-of-audio frames and, where an engine wraps its audio, the chunk sender.
//
// A recording runs from startListening() until stopListening(): every chunk
// the recorder delivers is forwarded as it arrives and kept. The stop sends
// the engine's end-of-audio frames after the last chunk and waits (at most
// kFinalResultTimeout) until every socket that answers them has given its
// final result or closed, so the last sentence said before the stop is
// recognised; only then are the sockets closed and the recording returned as
// a WAV file of its own. startListening() completes when the capture has
// ended (after the stop), or at once when it cannot start, and its outcome
// says which: every failure (socket unreachable, microphone refused, capture
// failed) reaches the caller. A start that cannot capture closes what it
// opened. The session keeps its copies of the caller's callbacks only while
// the recording runs: once stopListening() has closed the sockets and the
// capture has ended none is left. A session destroyed while one of its
// coroutines waits makes that coroutine return at once when it resumes.

#include "app/backend/schema/structs/speech_data_struct.h"
#include "app/custom_code/actions/speech/audio_recorder_helper.h"
#include "app/custom_code/actions/speech/coroutine_event.h"
#include "app/backend/timers/timer_source.h"
#include "app/custom_code/actions/speech/listen_outcome.h"
#include "app/custom_code/actions/speech/web_socket_helper.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quillon::speech {

// What an engine gives the session besides the address and the frame reader.
// (Outside the class so that it can serve as a default argument of it.)
struct SpeechListenOptions {
    // The evaluation socket is opened only when both of these are given.
    std::optional<QString> evaluateUrl;
    std::function<void(const SocketFrame& frame)> onEvaluateServerMessage;
    // Takes over the sending of audio: the session then sends no audio itself.
    std::function<void(bool isFirstChunk, const QByteArray& chunk)> onAudioData;
    // Runs once the sockets are listened to, before the microphone starts.
    std::function<void()> initMessage;
    // Sends the engine's end-of-audio frames; run by the stop after the
    // last chunk has gone out (not when no chunk was captured).
    std::function<void()> endOfAudio;
    // The sockets that answer the end of audio with a final result: the
    // stop waits for recognitionEnded() / evaluationEnded() (or the
    // socket closing), bounded by kFinalResultTimeout.
    bool awaitRecognitionEnd = false;
    bool awaitEvaluationEnd = false;
};

class SpeechToTextService {
public:
    using ErrorCallback = std::function<void(const QString& error)>;
    using MessageCallback = std::function<void(const SocketFrame& frame)>;
    using AudioDataCallback = std::function<void(bool isFirstChunk, const QByteArray& chunk)>;

    using ListenOptions = SpeechListenOptions;

    // How long a stop waits for the final results after the end of audio.
    static constexpr std::chrono::milliseconds kFinalResultTimeout{3000};

    // What the session is made of; empty members take the application's own.
    struct Dependencies {
        PcmRecorderFactory recorderFactory;
        std::shared_ptr<TimerSource> timers;
        QString tempFolder;
    };

    // The shared session, made on first use.
    static SpeechToTextService& instance();
    // The shared session when it exists; never makes it.
    static SpeechToTextService* existingInstance();
    // What the shared session is made with; false (and no change) once it exists.
    static bool setSharedDependencies(Dependencies dependencies);

    explicit SpeechToTextService(Dependencies dependencies = {});
    ~SpeechToTextService();
    SpeechToTextService(const SpeechToTextService&) = delete;
    SpeechToTextService& operator=(const SpeechToTextService&) = delete;

    QCoro::Task<ListenOutcome> startListening(ErrorCallback onError, MessageCallback onServerMessage, QString url,
                                              ListenOptions options = {});
    void send(const QString& text) { recognitionSocket_.send(text); }
    void sendEvaluate(const QString& text) { evaluationSocket_.send(text); }
    // Stops the recorder, sends the engine's end of audio and waits for the
    // final results, closes both sockets and returns the recording; nothing
    // when no byte was recorded.
    QCoro::Task<std::optional<SpeechDataStruct>> stopListening();

    // Told by an engine's frame reader when the final result of the current
    // recording has come on the recognition or the evaluation socket.
    void recognitionEnded();
    void evaluationEnded();

    // A random version-4 UUID without hyphens: 32 lower-case hexadecimal digits.
    static QString generateId();

    WebSocketHelper& recognitionSocket() { return recognitionSocket_; }
    WebSocketHelper& evaluationSocket() { return evaluationSocket_; }
    AudioRecorderHelper& recorder() { return recorder_; }
    const AudioRecorderHelper& recorder() const { return recorder_; }
    bool isCapturing() const { return capturing_; }

private:
    // The end of audio of the recording that runs.
    struct Ending {
        std::function<void()> send;
        bool awaitRecognition = false;
        bool awaitEvaluation = false;
        bool sent = false;
        bool recognitionDone = false;
        bool evaluationDone = false;
    };
    // Every socket the stop waits for has given its final result or closed.
    bool endingSettled() const;
    QCoro::Task<void> finishRecognition(std::weak_ptr<int> alive);

    std::shared_ptr<TimerSource> timers_;
    WebSocketHelper recognitionSocket_;
    WebSocketHelper evaluationSocket_;
    AudioRecorderHelper recorder_;
    // A start that finds either number changed after one of its waits gives up:
    // it was stopped or superseded before its capture began.
    quint64 starts_ = 0;
    quint64 stops_ = 0;
    bool capturing_ = false;
    // Chunks of the current start that went out.
    int capturedChunks_ = 0;
    Ending ending_;
    // Woken by a final result, a socket that closes, or the wait's time limit.
    std::shared_ptr<CoroutineEvent> endNews_ = std::make_shared<CoroutineEvent>();
    // Shared with the waits of stopListening(), so a wait can still be woken
    // (and then return) after the session is gone.
    std::shared_ptr<CoroutineEvent> captureEnded_ = std::make_shared<CoroutineEvent>();
    // Expires with the session: its coroutines check it after every wait and
    // return at once when the session has been destroyed meanwhile.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

}  // namespace quillon::speech
