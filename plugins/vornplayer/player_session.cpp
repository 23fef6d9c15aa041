/*
 * Connects one player to the app: calls arriving on the method channel drive the video engine and
 * get a reply, while the engine's worker sends back frames and events. Frames go straight from the
 * worker into the texture, whereas events are queued to the platform thread and leave through the
 * event sink. Recording is separate from playback: a detached thread runs an ffmpeg command on the
 * same source and shares a small locked link with the session. Teardown takes the engine down
 * first, because its worker uses the texture and the session until it is joined.
 */
#include "plugins/vornplayer/player_session.h"

#include "plugins/vornplayer/fftools/access_policy.h"
#include "plugins/vornplayer/fftools/run_gate.h"

#include <QCoreApplication>
#include <QObject>

#include <chrono>
#include <cstdlib>
#include <cstring>

using namespace quillon::embedding;

namespace vornplayer {

namespace {

EncodableValue intReply(int value) { return EncodableValue(int32_t(value)); }

EncodableValue eventMap(int32_t code, int32_t first, int32_t second) {
    // The numeric form of an event: a video size of 1920x1080 becomes event 6 with arg1 1920 and
    // arg2 1080.
    return EncodableValue(EncodableMap{{EncodableValue("event"), EncodableValue(code)},
                                       {EncodableValue("arg1"), EncodableValue(first)},
                                       {EncodableValue("arg2"), EncodableValue(second)}});
}

}  // namespace

PlayerSession::PlayerSession(PluginRegistrar* registrar, int32_t id)
    : registrar_(registrar),
      id_(id),
      channelName_("tessal/vornplayer/" + std::to_string(id)),
      eventChannelName_("tessal/vornplayer/event/" + std::to_string(id)),
      platform_(std::make_unique<QObject>()),
      platformThread_(std::this_thread::get_id()) {
    // Set before a recording can start. Recording threads hold their own share of the link, so it
    // outlives the session if need be.
    recordingLink_->session = this;
    // Created before the frame callback is set, since frameReady copies into it from the worker.
    texture_ = std::make_unique<PlayerTexture>(registrar_->textureRegistrar());

    engine_ = player_engine_create();
    player_engine_on_event(engine_, &PlayerSession::engineEvent, this);
    player_engine_on_frame(engine_, &PlayerSession::frameReady, this);

    methodChannel_ = std::make_unique<MethodChannel>(registrar_->messenger(), channelName_);
    // The handler keeps its own share of the flag, so it can still read it once the session is
    // gone and answer without touching this.
    auto alive = alive_;
    methodChannel_->setMethodCallHandler([this, alive](const MethodCall& call, std::unique_ptr<MethodResult> result) {
        if (!*alive) {
            result->notImplemented();
            return;
        }
        handleMethodCall(call, std::move(result));
    });

    eventChannel_ = std::make_unique<EventChannel>(registrar_->messenger(), eventChannelName_);
    eventChannel_->setStreamHandler(sinkKeepingStreamHandler(eventSink_));
}

PlayerSession::~PlayerSession() {
    // Has nothing left to do if the app already released the player: the engine pointer is then
    // null and the other members are empty.
    release();
    *alive_ = false;
    // Release dropped only the channel objects; the handlers sit in the messenger under the
    // channel names and are removed here.
    registrar_->messenger()->setMessageHandler(channelName_, nullptr);
    registrar_->messenger()->setMessageHandler(eventChannelName_, nullptr);
    // A recording stopped by release still finishes its file (the index goes
    // to the front): wait for that, a few seconds at the most.
    std::unique_lock lock(recordingLink_->mutex);
    // From here on a completion still in the queue finds no session and reports nothing. The wait
    // below gives up the mutex, so recording threads can lower the count.
    recordingLink_->session = nullptr;
    recordingLink_->ended.wait_for(lock, std::chrono::seconds(5), [this] { return recordingLink_->running == 0; });
}

void PlayerSession::release() {
    // Only this player's own recording stops; its file is reported to nobody.
    stopRecording();
    if (engine_) {
        // Joins the worker: no callback arrives after this.
        NativePlayer* engine = engine_;
        // The pointer is cleared only after the join, because frameReady reads engine_ and
        // texture_ on the worker until then.
        player_engine_destroy(engine);
        engine_ = nullptr;
    }
    texture_.reset();
    methodChannel_.reset();
    eventChannel_.reset();
    eventSink_.reset();
}

void PlayerSession::engineEvent(void* user, int32_t code, int32_t first, int32_t second) {
    auto* self = static_cast<PlayerSession*>(user);
    // An event raised on the platform thread is sent at once; one from the worker has to be
    // queued.
    if (std::this_thread::get_id() == self->platformThread_) {
        self->sendEvent(code, first, second);
        return;
    }
    // Queued calls to one object run in the order they were posted; they are
    // dropped with the object, and one that arrives after release finds no engine.
    QMetaObject::invokeMethod(
        self->platform_.get(),
        [self, code, first, second] {
            if (self->engine_) self->sendEvent(code, first, second);
        },
        Qt::QueuedConnection);
}

void PlayerSession::frameReady(void* user) {
    auto* self = static_cast<PlayerSession*>(user);
    if (!self->texture_ || !self->engine_) return;
    int32_t width = 0, height = 0;
    // The buffer can be read without a lock here because this runs inside the worker's frame
    // callback and the worker is its only writer.
    const uint8_t* pixels = player_engine_frame(self->engine_, &width, &height);
    if (!pixels || width <= 0 || height <= 0) return;
    self->texture_->updateFrame(pixels, width, height);
    self->texture_->markFrameAvailable();
}

void PlayerSession::sendEvent(int32_t code, int32_t first, int32_t second) {
    // Without a sink the event is dropped, not kept for later.
    if (!eventSink_) return;
    eventSink_->success(eventMap(code, first, second));
    // Prepared goes out twice: first as the numeric event 0, then as a map named "prepared" with
    // the duration read from the engine.
    if (code == PLAYER_EVENT_PREPARED && engine_) {
        const int32_t duration = int32_t(player_engine_duration(engine_));
        eventSink_->success(EncodableValue(EncodableMap{{EncodableValue("event"), EncodableValue("prepared")},
                                                        {EncodableValue("duration"), EncodableValue(duration)}}));
    }
}

void PlayerSession::snapshot(MethodResult& result) {
    if (!engine_) {
        result.error("SNAPSHOT_FAILED", "No player");
        return;
    }
    size_t length = 0;
    uint8_t* png = player_engine_snapshot_png(engine_, &length);
    if (!png) {
        result.error("SNAPSHOT_FAILED", "No frame available");
        return;
    }
    // Copied so that the engine's block can be freed at once. The picture travels in its own
    // _onSnapshot call, and the reply carries no data.
    std::vector<uint8_t> bytes(png, png + length);
    free(png);
    if (methodChannel_)
        methodChannel_->invokeMethod(
            "_onSnapshot", EncodableValue(EncodableMap{{EncodableValue("data"), EncodableValue(std::move(bytes))}}));
    result.success();
}

// Answers false while a recording is active and an error for bad arguments. True means only that
// the recording thread was started; the outcome follows as _onRecordingStopped with the exit code.
void PlayerSession::startRecording(const MethodCall& call, MethodResult& result) {
    if (recording_ && recording_->active) {
        result.success(EncodableValue(false));
        return;
    }
    const EncodableValue* given = call.arguments.find("outputPath");
    const std::string path = given && given->is<std::string>() ? given->get<std::string>() : std::string();
    if (path.empty() || dataSource_.empty()) {
        result.error("INVALID_ARGS", "Missing outputPath or data source");
        return;
    }
    // The file goes only into a folder the app allowed, and the source names
    // only what the command engine's rules allow.
    auto& policy = fftools::AccessPolicy::instance();
    // Three conditions must hold: the output is a local path, the rules accept it, and they accept
    // the source. A negative check is a refusal.
    if (fftools::AccessPolicy::local_path(path).empty() || policy.check(nullptr, path) < 0 ||
        policy.check(nullptr, dataSource_) < 0) {
        result.error("INVALID_ARGS", "Output path or data source not allowed");
        return;
    }
    auto recording = std::make_shared<Recording>();
    // The id is unique to this run, so a stop reaches no other command. Refused calls use up no
    // number: the second accepted recording of player 3 is vornplayer-3-recording-2.
    recording->runId = "vornplayer-" + std::to_string(id_) + "-recording-" + std::to_string(++recordings_);
    recording->path = path;
    recording_ = recording;
    // The place in line is taken here, so that a stop that follows at once finds the run.
    auto ticket = fftools::RunGate::instance().reserve(recording->runId);
    if (methodChannel_) methodChannel_->invokeMethod("_onRecordingStarted");
    {
        std::lock_guard lock(recordingLink_->mutex);
        // Counted before the thread starts; otherwise a session destroyed right away could see 0
        // and not wait for the file.
        recordingLink_->running++;
    }
    // Captures copies and shared pointers but not this, since the thread may outlive the session.
    std::thread([ticket, url = dataSource_, recording, link = recordingLink_] {
        // Copies the streams without re-encoding, overwrites an existing file and reads RTSP
        // sources over TCP.
        const char* fixed[] = {"ffmpeg", "-y",          "-rtsp_transport", "tcp", "-i", url.c_str(), "-c", "copy",
                               "-movflags", "+faststart", recording->path.c_str()};
        constexpr int argc = int(sizeof fixed / sizeof fixed[0]);
        char* argv[argc + 1];
        // The run takes writable strings, so the arguments are duplicated; 11 of them need 12
        // slots with the closing null pointer.
        for (int i = 0; i < argc; i++) argv[i] = strdup(fixed[i]);
        argv[argc] = nullptr;
        const int code = fftools::run_with_ticket(ticket, argc, argv);
        for (int i = 0; i < argc; i++) free(argv[i]);
        // Matters when the run ended by itself: a new recording may then start, and a later stop
        // answers false.
        recording->active = false;
        {
            std::lock_guard lock(link->mutex);
            link->running--;
        }
        link->ended.notify_all();
        // The file is complete: tell the session, if it is still there.
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app,
                [link, recording, code] {
                    // Looked up only when the queued call runs, as the session may have been
                    // destroyed since it was posted.
                    PlayerSession* session = nullptr;
                    {
                        std::lock_guard lock(link->mutex);
                        session = link->session;
                    }
                    if (session) session->recordingEnded(recording, code);
                },
                Qt::QueuedConnection);
    }).detach();
    result.success(EncodableValue(true));
}

bool PlayerSession::stopRecording() {
    // The exchange lets one stop win; a second one, or one after the run has ended, returns false.
    // The run is only told to stop here, and its thread finishes the file later.
    if (!recording_ || !recording_->active.exchange(false)) return false;
    fftools::RunGate::instance().stop(recording_->runId);
    return true;
}

void PlayerSession::recordingEnded(const std::shared_ptr<Recording>& recording, int exitCode) {
    // After release there is no channel object, so the file goes unreported.
    if (!methodChannel_) return;
    methodChannel_->invokeMethod(
        "_onRecordingStopped", EncodableValue(EncodableMap{{EncodableValue("path"), EncodableValue(recording->path)},
                                                           {EncodableValue("exitCode"), EncodableValue(int32_t(exitCode))}}));
}

// Every path has to answer the result. snapshot and startRecording get it by reference and answer
// before they return, so it need not outlive this call.
void PlayerSession::handleMethodCall(const MethodCall& call, std::unique_ptr<MethodResult> result) {
    const std::string& m = call.method;
    // A value of another type than the method takes counts as missing.
    const EncodableValue* arg = nullptr;
    if (m == "setDataSource") {
        arg = call.arguments.find("url");
        if (!arg || !arg->is<std::string>()) {
            result->error("INVALID_ARGS", "Missing url");
            return;
        }
        // Stored even when the engine keeps its first source: recording uses it.
        dataSource_ = arg->get<std::string>();
        if (engine_) player_engine_assign_source(engine_, dataSource_.c_str());
        result->success(intReply(0));
    } else if (m == "prepareAsync") {
        result->success(intReply(player_engine_prepare(engine_)));
    } else if (m == "start") {
        result->success(intReply(player_engine_start(engine_)));
    } else if (m == "pause") {
        result->success(intReply(player_engine_pause(engine_)));
    } else if (m == "stop") {
        result->success(intReply(player_engine_stop(engine_)));
    } else if (m == "reset") {
        result->success(intReply(player_engine_reset(engine_)));
    } else if (m == "seekTo") {
        arg = call.arguments.find("msec");
        // Both integer widths are accepted and passed on as one 64-bit position.
        if (!arg || !(arg->is<int32_t>() || arg->is<int64_t>())) {
            result->error("INVALID_ARGS", "Missing msec");
            return;
        }
        player_engine_seek(engine_, arg->longValue());
        result->success(intReply(0));
    } else if (m == "setVolume") {
        arg = call.arguments.find("volume");
        // Only a double changes the volume: an integer 1 is ignored, though the reply is still 0.
        if (arg && arg->is<double>()) player_engine_volume(engine_, float(arg->get<double>()));
        result->success(intReply(0));
    } else if (m == "setupSurface") {
        // Gives -1 once the player has been released.
        result->success(EncodableValue(int64_t(textureId())));
    } else if (m == "release") {
        release();
        result->success(intReply(0));
    } else if (m == "getCurrentPosition") {
        result->success(EncodableValue(int64_t(player_engine_position(engine_))));
    } else if (m == "getDuration") {
        result->success(EncodableValue(int64_t(player_engine_duration(engine_))));
    } else if (m == "snapshot") {
        snapshot(*result);
    } else if (m == "startRecording" || m == "startFFmpegRecording") {
        startRecording(call, *result);
    } else if (m == "stopRecording" || m == "stopFFmpegRecording") {
        // The file is reported by "_onRecordingStopped" once it is complete.
        result->success(EncodableValue(stopRecording()));
    } else if (m == "isFFmpegRecording") {
        // Turns false as soon as a stop is requested, even while the file is still being finished.
        result->success(EncodableValue(bool(recording_ && recording_->active)));
    } else {
        result->notImplemented();
    }
}

}  // namespace vornplayer
