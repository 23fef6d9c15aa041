/*
 * Plays a file, or one span of it, on a lesson player and reports the end through completed().
 * load() opens the file and seeks to the start; play() then raises playing_, which arms the two
 * handlers set up in the constructor.
 */
#include "app/custom_code/widgets/zi_board_back/clip_player.h"

#include "app/custom_code/actions/reader/lesson_player.h"

namespace quillon {

LessonClipPlayer::LessonClipPlayer(std::unique_ptr<LessonPlayer> player, QObject* parent)
    : ClipPlayer(parent), player_(std::move(player)) {
    connect(player_.get(), &PlatformAudioPlayer::positionChanged, this, [this](qint64 ms) {
        // For a span of 1200 to 3400 ms, the first position report at or past 3400 ends it. stop()
        // clears playing_ before completed() goes out, so later reports are ignored.
        if (playing_ && range_ && ms >= range_->second) {
            stop();
            emit completed();
        }
    });
    connect(player_.get(), &LessonPlayer::processingChanged, this, [this](LessonPlayer::Processing p) {
        if (playing_ && p == LessonPlayer::Processing::completed) {
            playing_ = false;
            emit completed();
        }
    });
}

LessonClipPlayer::~LessonClipPlayer() = default;

QCoro::Task<void> LessonClipPlayer::load(QString path, std::optional<ClipRange> range) {
    range_ = range;
    // Awaited as a named value: GCC 12 destroys a braced temporary built in
    // a co_await statement twice.
    LoomworkAudioSource source{path, AudioSourceKind::file, std::nullopt};
    co_await player_->open(std::move(source));
    player_->seek(range ? range->first : 0);
}

void LessonClipPlayer::play() {
    playing_ = true;
    player_->play();
}

void LessonClipPlayer::stop() {
    playing_ = false;
    player_->stop();
}

}  // namespace quillon

#include "moc_clip_player.cpp"
