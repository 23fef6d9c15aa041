// A stand-in application library for the player's end-to-end test: a client
// of the plugin inside the real program. Once the window is shown it creates
// a player, plays the file given after "--play" into a texture view, pauses,
// seeks, takes a snapshot, releases the player at the end of the video and
// writes what it saw to "player.json" in the working folder, then closes the
// window. Given "--export <in> <out>" it encodes instead, given "--record
// <url> <out>" it records a player's source, and it closes the window while
// that run still goes on, once the file has grown.

#include "engine/desktop/app_host.h"
#include "engine/desktop/texture_view.h"
#include "engine/embedding/event_channel.h"
#include "engine/embedding/method_channel.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

using namespace quillon::embedding;

namespace {

// Builds the argument map for a call that takes a single named value.
EncodableValue one(const char* key, EncodableValue value) {
    return EncodableValue(EncodableMap{{EncodableValue(key), std::move(value)}});
}

// Drives one player through its channels and notes what happened.
struct Probe {
    // Host and root are borrowed. The probe itself is deleted when the root widget is destroyed.
    quillon::engine::AppHost* host;
    QWidget* root;
    std::string file;
    QJsonObject report;
    // Holds codes and names in the order they arrive, so numbers and strings can be mixed.
    QJsonArray events;
    // Becomes valid in created(). The player's channel names are built from it, so player() is of
    // use only after that.
    int32_t id = -1;
    std::unique_ptr<EventStream> stream;
    // Turns null by itself when the root deletes the view, which is why it is tested before each
    // use.
    QPointer<quillon::engine::TextureView> view;
    // Set once pause and seek have been sent, so that a later code 6 does not repeat them.
    bool paused = false;

    MethodChannel vorn() const { return MethodChannel(host->messenger(), "tessal/vorn"); }
    MethodChannel player() const { return MethodChannel(host->messenger(), "tessal/vornplayer/" + std::to_string(id)); }

    // Allows the folder of the file first and asks for a player only when that reply is in. The
    // whole probe is such a chain: each step that needs the one before is started from its reply.
    void begin() {
        const std::string folder = QFileInfo(QString::fromStdString(file)).absolutePath().toStdString();
        MethodChannel(host->messenger(), "tessal/vorn/ffmpeg_kit")
            .invokeMethod("allowFolder", one("path", EncodableValue(folder)), [this](const MethodReply&) {
                vorn().invokeMethod("createPlayer", {}, [this](const MethodReply& r) { created(r); });
            });
    }

    void created(const MethodReply& r) {
        // A reply without an id ends the run, with its error code and message in the report.
        if (!r.value.is<int32_t>()) return finish("createPlayer: " + r.errorCode + " " + r.errorMessage);
        id = r.value.get<int32_t>();
        // Calls in the other direction, from the plugin to this client. Just the snapshot is
        // looked at, but each call is answered with success.
        player().setMethodCallHandler([this](const MethodCall& call, std::unique_ptr<MethodResult> result) {
            const EncodableValue* data = call.arguments.find("data");
            if (call.method == "_onSnapshot" && data && data->is<std::vector<uint8_t>>()) {
                const auto& bytes = data->get<std::vector<uint8_t>>();
                const QImage png = QImage::fromData(bytes.data(), int(bytes.size()), "PNG");
                report["snapshot"] = QJsonArray{png.width(), png.height()};
            }
            result->success();
        });
        // Kept in a member because events go on arriving long after this function has returned.
        stream = std::make_unique<EventStream>(host->messenger(), "tessal/vornplayer/event/" + std::to_string(id));
        // The surface is asked for in the reply to listen, so the event stream is already open
        // when the player starts to do something.
        stream->listen({}, [this](const EncodableValue& e) { event(e); }, nullptr, nullptr,
                       [this](const MethodReply&) {
                           player().invokeMethod("setupSurface", {}, [this](const MethodReply& s) { surface(s); });
                       });
    }

    void surface(const MethodReply& s) {
        if (!s.value.is<int64_t>()) return finish("setupSurface");
        // The root becomes the parent and so the owner of the view.
        view = new quillon::engine::TextureView(host->textureRegistrar(), s.value.get<int64_t>(), root);
        root->layout()->addWidget(view);
        // Preparing needs the source, so it waits for the reply to setDataSource.
        player().invokeMethod("setDataSource", one("url", EncodableValue(file)), [this](const MethodReply&) {
            player().invokeMethod("prepareAsync");
        });
    }

    void event(const EncodableValue& e) {
        const EncodableValue* code = e.find("event");
        if (!code) return;
        // Events with a name are noted and lead to nothing further; the numbered ones below drive
        // the run.
        if (code->is<std::string>()) {
            events.append(QString::fromStdString(code->get<std::string>()));
            return;
        }
        const int c = code->get<int32_t>();
        events.append(c);
        if (c == 6 && !paused) {
            player().invokeMethod("start");
            // Once a frame shows: pause, seek to the middle and go on.
            auto* poll = new QTimer(root);
            // Checks every 5 ms until the view has received a frame, since a pause sent earlier
            // could come before any picture. The timer is removed with deleteLater because this
            // code runs inside its own signal.
            QObject::connect(poll, &QTimer::timeout, root, [this, poll] {
                if (!view || view->lastFrame().isNull()) return;
                poll->deleteLater();
                paused = true;
                player().invokeMethod("pause");
                // The position is in milliseconds, so this goes to 1 s. The three calls are sent
                // one after another without waiting for replies.
                player().invokeMethod("seekTo", one("msec", EncodableValue(int32_t(1000))));
                player().invokeMethod("start");
            });
            poll->start(5);
        } else if (c == 7) {
            player().invokeMethod("snapshot");
        } else if (c == 3 || c == 4) {
            // The picture is taken before the release is sent, while the view still has its frame.
            // A centre pixel that is not fully transparent counts as drawn.
            const QImage shown = view ? view->grab().toImage() : QImage();
            report["frame"] = view ? QJsonArray{view->lastFrame().width(), view->lastFrame().height()} : QJsonArray{};
            report["drawn"] = !shown.isNull() && shown.pixelColor(shown.width() / 2, shown.height() / 2).alpha() > 0;
            player().invokeMethod("release", {}, [this](const MethodReply& r) {
                report["released"] = r.isSuccess();
                // The order matters: first the player is released, then its id is given back, and
                // only then is getDuration sent. NotImplemented is the wanted answer, as it shows
                // that nothing listens on the player's channel any more.
                vorn().invokeMethod("releasePlayer", one("pid", EncodableValue(id)), [this](const MethodReply&) {
                    player().invokeMethod("getDuration", {}, [this](const MethodReply& after) {
                        report["afterReleasePlayer"] = after.kind == MethodReply::Kind::NotImplemented;
                        finish({});
                    });
                });
            });
        }
    }

    // Ends good and bad runs alike: an empty text means no error. The events so far are written in
    // both cases, so a failed run shows how far it came. The file name is relative and lands in
    // the working folder.
    void finish(const std::string& error) {
        report["events"] = events;
        if (!error.empty()) report["error"] = QString::fromStdString(error);
        QFile f(QStringLiteral("player.json"));
        if (f.open(QIODevice::WriteOnly)) f.write(QJsonDocument(report).toJson());
        f.close();
        if (QWidget* window = host->view() ? host->view()->window() : nullptr) window->close();
    }
};

// Starts a long run and closes the window in the middle of it.
void closeDuringRun(quillon::engine::AppHost* host, QWidget* root, const std::string& mode, const std::string& in,
                    const std::string& out) {
    // Here it is the folder of the output that is allowed, since the run writes there; begin()
    // allows the folder it reads from.
    const std::string folder = QFileInfo(QString::fromStdString(out)).absolutePath().toStdString();
    MethodChannel(host->messenger(), "tessal/vorn/ffmpeg_kit")
        .invokeMethod("allowFolder", one("path", EncodableValue(folder)), [host, mode, in, out](const MethodReply&) {
            if (mode == "--export") {
                EncodableList l;
                for (const std::string& a : {std::string("-y"), std::string("-i"), in, std::string("-c:v"),
                                             std::string("mpeg4"), std::string("-movflags"), std::string("+faststart"),
                                             out})
                    l.push_back(EncodableValue(a));
                // No reply handler is given: the run is meant to be still going when the window
                // closes, and the timer below decides when that is.
                MethodChannel(host->messenger(), "tessal/vorn/ffmpeg_kit")
                    .invokeMethod("execute", one("arguments", EncodableValue(l)));
                return;
            }
            MethodChannel(host->messenger(), "tessal/vorn").invokeMethod("createPlayer", {}, [host, in, out](const MethodReply& r) {
                if (!r.value.is<int32_t>()) return;
                const MethodChannel player(host->messenger(), "tessal/vornplayer/" + std::to_string(r.value.get<int32_t>()));
                player.invokeMethod("setDataSource", one("url", EncodableValue(in)));
                player.invokeMethod("startRecording", one("outputPath", EncodableValue(out)));
            });
        });
    auto* poll = new QTimer(root);
    // Runs alongside the calls above. A file that does not exist yet has size 0, so early rounds
    // do nothing, and a new QFileInfo each time reads the present size. At 100000 bytes the run
    // has clearly begun writing.
    QObject::connect(poll, &QTimer::timeout, root, [host, out, poll] {
        if (QFileInfo(QString::fromStdString(out)).size() < 100000) return;
        poll->stop();
        if (QWidget* window = host->view() ? host->view()->window() : nullptr) window->close();
    });
    poll->start(10);
}

}  // namespace

// C linkage keeps the name unmangled and the visibility attribute exports it, so it can be found
// by name in the built library.
extern "C" __attribute__((visibility("default"))) void quillon_entry_main(quillon::engine::AppHost* host) {
    auto* root = new QWidget();
    root->setLayout(new QVBoxLayout());
    host->setRootWidget(root);
    std::string file, mode, in, out;
    const auto& args = host->entrypointArguments();
    // The bound leaves room for one value after an option. The two modes take two values and need
    // the further check: with "--export a b" there are three arguments, and at i = 0 the test 2 <
    // 3 holds.
    for (size_t i = 0; i + 1 < args.size(); i++) {
        if (args[i] == "--play") file = args[i + 1];
        if ((args[i] == "--export" || args[i] == "--record") && i + 2 < args.size()) {
            mode = args[i];
            in = args[i + 1];
            out = args[i + 2];
        }
    }
    // The values are matched to the fields by position, so a field added or moved in Probe has to
    // be changed here too.
    auto* probe = new Probe{host, root, file, {}, {}, -1, nullptr, nullptr, false};
    // Probe is not a QObject and has no parent to delete it, so its life is tied to the root
    // widget by this signal.
    QObject::connect(root, &QObject::destroyed, [probe] { delete probe; });
    auto* poll = new QTimer(root);
    // The host may have no view or window yet when this function runs, so the start waits until
    // the window is visible. Stopping the timer first makes sure that it happens once.
    QObject::connect(poll, &QTimer::timeout, root, [host, root, probe, poll, mode, in, out] {
        QWidget* window = host->view() ? host->view()->window() : nullptr;
        if (!window || !window->isVisible()) return;
        poll->stop();
        if (mode.empty())
            probe->begin();
        else
            closeDuringRun(host, root, mode, in, out);
    });
    poll->start(10);
}
