#pragma once
// A game's background music: "assets/audios/bgm_game.mp3" on a player of
// its own, at the game's volume, played once or looped, and only while the
// progress service's music switch is on. While it plays, its stop sits in
// the service's onStopBgm slot, so turning the music off in the settings
// silences it at once; stopping (pause, the end of a board, leaving, the
// music's owner going away) releases the player and clears the slot if it
// is still this music's. Failures (no playback service, a missing file, a
// player error) are silent: the game plays on without music.

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

namespace quillon {

struct GameContext;
class GameProgressService;
class PlaybackService;

class GameMusic {
public:
    static constexpr double kVolume = 0.15;
    static constexpr const char* kTrack = "assets/audios/bgm_game.mp3";

    enum class Repeat { once, loop };

    // The services are read from the context; either may be missing (then nothing plays).
    explicit GameMusic(const GameContext& game, Repeat repeat = Repeat::once, double volume = kVolume);
    ~GameMusic();
    GameMusic(const GameMusic&) = delete;
    GameMusic& operator=(const GameMusic&) = delete;

    // Starts the track from its beginning; nothing while it plays or while the switch is off.
    void start();
    // Silences the track now; nothing when it does not play.
    void stop();
    // Started and not stopped since (the track may already have ended when played once).
    bool isOn() const { return track_ != nullptr; }

private:
    struct Track;
    struct Stopper {
        GameMusic* music;
        std::shared_ptr<Track> track;
        void operator()() const;
    };

    static QCoro::Task<> playTrack(PlaybackService* playback, std::shared_ptr<Track> track, double volume, bool loop);

    GameProgressService* progress_;
    PlaybackService* playback_;
    Repeat repeat_;
    double volume_;
    std::shared_ptr<Track> track_;
};

}  // namespace quillon
