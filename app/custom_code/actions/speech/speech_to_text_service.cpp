#include "app/custom_code/actions/speech/speech_to_text_service.h"

#include "app/custom_code/actions/speech/real_timer_source.h"

#include <QDebug>
#include <QUuid>

namespace quillon::speech {

namespace {

SpeechToTextService* sharedSession = nullptr;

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

bool SpeechToTextService::setSharedDependencies(Dependencies dependencies) {
    if (sharedSession) return false;
    sharedDependencies() = std::move(dependencies);
    return true;
}

SpeechToTextService::SpeechToTextService(Dependencies dependencies)
    : timers_(timersOrReal(std::move(dependencies.timers))),
      recognitionSocket_(timers_),
      evaluationSocket_(timers_),
      recorder_(std::move(dependencies.recorderFactory), std::move(dependencies.tempFolder)) {}

SpeechToTextService::~SpeechToTextService() = default;

QCoro::Task<void> SpeechToTextService::startListening(ErrorCallback onError, MessageCallback onServerMessage,
                                                      QString url, ListenOptions options) {
    const quint64 start = ++starts_;
    const quint64 stopsAtStart = stops_;
    const auto superseded = [this, start, stopsAtStart] { return starts_ != start || stops_ != stopsAtStart; };

    recorder_.reset();

    bool recognitionOpen = false;
    if (!url.isEmpty()) {
        const auto error = co_await recognitionSocket_.connect(url);
        if (error) {
            qDebug().noquote() << QStringLiteral("WebSocket connect error: ") + *error;
            if (!options.onAudioData) co_return;
        } else {
            recognitionOpen = true;
        }
    }
    if (superseded()) co_return;

    bool evaluationOpen = false;
    if (options.evaluateUrl && options.onEvaluateServerMessage) {
        const auto error = co_await evaluationSocket_.connect(*options.evaluateUrl);
        if (error) {
            qDebug().noquote() << QStringLiteral("Evaluate WebSocket connect error: ") + *error;
        } else {
            evaluationOpen = true;
        }
        if (superseded()) co_return;
    }

    if (recognitionOpen) {
        recognitionSocket_.listen([] { qDebug().noquote() << QStringLiteral("WebSocket closed"); }, onError,
                                  onServerMessage);
    }
    if (evaluationOpen) {
        evaluationSocket_.listen([] { qDebug().noquote() << QStringLiteral("Evaluate WebSocket closed"); },
                                 onError, options.onEvaluateServerMessage);
    }
    if (options.initMessage) options.initMessage();

    recorder_.connectAudioDevice();
    const bool permitted = co_await recorder_.hasPermission();
    if (superseded()) co_return;
    if (!permitted) {
        qDebug().noquote() << QStringLiteral("[SpeechToText] microphone not available");
        co_return;
    }

    const std::shared_ptr<AudioChunkStream> stream = co_await recorder_.startRecording();
    capturing_ = true;
    bool firstChunk = true;
    while (const auto chunk = co_await stream->next()) {
        // A later start owns the sockets and the byte store from here on.
        if (starts_ != start) continue;
        if (options.onAudioData) {
            options.onAudioData(firstChunk, *chunk);
        } else {
            recognitionSocket_.send(*chunk);
            if (evaluationOpen) evaluationSocket_.send(*chunk);
        }
        firstChunk = false;
        recorder_.appendRecordedBytes(*chunk);
    }
    if (starts_ == start) {
        capturing_ = false;
        captureEnded_.notify();
    }
    if (stream->hasFailed()) {
        qDebug().noquote() << QStringLiteral("[SpeechToText] audio capture error: ") + stream->error();
        if (onError) onError(stream->error());
    }
}

QCoro::Task<std::optional<SpeechDataStruct>> SpeechToTextService::stopListening() {
    ++stops_;
    co_await recorder_.stopRecording();
    if (capturing_) {
        // The stream has ended; wait until its last chunks are sent and kept
        // (bounded, should a recorder fail to end its stream).
        auto expired = std::make_shared<bool>(false);
        const auto limit = timers_->startSingleShot(WebSocketHelper::kCloseTimeout, [this, expired] {
            *expired = true;
            captureEnded_.notify();
        });
        while (capturing_ && !*expired) co_await captureEnded_.wait();
    }
    co_await recognitionSocket_.close();
    co_await evaluationSocket_.close();
    co_return co_await recorder_.getRecordData();
}

QString SpeechToTextService::generateId() { return QUuid::createUuid().toString(QUuid::Id128); }

}  // namespace quillon::speech
