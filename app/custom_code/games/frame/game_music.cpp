#include "app/custom_code/games/frame/game_music.h"

#include "app/custom_code/actions/playback/playback_service.h"
#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/progress/game_progress_service.h"

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QFileInfo>

namespace quillon {

// One start of the music: its player, and whether it was stopped (a start
// still loading when stopped releases its player as soon as the load returns).
struct GameMusic::Track {
    std::shared_ptr<AudioPlayer> player;
    bool stopped = false;
};

namespace {

void releaseMusicPlayer(const std::shared_ptr<AudioPlayer>& player) {
    if (!player) return;
    try {
        player->release();
    } catch (...) {
    }
}

}  // namespace

GameMusic::GameMusic(const GameContext& game, Repeat repeat, double volume)
    : progress_(game.progress), playback_(game.playback), repeat_(repeat), volume_(volume) {}

GameMusic::~GameMusic() { stop(); }

void GameMusic::Stopper::operator()() const {
    // The slot may outlive a start it no longer belongs to.
    if (music->track_ == track) music->stop();
}

void GameMusic::start() {
    if (track_ || !progress_ || !progress_->bgmEnabled()) return;
    track_ = std::make_shared<Track>();
    progress_->onStopBgm = Stopper{this, track_};
    if (playback_) playTrack(playback_, track_, volume_, repeat_ == Repeat::loop);
}

void GameMusic::stop() {
    if (!track_) return;
    const std::shared_ptr<Track> track = std::exchange(track_, nullptr);
    track->stopped = true;
    releaseMusicPlayer(std::exchange(track->player, nullptr));
    if (!progress_) return;
    const Stopper* own = progress_->onStopBgm.target<Stopper>();
    if (own && own->track == track) progress_->onStopBgm = nullptr;
}

QCoro::Task<> GameMusic::playTrack(PlaybackService* playback, std::shared_ptr<Track> track, double volume,
                                   bool loop) {
    try {
        const QString path = playback->resolveAssetFilePath(QString::fromLatin1(GameMusic::kTrack));
        if (!QFileInfo(path).isFile()) co_return;
        const std::shared_ptr<AudioPlayer> player = playback->createPlayer();
        track->player = player;
        QCoro::Task<> loading = player->load(path);
        co_await std::move(loading);
        if (track->stopped) co_return;
        player->setVolume(volume);
        while (!track->stopped) {
            QCoro::Task<> playing = player->play();
            co_await std::move(playing);
            if (!loop || track->stopped) co_return;
            QCoro::Task<> ending = player->waitUntilCompleted();
            co_await std::move(ending);
            if (track->stopped) co_return;
            // Back to the event loop between passes, so a clip that ends at once cannot hold the UI thread.
            QCoro::Task<> yielding = QCoro::sleepFor(std::chrono::milliseconds(0));
            co_await std::move(yielding);
            if (track->stopped) co_return;
            player->seekToStart();
        }
    } catch (...) {
        // Music is optional: a failure leaves the game silent.
    }
}

}  // namespace quillon
