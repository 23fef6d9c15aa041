/*
 * Runs one spoken recording from connecting the sockets to handing back the recorded audio, as two
 * coroutines that overlap. startListening() opens the sockets, then loops over the microphone's
 * chunks, sending and storing each; stopListening() ends the recorder, waits for that loop to
 * drain, has the end-of-audio frames sent, and closes the sockets. They meet through two counters,
 * starts_ and stops_, which show a waiting coroutine that it has been overtaken, and through two
 * events, captureEnded_ and endNews_. After a wait, the lifetime token is checked before the
 * session is touched again, because the session may have been destroyed meanwhile.
 */
#include "app/custom_code/actions/speech/speech_to_text_service.h"

#include "app/backend/timers/real_timer_source.h"

#include <QDebug>
#include <QUuid>

namespace quillon::speech {

namespace {

SpeechToTextService* sharedSession = nullptr;

// A function-local static is built on first use, so it is ready however early it is called.
// instance() copies from it, which is why later changes could not reach an existing session.
SpeechToTextService::Dependencies& sharedDependencies() {
    static SpeechToTextService::Dependencies dependencies;
    return dependencies;
}

std::shared_ptr<TimerSource> timersOrReal(std::shared_ptr<TimerSource> timers) {
    return timers ? std::move(timers) : std::make_shared<RealTimerSource>();
}

}  // namespace

SpeechToTextService& SpeechToTextService::instance() {
    // Kept for the life of the process on purpose: its sockets must not be
    // torn down after the application object during exit.
    if (!sharedSession) sharedSession = new SpeechToTextService(sharedDependencies());
    return *sharedSession;
}

SpeechToTextService* SpeechToTextService::existingInstance() { return sharedSession; }

// Has to run before the first instance() call; afterwards the argument is dropped and false is
// returned.
bool SpeechToTextService::setSharedDependencies(Dependencies dependencies) {
    if (sharedSession) return false;
    sharedDependencies() = std::move(dependencies);
    return true;
}

// timers_ is declared before the sockets and so is initialised first. Moving it below them in the
// class would hand them an unset pointer.
SpeechToTextService::SpeechToTextService(Dependencies dependencies)
    : timers_(timersOrReal(std::move(dependencies.timers))),
      recognitionSocket_(timers_),
      evaluationSocket_(timers_),
      recorder_(std::move(dependencies.recorderFactory), std::move(dependencies.tempFolder)) {}

// The token has to expire before the events fire: a woken coroutine tests it first, and would
// otherwise carry on with a session that is being torn down.
SpeechToTextService::~SpeechToTextService() {
    lifetime_.reset();
    // A stop still waiting for the capture or the final results resumes,
    // finds the session gone and returns.
    captureEnded_->notify();
    endNews_->notify();
}

QCoro::Task<ListenOutcome> SpeechToTextService::startListening(ErrorCallback onError, MessageCallback onServerMessage,
                                                               QString url, ListenOptions options) {
    // Every awaited task below is a named local and `alive` is checked right
    // after each wait, before `this` is touched again.
    const std::weak_ptr<int> alive = lifetime_;
    // Taking a new number makes any earlier start still waiting give up. For example, start 1 is
    // connecting when start 2 raises starts_ to 2; on resuming, start 1 sees 2 != 1 and returns
    // Stopped.
    const quint64 start = ++starts_;
    const quint64 stopsAtStart = stops_;
    const auto superseded = [this, start, stopsAtStart] { return starts_ != start || stops_ != stopsAtStart; };
    const ListenOutcome stopped = ListenOutcome::failed(ListenFailure::Stopped);

    // Clears what the previous recording left, so a stop that comes before this start has captured
    // anything cannot send the old engine's end frames.
    recorder_.reset();
    ending_ = Ending();
    capturedChunks_ = 0;

    bool recognitionOpen = false;
    // With an empty address no recognition socket is opened, and the recording still goes ahead.
    if (!url.isEmpty()) {
        QCoro::Task<std::optional<QString>> connecting = recognitionSocket_.connect(url);
        const std::optional<QString> error = co_await std::move(connecting);
        if (alive.expired() || superseded()) co_return stopped;
        if (error) {
            // Without its recognition socket no engine can give any text:
            // the start fails rather than record a pupil for nothing.
            qDebug().noquote() << QStringLiteral("WebSocket connect error: ") + *error;
            co_return ListenOutcome::failed(ListenFailure::SocketUnreachable, *error);
        }
        recognitionOpen = true;
    }
    if (superseded()) co_return stopped;

    bool evaluationOpen = false;
    if (options.evaluateUrl && options.onEvaluateServerMessage) {
        const QString evaluateUrl = *options.evaluateUrl;
        QCoro::Task<std::optional<QString>> connecting = evaluationSocket_.connect(evaluateUrl);
        const std::optional<QString> error = co_await std::move(connecting);
        if (alive.expired()) co_return stopped;
        // Unlike the recognition socket, a failed evaluation socket does not end the start: the
        // recording continues and evaluationOpen stays false.
        if (error) {
            qDebug().noquote() << QStringLiteral("Evaluate WebSocket connect error: ") + *error;
        } else {
            evaluationOpen = true;
        }
        if (superseded()) co_return stopped;
    }

    // A socket that closes may be the end a stop waits for.
    const std::weak_ptr<CoroutineEvent> news = endNews_;
    // The close handlers hold only a weak reference to the event, so a socket closing late neither
    // touches the session nor keeps the event alive.
    if (recognitionOpen) {
        recognitionSocket_.listen(
            [news] {
                qDebug().noquote() << QStringLiteral("WebSocket closed");
                if (const auto event = news.lock()) event->notify();
            },
            onError, onServerMessage);
    }
    if (evaluationOpen) {
        evaluationSocket_.listen(
            [news] {
                qDebug().noquote() << QStringLiteral("Evaluate WebSocket closed");
                if (const auto event = news.lock()) event->notify();
            },
            onError, options.onEvaluateServerMessage);
    }
    // Filled only now that it is known which sockets opened: one that never opened cannot answer,
    // so the stop must not wait for it.
    ending_.send = options.endOfAudio;
    ending_.awaitRecognition = options.awaitRecognitionEnd && recognitionOpen;
    ending_.awaitEvaluation = options.awaitEvaluationEnd && evaluationOpen;
    // This is the caller's code and could destroy the session, hence the check right after it.
    if (options.initMessage) options.initMessage();
    if (alive.expired()) co_return stopped;

    recorder_.connectAudioDevice();
    QCoro::Task<bool> asking = recorder_.hasPermission();
    const bool permitted = co_await std::move(asking);
    if (alive.expired() || superseded()) co_return stopped;
    if (!permitted) {
        qDebug().noquote() << QStringLiteral("[SpeechToText] microphone not available");
        // Nothing will be recorded: the sockets opened for it are closed now.
        ending_ = Ending();
        QCoro::Task<void> closingRecognition = recognitionSocket_.close();
        co_await std::move(closingRecognition);
        if (alive.expired()) co_return ListenOutcome::failed(ListenFailure::MicrophoneRefused);
        QCoro::Task<void> closingEvaluation = evaluationSocket_.close();
        co_await std::move(closingEvaluation);
        co_return ListenOutcome::failed(ListenFailure::MicrophoneRefused,
                                        QStringLiteral("the microphone may not be used"));
    }

    QCoro::Task<std::shared_ptr<AudioChunkStream>> starting = recorder_.startRecording();
    const std::shared_ptr<AudioChunkStream> stream = co_await std::move(starting);
    if (alive.expired()) co_return stopped;
    capturing_ = true;
    // True for one chunk only: three chunks reach onAudioData as true, false, false, and leave
    // capturedChunks_ at 3.
    bool firstChunk = true;
    for (;;) {
        QCoro::Task<std::optional<QByteArray>> reading = stream->next();
        const std::optional<QByteArray> chunk = co_await std::move(reading);
        if (alive.expired()) co_return ListenOutcome{true, ListenFailure::None, {}};
        // An empty optional marks the end of the stream, whether it was stopped or failed;
        // hasFailed() tells the two apart below.
        if (!chunk) break;
        // A later start owns the sockets and the byte store from here on.
        if (starts_ != start) continue;
        // With onAudioData set, nothing is sent here, not even to the evaluation socket. The chunk
        // is still counted and stored in either case.
        if (options.onAudioData) {
            options.onAudioData(firstChunk, *chunk);
            if (alive.expired()) co_return ListenOutcome{true, ListenFailure::None, {}};
        } else {
            recognitionSocket_.send(*chunk);
            if (evaluationOpen) evaluationSocket_.send(*chunk);
        }
        firstChunk = false;
        ++capturedChunks_;
        recorder_.appendRecordedBytes(*chunk);
    }
    // An overtaken start must not clear the flag, which now belongs to the newer one. After the
    // notification only locals are used.
    if (starts_ == start) {
        capturing_ = false;
        captureEnded_->notify();
    }
    if (stream->hasFailed()) {
        qDebug().noquote() << QStringLiteral("[SpeechToText] audio capture error: ") + stream->error();
        if (onError) onError(stream->error());
        co_return ListenOutcome::failed(ListenFailure::CaptureFailed, stream->error(), true);
    }
    co_return ListenOutcome{true, ListenFailure::None, {}};
}

// The flag is set before the event fires because the waiting stop rechecks it on waking. A result
// that comes before the stop is remembered in ending_, so the stop then need not wait for it.
void SpeechToTextService::recognitionEnded() {
    ending_.recognitionDone = true;
    endNews_->notify();
}

void SpeechToTextService::evaluationEnded() {
    ending_.evaluationDone = true;
    endNews_->notify();
}

// A socket counts as settled when nobody waits for it, its result has come, or it is closed. With
// both awaited, recognition done and evaluation still open, the answer is false until evaluation
// finishes or closes.
bool SpeechToTextService::endingSettled() const {
    const bool recognition = !ending_.awaitRecognition || ending_.recognitionDone || !recognitionSocket_.isOpen();
    const bool evaluation = !ending_.awaitEvaluation || ending_.evaluationDone || !evaluationSocket_.isOpen();
    return recognition && evaluation;
}

QCoro::Task<void> SpeechToTextService::finishRecognition(std::weak_ptr<int> alive) {
    // The end frames follow the last audio; without audio there is nothing to finish.
    if (!ending_.sent && ending_.send && capturedChunks_ > 0) {
        // Set before the frames go out, so a second stop during the wait does not send them again.
        ending_.sent = true;
        // Called through a copy, since the callback may replace ending_ or destroy the session
        // while it runs.
        const std::function<void()> send = ending_.send;
        send();
        if (alive.expired()) co_return;
    }
    if (!ending_.sent) co_return;
    const quint64 start = starts_;
    const std::shared_ptr<CoroutineEvent> news = endNews_;
    auto expired = std::make_shared<bool>(false);
    // The timer's callback holds the event and the flag but not the session, so it may fire after
    // the session is gone.
    const auto limit = timers_->startSingleShot(kFinalResultTimeout, [news, expired] {
        *expired = true;
        news->notify();
    });
    // One event serves several causes, so each wake-up rechecks them all: one socket closing while
    // the other still owes its result leads to another wait. A newer start ends the loop at once,
    // as ending_ is then no longer this recording's.
    while (starts_ == start && !endingSettled() && !*expired) {
        auto woken = news->wait();  // a named awaiter: no temporary inside the co_await
        co_await woken;
        if (alive.expired()) co_return;
    }
    // Running out of time is only logged; the stop goes on to close the sockets and return the
    // recording.
    if (*expired && starts_ == start && !endingSettled())
        qDebug().noquote() << QStringLiteral("[SpeechToText] no final result within the time limit");
}

QCoro::Task<std::optional<SpeechDataStruct>> SpeechToTextService::stopListening() {
    const std::weak_ptr<int> alive = lifetime_;
    // Raised before the first wait, so a start still connecting or asking for the microphone finds
    // the number changed and never begins its capture.
    ++stops_;
    const quint64 startAtStop = starts_;
    QCoro::Task<void> stopping = recorder_.stopRecording();
    co_await std::move(stopping);
    if (alive.expired()) co_return std::nullopt;
    if (capturing_) {
        // The stream has ended; wait until its last chunks are sent and kept
        // (bounded, should a recorder fail to end its stream).
        const std::shared_ptr<CoroutineEvent> ended = captureEnded_;
        auto expired = std::make_shared<bool>(false);
        const auto limit = timers_->startSingleShot(WebSocketHelper::kCloseTimeout, [ended, expired] {
            *expired = true;
            ended->notify();
        });
        // Nothing is awaited between the test of capturing_ and the first wait, so the
        // notification cannot slip in between. The condition is tested after each wake-up.
        for (;;) {
            auto woken = ended->wait();
            co_await woken;
            if (alive.expired()) co_return std::nullopt;
            if (!capturing_ || *expired) break;
        }
    }
    // Has to come after the capture loop has drained, so the end frames follow the last chunk, and
    // before the sockets close, or the final results would be lost.
    QCoro::Task<void> finishing = finishRecognition(alive);
    co_await std::move(finishing);
    if (alive.expired()) co_return std::nullopt;
    // The engine's frames are no longer needed once the final results are in.
    if (starts_ == startAtStop) ending_ = Ending();
    QCoro::Task<void> closingRecognition = recognitionSocket_.close();
    co_await std::move(closingRecognition);
    if (alive.expired()) co_return std::nullopt;
    QCoro::Task<void> closingEvaluation = evaluationSocket_.close();
    co_await std::move(closingEvaluation);
    if (alive.expired()) co_return std::nullopt;
    // Read last, once the capture loop has had its chance to store the final chunks.
    QCoro::Task<std::optional<SpeechDataStruct>> reading = recorder_.getRecordData();
    std::optional<SpeechDataStruct> recording = co_await std::move(reading);
    co_return recording;
}

// Id128 leaves out the braces and hyphens of the default form, which brings 38 characters down to
// 32.
QString SpeechToTextService::generateId() { return QUuid::createUuid().toString(QUuid::Id128); }

}  // namespace quillon::speech
