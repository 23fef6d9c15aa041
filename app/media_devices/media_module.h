#pragma once
// What plays, records, films and renders pages lives in a module of its own,
// app_media.so beside the application library, with Qt Multimedia and Qt PDF
// and the libraries they bring (the sound server's client and its codecs
// among them): a start maps none of them, and the first player, recording,
// sound check, camera or PDF page opens the module. The app's factories below each
// interface ask mediaModule() for the real object and, when the module
// cannot be opened, give a stand-in that fails with the reason.
//
// The module carries its own copy of the interfaces' code (built from the
// same sources, hidden inside it). Signals connect and arrive by their index,
// which both copies share, so the app connects to the module's objects as to
// its own; it never qobject_casts them.

#include <QByteArray>
#include <QString>

#include <atomic>
#include <mutex>

namespace quillon {

class AudioPlayer;
class FrameCamera;
class PlatformAudioPlayer;
class LessonPlayer;
struct RenderedPdf;
namespace speech {
class PcmRecorder;
}
namespace oral_exam {
class VideoPlayback;
}

// The module's makers; what they make belongs to the caller.
struct MediaModule {
    bool (*soundOutputUsable)();
    AudioPlayer* (*newClipPlayer)();
    PlatformAudioPlayer* (*newAudioPlayer)();
    LessonPlayer* (*newLessonPlayer)();
    speech::PcmRecorder* (*newRecorder)();
    oral_exam::VideoPlayback* (*newVideoPlayback)();
    // Blocking; safe on a worker thread.
    void (*renderPdf)(const QByteArray& pdf, int maxPages, RenderedPdf& into);
    // The system camera, or null with the reason.
    FrameCamera* (*newCamera)(QString* problem);
};

// The module's entry: given the assets folder, it gives its makers.
using MediaModuleEntry = const MediaModule* (*)(const QString& assetsRoot);
#define QUILLON_MEDIA_MODULE_ENTRY "quillon_media_module"

// Opens a module file once, on the first call (from any thread): a module
// that is missing, broken or without its entry gives null with the reason,
// and later calls give the same answer without trying again.
class MediaModuleLoader {
public:
    explicit MediaModuleLoader(QString path);
    MediaModuleLoader(const MediaModuleLoader&) = delete;
    MediaModuleLoader& operator=(const MediaModuleLoader&) = delete;

    const MediaModule* module(QString* error = nullptr);
    // Whether the module is open, without opening it.
    bool loaded() const { return loaded_; }
    const QString& path() const { return path_; }

private:
    QString path_;
    std::once_flag once_;
    std::atomic<bool> loaded_{false};
    const MediaModule* module_ = nullptr;
    QString error_;
};

// The app's module: app_media.so beside the library (or program) holding this
// code, which is data/ beside app.so in the program and the tests' folder in
// the tests.
MediaModuleLoader& mediaModuleLoader();
inline const MediaModule* mediaModule(QString* error = nullptr) { return mediaModuleLoader().module(error); }

}  // namespace quillon
