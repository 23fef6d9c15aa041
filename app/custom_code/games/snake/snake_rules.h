#pragma once
// SnakeRules: the character snake's game without a widget, solo and in a
// room. Its control (SnakeGameControl) shows the board and the state, hands
// it keys, drags and taps, and hears back as the rules' SnakeRulesView.
//
// Solo: the player picks one of three learning modes (build a word from its
// characters, match a character's pinyin, find a word's partner); right food
// scores (x2 from a run of 3, x3 from 5, double on hard, +20 for a finished
// word) and grows the snake, wrong food and running into the body cost a
// life, every 60 points bring a life, a right eat that lands the score on a
// multiple of 30 (50 from level 6) raises the level and the speed, and the
// last life ends the game with its award under "snake".
//
// In a room the lead's device builds each round (mode, difficulty, target
// and food) and sends it; every device plays it for its time on the same
// board, shares its board after every eat and respawn, and reports its
// position every second step (shown to the others as ghosts) and, at its
// own round end (time up or no lives left), its score and its end. The lead
// ends the round once every player has reported, or 5 s after the round's
// time. A lead without a player watches every snake. Rounds count only when
// the relay marked them as the host's, ghosts only under the relay's
// sender name.
//
// Every timer runs on the game context's delay scheduler and every draw
// comes from its random source; the engine steps on its frame clock.

#include "app/backend/schema/structs/zi_data_struct.h"
#include "app/custom_code/games/arcade/arcade_input.h"
#include "app/custom_code/games/arcade/game_timer.h"
#include "app/custom_code/games/arcade/step_loop.h"
#include "app/custom_code/games/data/game_data_provider.h"
#include "app/custom_code/games/data/word_pairs_data.h"
#include "app/custom_code/games/frame/control_steps.h"
#include "app/custom_code/games/room/classroom_state.h"
#include "app/custom_code/games/room/round_events.h"
#include "app/custom_code/games/snake/snake_engine.h"
#include "app/custom_code/games/snake/snake_round.h"
#include "app/loomwork/util/random_source.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quillon {

class DelayScheduler;
class FrameClock;
class LWAppState;
class RoomGameSession;
class RoomRoundHookup;
class RoundController;

namespace Snake {
inline constexpr int kFlashMs = 700;
inline constexpr int kEatHoldMs = 600;
inline constexpr int kLevelUpMs = 2000;
inline constexpr int kLifeEvery = 60;
inline constexpr int kWordBonus = 20;
inline constexpr int kRoundEndGraceSecs = 5;
inline constexpr QRgb kGreen = 0xFF4ADE80;
inline constexpr QRgb kRed = 0xFFEF4444;
inline constexpr QRgb kPink = 0xFFF43F5E;
}  // namespace Snake

enum class SnakePhase { modeSelect, playing, gameOver, levelUp, mpWaiting, mpSpectate };
enum class SnakeSound { eat, wrong, win };
enum class SnakePulse { light, medium, heavy };

// What the rules run on (the control hands over its game context's services; any may be missing).
struct SnakeServices {
    DelayScheduler* delays = nullptr;
    FrameClock* frames = nullptr;
    RandomSource* random = nullptr;
    LWAppState* appState = nullptr;
};

// What the rules tell the screen that shows them, and what they ask of it.
// Every call comes on the UI thread, from the rules' own steps.
class SnakeRulesView {
public:
    virtual ~SnakeRulesView() = default;
    // The state changed: show it.
    virtual void rulesChanged() = 0;
    virtual void playSound(SnakeSound sound) = 0;
    virtual void feel(SnakePulse pulse) = 0;
    // The game's music on or off.
    virtual void playMusic(bool on) = 0;
    // The screen takes the keyboard focus (at every start).
    virtual void takeFocus() = 0;
    // A game or round ended: record its award (and, when dialog is set, open
    // the completion dialog after it), then hand the reward back (setReward).
    virtual void award(bool dialog) = 0;
    // The relay ended the room game on a pupil who does not stay: leave.
    virtual void leave() = 0;
    // Whether the screen is still shown (delayed steps do nothing otherwise).
    virtual bool onScreen() const = 0;
    // Whether the pupil owns the shop's item of that id.
    virtual bool ownsItem(const QString& item) const = 0;
};

// The snake screens' palette: the shop's theme the player owns (ocean first), else the night sky.
struct SnakePalette {
    QColor bg1{0xFF0F0C29}, header{0xFF1B1464};
    QColor gridLight{0xFF1E1B4B}, gridDark{0xFF181545}, gridLine{0xFF312E81};
    static SnakePalette forItems(const std::function<bool(const QString&)>& owns);
};

struct SnakeSetup {
    // The room client (only in a room); none: solo play, whatever else is given.
    RoomGameSession* session = nullptr;
    bool isLead = true;
    std::optional<QString> nickname;
    bool hasPlayer = false;
    std::optional<QString> mode;
    std::optional<QString> difficulty;
    bool skipCountdown = false;
    bool stayOnGameEnd = false;
    RoundController* roundController = nullptr;
};

// Where the lesson's material comes from (the game data provider by default).
struct SnakeLesson {
    std::function<QList<ZiDataStruct>(bool requirePinyin)> characters;
    std::function<QList<CiData>()> words;
    std::function<QList<WordPair>()> pairs;
    std::function<int()> grade;
};

class SnakeRules {
public:
    SnakeRules(const SnakeSetup& setup, const SnakeServices& services);
    ~SnakeRules();
    SnakeRules(const SnakeRules&) = delete;
    SnakeRules& operator=(const SnakeRules&) = delete;

    // The screen the rules talk to, once they are made (until then, and without
    // one, they run unseen, as if shown, owning no item). A screen that goes
    // takes itself out first; from then on the rules' delayed steps do nothing.
    void attachView(SnakeRulesView* view) { view_ = view; }
    void detachView();
    SnakeLesson lesson;

    // ---- roles
    const SnakeSetup& setup() const { return setup_; }
    bool inRoom() const { return setup_.session != nullptr; }
    bool roundPath() const { return inRoom() && setup_.roundController != nullptr; }
    bool isRoomLead() const { return inRoom() && setup_.isLead; }
    bool watching() const { return isRoomLead() && !setup_.hasPlayer; }
    bool playsInRoom() const { return inRoom() && !watching(); }

    // ---- solo
    void setMode(SnakeGameMode mode) { mode_ = mode; }
    void setEasy(bool easy) { easy_ = easy; }
    void startGame(SnakeGameMode mode);
    void showModeSelect();
    // Quit Game on the pause overlay: back to set-up.
    void quitToModeSelect();
    void togglePause();
    void changeDir(SnakeDir dir);
    // The game's music on or off (the screens' "Modes", "Exit" and back buttons silence it).
    void startMusic();
    void stopMusic();
    KeyResult onKey(const ArcadeKey& key);
    void onPan(QPointF delta);

    // ---- the room
    // After the first frame: the relay lead starts, a relay pupil picks up the last round.
    void afterFirstFrame();
    void onRelayFrame(const nlohmann::ordered_json& frame);
    void onClassroomState(const ClassroomState& state);
    void onGameEvent(const GameEvent& event);
    void onRoundStart(const RoundStartEvent& event);
    void onRoundStop();
    void onProgress(const ProgressEvent& event);
    // The lead's round `index` (round path): the payload it pushes.
    nlohmann::ordered_json generateRound(qint64 index);
    void applyMpRound(const SnakeRound& round);
    // The reward of the last award (the control sets it).
    void setReward(std::optional<int> xp) { rewardXp_ = xp; }

    // ---- state
    SnakePhase phase() const { return phase_; }
    SnakeGameMode mode() const { return mode_; }
    bool easy() const { return easy_; }
    const SnakeCells& snake() const { return snake_; }
    const SnakeFoods& foods() const { return foods_; }
    int score() const { return score_; }
    int lives() const { return lives_; }
    int level() const { return level_; }
    int combo() const { return combo_; }
    int bestCombo() const { return bestCombo_; }
    int correctCount() const { return correctCount_; }
    int nextLifeAt() const { return nextLifeAt_; }
    const std::optional<QString>& flashText() const { return flashText_; }
    QColor flashColor() const { return flashColor_; }
    bool paused() const { return paused_; }
    SnakeEngine* engine() const { return game_.get(); }
    const SnakeTargets& targets() const { return targets_; }
    const SnakePalette& palette() const { return palette_; }
    std::optional<QString> accessory() const;
    // Room state.
    qint64 roundIndex() const { return roundIndex_; }
    double timeLeft() const { return timeLeft_; }
    int countdown() const { return countdown_; }
    bool inRoomRound() const { return inRoomRound_; }
    bool scoreReported() const { return scoreReported_; }
    const QList<SnakeLeaderRow>& leaderboard() const { return leaderboard_; }
    const SnakeGhosts& otherSnakes() const { return otherSnakes_; }
    // Learning-mode progress.
    int ciIndex() const { return ciIndex_; }
    int ciCharIndex() const { return ciCharIndex_; }
    int pinyinIndex() const { return pinyinIndex_; }
    int pairIndex() const { return pairIndex_; }
    const QList<CiData>& ciWords() const { return ciWords_; }
    const QList<ZiDataStruct>& pinyinChars() const { return pinyinChars_; }
    const QList<WordPair>& pairs() const { return pairs_; }

    // The size the next engines are made at (the board inside its frame).
    void setBoardSize(QSizeF size);

    // ---- rules as numbers
    static int stepIntervalMs(int level, bool easy);
    static int startLives(bool easy, bool extraLife);
    // Stars of a score (the award's, which the dialog shows).
    static int starsOf(int score);
    static constexpr SnakeCell kStart{4, 5};
    static SnakeCells startCells() { return {SnakeCell{4, 5}, SnakeCell{3, 5}}; }

    // The engine's callbacks (public for tests that drive the rules without frames).
    void onFlameEat(bool isCorrect, SnakeCell cell);
    void onFlameCollision();
    void onFlameTick();
    // The pieces of the learning modes, public for tests.
    void loadMode();
    void placeFood();
    void onCorrectEat();
    void syncProgressionToTarget(const QString& hint);
    void setSnakeForTest(SnakeCells cells) { snake_ = std::move(cells); }
    void setScoreForTest(int score) { score_ = score; }
    void setLevelForTest(int level) { level_ = level; }
    // A flash held until the next one (benchmarks and pictures).
    void holdFlashForTest(const QString& text, QRgb colour) {
        flashText_ = text;
        flashColor_ = QColor::fromRgba(colour);
        changed();
    }

private:
    bool shown() const { return !detached_ && (!view_ || view_->onScreen()); }
    void changed();
    void sound(SnakeSound s);
    void haptic(SnakePulse pulse);
    void focus();
    void award(bool dialog);
    void showFlash(const QString& text, QRgb colour);
    bool owns(const char* item) const;
    void resetGameValues();
    void makeEngine(bool player);
    void checkBonusLife();
    void loseLife();
    void levelUpRestart();
    SnakeFoods flameFoods() const { return foods_; }
    void loadBuildCi();
    void loadPinyin();
    void loadWordPairing();
    void updateBuildCiTarget();
    void updateBuildCiLabel();
    void updatePinyinTarget();
    void updatePairingTarget();
    void placeBuildCiFood(const SnakeCells& free);
    void placePinyinFood(const SnakeCells& free);
    void placePairingFood(const SnakeCells& free);
    void placeWrong(const SnakeCells& free, const QString& correct, QStringList wrong);
    QString correctEmoji();
    QString comboEmoji();

    // Room.
    void sendRound();
    SnakeRound currentRound() const;
    void startMpCountdown();
    void beginMpPlaying();
    void beginMpSpectating();
    void endMpRound(bool timeUp);
    void reportMpScore();
    void reportRoundEnd();
    void broadcastBoardSync();
    void applyOtherSnakePos(const QString& from, const nlohmann::ordered_json& data);
    void pushOtherSnakesToFlame();
    void applySharedBoard(const SnakeBoard& board);
    void onRoomClockTick();

    SnakeSetup setup_;
    SnakeServices services_;
    SnakeRulesView* view_ = nullptr;
    bool detached_ = false;
    SystemRandomSource ownRandom_;
    RandomSource& random_;
    QObject anchor_;
    ControlSteps steps_;
    GameTimer roomTimer_;
    StepLoop loop_;
    std::unique_ptr<RoomRoundHookup> hookup_;
    QList<QMetaObject::Connection> connections_;
    QSizeF boardSize_{320, 400};

    SnakePhase phase_ = SnakePhase::modeSelect;
    SnakeGameMode mode_ = SnakeGameMode::buildCi;
    bool easy_ = true;
    SnakeCells snake_;
    SnakeDir dir_ = SnakeDir::right;
    SnakeFoods foods_;
    int score_ = 0, lives_ = 5, level_ = 1, combo_ = 0, bestCombo_ = 0, correctCount_ = 0;
    int nextLifeAt_ = Snake::kLifeEvery;
    std::optional<QString> flashText_;
    QColor flashColor_{Snake::kGreen};
    bool paused_ = false;
    bool bgmOn_ = false;
    std::unique_ptr<SnakeEngine> game_;
    SnakePalette palette_;
    std::optional<int> rewardXp_;
    DirectionGate panGate_{SnakeEngine::kPanGapMs};
    int gameGeneration_ = 0;

    QList<CiData> ciWords_;
    int ciIndex_ = 0, ciCharIndex_ = 0;
    QList<ZiDataStruct> pinyinChars_;
    int pinyinIndex_ = 0;
    QList<WordPair> pairs_;
    int pairIndex_ = 0;
    SnakeTargets targets_;

    qint64 roundIndex_ = 0;
    double timeLeft_ = 0;
    int countdown_ = 3;
    bool inRoomRound_ = false;
    bool scoreReported_ = false;
    bool roundEndSent_ = false;
    bool endedByLives_ = false;
    QList<SnakeLeaderRow> leaderboard_;
    SnakeGhosts otherSnakes_;
    int tickCount_ = 0;
};

}  // namespace quillon
