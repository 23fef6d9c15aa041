#include "app/custom_code/widgets/oral_control/oral_audio_player.h"

#include "app/custom_code/actions/playback/media_clip_players.h"

#include <QCoroTimer>
#include <QTimer>

namespace quillon::oral {

using namespace Qt::StringLiterals;

OralAudioPlayer::OralAudioPlayer() : player_(newPlatformAudioPlayer()) {}

OralAudioPlayer::~OralAudioPlayer() = default;

QCoro::Task<> OralAudioPlayer::load(QString filePath) {
    const bool remote = filePath.startsWith(u"http://"_s) || filePath.startsWith(u"https://"_s) ||
                        filePath.startsWith(u"data:"_s) || filePath.startsWith(u"blob:"_s);
    // The call is a statement of its own, not the operand of co_await: this
    // compiler (GCC 12) destroys a temporary with a destructor inside a
    // co_await expression twice, and here that was the QString of the source,
    // whose data was then freed while the player's URL still held it (heap
    // corruption a few seconds into playing).
    LoomworkAudioSource source{filePath, remote ? AudioSourceKind::network : AudioSourceKind::file, std::nullopt};
    QCoro::Task<void> opening = player_->open(std::move(source));
    co_await std::move(opening);
}

QCoro::Task<> OralAudioPlayer::play() {
    player_->play();
    co_return;
}

QCoro::Task<> OralAudioPlayer::waitUntilCompleted() {
    // Playing ends at the clip's end, on an error, on a stop or on release;
    // the player's state is looked at every 50 ms.
    bool started = false;
    for (int idle = 0; !released_;) {
        if (player_->isPlaying())
            started = true;
        else if (started || ++idle > 100)
            co_return;  // never started within 5 s: give up
        QTimer tick;
        tick.setSingleShot(true);
        tick.start(50);
        co_await tick;
    }
}

void OralAudioPlayer::seekToStart() { player_->seek(0); }

void OralAudioPlayer::release() {
    released_ = true;
    player_->pause();
}

}  // namespace quillon::oral
