#include "plugins/vornplayer/player_session.h"

#include <QObject>

#include <cstdlib>

using namespace quillon::embedding;

namespace vornplayer {

namespace {

EncodableValue intReply(int value) { return EncodableValue(int32_t(value)); }

EncodableValue eventMap(int32_t code, int32_t first, int32_t second) {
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
    texture_ = std::make_unique<PlayerTexture>(registrar_->textureRegistrar());

    engine_ = player_engine_create();
    player_engine_on_event(engine_, &PlayerSession::engineEvent, this);
    player_engine_on_frame(engine_, &PlayerSession::frameReady, this);

    methodChannel_ = std::make_unique<MethodChannel>(registrar_->messenger(), channelName_);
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
    release();
    *alive_ = false;
    registrar_->messenger()->setMessageHandler(channelName_, nullptr);
    registrar_->messenger()->setMessageHandler(eventChannelName_, nullptr);
}

void PlayerSession::release() {
    if (engine_) {
        // Joins the worker: no callback arrives after this.
        NativePlayer* engine = engine_;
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
    const uint8_t* pixels = player_engine_frame(self->engine_, &width, &height);
    if (!pixels || width <= 0 || height <= 0) return;
    self->texture_->updateFrame(pixels, width, height);
    self->texture_->markFrameAvailable();
}

void PlayerSession::sendEvent(int32_t code, int32_t first, int32_t second) {
    if (!eventSink_) return;
    eventSink_->success(eventMap(code, first, second));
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
    std::vector<uint8_t> bytes(png, png + length);
    free(png);
    if (methodChannel_)
        methodChannel_->invokeMethod(
            "_onSnapshot", EncodableValue(EncodableMap{{EncodableValue("data"), EncodableValue(std::move(bytes))}}));
    result.success();
}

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
        if (!arg || !(arg->is<int32_t>() || arg->is<int64_t>())) {
            result->error("INVALID_ARGS", "Missing msec");
            return;
        }
        player_engine_seek(engine_, arg->longValue());
        result->success(intReply(0));
    } else if (m == "setVolume") {
        arg = call.arguments.find("volume");
        if (arg && arg->is<double>()) player_engine_volume(engine_, float(arg->get<double>()));
        result->success(intReply(0));
    } else if (m == "setupSurface") {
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
    } else {
        // The recording methods among them, until recording is built.
        result->notImplemented();
    }
}

}  // namespace vornplayer
