#pragma once
// The maze chase without widgets: the frame step (the player's cell-by-cell
// moves with a queued turn and the tunnel, the ghosts' release, moves,
// fright and respawn, collisions), the countdown, laying out a round (one
// target label on three pellets, decoys on the others), eating and scoring,
// the five timed solo rounds, and what a room adds: the lead makes each
// round, every device plays it, the lead alone moves the ghosts and shares
// them, every player shares its cell and reports its round's score and end.
//
// A round is played on the cells of its own skin worked out on the logical
// board (maze_board.h), so every device plays the same cells; labels lie
// only on pellets the start can reach, and a pellet without a label is plain
// floor. In a room the round ends for everybody on the first cleared board,
// once every player reported, or at the round's time limit; one player's last
// life only ends that player's round (a playing lead then watches the rest,
// its ghosts still moving for the others). No award in a room.
//
// The rules run on a delay scheduler (countdown, the 900 ms comeback after a
// lost life, a ghost's 3 s respawn, the 2.2 s gap between solo rounds) and
// one random source; the frame step takes the seconds since the last frame.
// They talk to the room through MazeRoomLink and to their view through the
// callbacks below.

#include "app/custom_code/games/arcade/game_timer.h"
#include "app/custom_code/games/frame/control_steps.h"
#include "app/custom_code/games/pacman/maze_board.h"
#include "app/custom_code/games/pacman/maze_layouts.h"
#include "app/custom_code/games/pacman/maze_round_payload.h"
#include "app/backend/schema/structs/zi_data_struct.h"
#include "app/loomwork/util/random_source.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace quillon {

class DelayScheduler;

// The feedback pulses the rules ask for (the control hands them to the platform).
enum class MazePulse { light, medium, heavy, selectionClick };

enum class GhostMode { waiting, roaming, chasing, frightened, eaten };
enum class MazePhase { setup, countdown, playing, roundEnd, gameOver, mpWaiting };

QString keyOf(GhostMode mode);

struct MazeGhost {
    int row = 0;
    int col = 0;
    int dRow = 0;
    int dCol = 0;
    GhostMode mode = GhostMode::waiting;
    int colorIndex = 0;
    double releaseDelay = 0;
    double frightLeft = 0;
    Cell cell() const { return {row, col}; }
    QColor bodyColor() const;
};

struct MazeOtherPlayer {
    QString nickname;
    int row = 0;
    int col = 0;
    Direction dir = Direction::right;
};

// What the rules ask of the room (a room game's control implements it).
class MazeRoomLink {
public:
    virtual ~MazeRoomLink() = default;
    virtual void sendPosition(Cell cell) = 0;
    virtual void sendGhosts(const nlohmann::ordered_json& data) = 0;
    // The round's score to the room score, then "pacman_score".
    virtual void reportRoundScore(qint64 roundIndex, int score) = 0;
    virtual void reportRoundComplete(bool cleared) = 0;
};

struct MazeChaseSetup {
    bool inRoom = false;
    bool isLead = true;
    bool hasPlayer = false;
    bool hostRunsCountdown = false;
    std::optional<QString> nickname;
    std::optional<QString> mode;
    std::optional<QString> difficulty;
    std::optional<QString> maze;
    // The active level: the app state's selected level and the student level's name.
    QString selectedLevel;
    QString studentLevelName;
};

class MazeChaseRules {
public:
    static constexpr int kRounds = 5;
    static constexpr int kLives = 3;
    static constexpr int kCountdownMs = 1000;
    static constexpr int kComebackMs = 900;
    static constexpr int kGhostRespawnMs = 3000;
    static constexpr int kRoundGapMs = 2200;
    static constexpr double kFrightSeconds = 5;

    MazeChaseRules(const MazeChaseSetup& setup, RandomSource& random, DelayScheduler* delays);
    ~MazeChaseRules();
    MazeChaseRules(const MazeChaseRules&) = delete;
    MazeChaseRules& operator=(const MazeChaseRules&) = delete;

    // Redraw; a haptic pulse; the end of a solo game (or a lead's, never in a room).
    std::function<void()> onChanged;
    std::function<void(MazePulse)> onHaptic;
    std::function<void()> onGameOver;
    void setRoomLink(MazeRoomLink* link) { link_ = link; }

    // The lesson's characters; an empty list takes the six built-in ones.
    void setCharacters(QList<ZiDataStruct> chars);
    const QList<ZiDataStruct>& characters() const { return chars_; }
    // Solo (and any device that is not a room lead): score, lives and round reset, then the countdown.
    void startGame();
    // Enters the room's waiting phase.
    void enterRoomWaiting();
    // The setup screen's choices (they stay for the next game of this control).
    void chooseMode(PacMode mode);
    void chooseDifficulty(PacDiff difficulty);
    void chooseLayout(MazeLayout layout);
    // Back to the setup screen: after a solo game's end, or the room lead's new game
    // (score, lives and round start again).
    void returnToSetup();
    // One frame, dt seconds after the last (the loop clamps it).
    void frame(double dt);

    // Input: the joystick or a swipe.
    void setNextDir(Direction dir) { nextDir_ = dir; }

    // Room: the lead's round `index` (its labels are laid out here too).
    MazeRoundData generateRound(qint64 index);
    void applyRound(const nlohmann::ordered_json& payload);
    void roundStopped();
    // A player's cell, under the sender's name the relay stamped.
    void applyOtherPosition(const QString& from, const nlohmann::ordered_json& data);
    // The lead's ghosts; the caller passes only events the relay marked as the host's.
    void applyHostGhosts(const nlohmann::ordered_json& data);
    void setLeaderboard(QList<std::pair<QString, qint64>> rows) { leaderboard_ = std::move(rows); }

    // ---- state
    MazePhase phase() const { return phase_; }
    bool inRoom() const { return setup_.inRoom; }
    bool isLead() const { return !setup_.inRoom || setup_.isLead; }
    // A room's lead without a player, or a playing lead whose lives ran out this round.
    bool isSpectator() const { return (setup_.inRoom && setup_.isLead && !setup_.hasPlayer) || playerOut_; }
    bool playerOut() const { return playerOut_; }
    MazeLayout layout() const { return layout_; }
    MazeTier tier() const { return tier_; }
    PacDiff difficulty() const { return difficulty_; }
    PacMode mode() const { return mode_; }
    const MazeTheme& theme() const { return theme_; }
    PacBoardSkin boardSkin() const { return boardSkinOfRound(roundNumber_); }
    const RoundCells& cells() const { return cells_; }
    bool isWalkable(Cell cell) const;

    int score() const { return score_; }
    int lives() const { return lives_; }
    int roundNumber() const { return roundNumber_; }
    qint64 roundIndex() const { return roundIndex_; }
    int countdown() const { return countdown_; }
    double timeLeft() const { return timeLeft_; }
    double timeUsed() const { return timeUsed_; }
    double roundLength() const { return roundLength_; }
    const QString& targetText() const { return targetText_; }
    const QString& targetPinyin() const { return targetPinyin_; }
    const QHash<Cell, QString>& pelletChars() const { return pelletChars_; }
    const QSet<Cell>& eatenPellets() const { return eatenPellets_; }
    const QSet<Cell>& eatenPowerPellets() const { return eatenPowerPellets_; }
    int targetsEaten() const { return targetsEaten_; }
    int targetsTotal() const { return targetsTotal_; }
    int combo() const { return combo_; }
    int bestCombo() const { return bestCombo_; }
    int ghostsEaten() const { return ghostsEaten_; }
    bool roundCleared() const { return roundCleared_; }
    bool hitPause() const { return hitPause_; }
    bool mpRoundApplied() const { return mpRoundApplied_; }
    const std::optional<QString>& floatText() const { return floatText_; }
    double floatAlpha() const { return floatAlpha_; }
    double mouthAngle() const { return mouthAngle_; }

    Cell pac() const { return {pacRow_, pacCol_}; }
    Cell prevPac() const { return {prevPacRow_, prevPacCol_}; }
    double moveProgress() const { return moveProgress_; }
    Direction pacDir() const { return pacDir_; }
    Direction nextDir() const { return nextDir_; }
    const std::vector<MazeGhost>& ghosts() const { return ghosts_; }
    // By nickname, in name order.
    const std::map<QString, MazeOtherPlayer>& otherPlayers() const { return otherPlayers_; }
    const QList<std::pair<QString, qint64>>& leaderboard() const { return leaderboard_; }

    // The reward of a finished game.
    static int starsOf(int score) { return score < 1200 ? 1 : score < 3000 ? 2 : 3; }
    static int bonusXpOf(int score) { return score / 20; }

    // ---- steps, open for tests
    Cell tryMove(Cell from, Direction dir) const;
    std::optional<Cell> bfsStep(Cell from, Cell to) const;
    std::optional<Cell> randomStep(const MazeGhost& ghost);
    std::optional<Cell> fleeStep(Cell from);
    void moveGhost(MazeGhost& ghost);
    void checkGhostCollision();
    void enterFright();
    std::vector<MazeGhost> makeGhosts() const;
    // Places the player (tests set up situations with it).
    void placePlayer(Cell cell, Direction dir);
    std::vector<MazeGhost>& ghostsForTest() { return ghosts_; }
    void setScoreForTest(int score) { score_ = score; }

private:
    struct Labels {
        QString target;
        QString targetPinyin;
        QStringList decoys;
        QList<MazePelletLabel> pellets;
        int targets = 0;
    };

    void applyLevelAndFields();
    void useMaze(MazeLayout layout, MazeTier tier, int roundNumber);
    QList<Cell> labelCandidates() const;
    Labels layOutLabels();
    // The target on the first three of the shuffled candidates, a decoy drawn on each other one.
    QList<MazePelletLabel> placeLabels(const QString& target, const QStringList& decoys, int* targets);
    QString labelOf(const ZiDataStruct& zi) const;
    void startCountdown(bool room);
    void startRound();
    void resetRoundState(double seconds);
    void movePacMan();
    void checkPellet();
    void loseLife();
    void eatGhost(MazeGhost& ghost);
    void endRound(bool cleared);
    void reportOwnRoundEnd(bool cleared);
    void sendPosition();
    void sendGhostPositions();
    void changed();
    void feel(MazePulse pulse);
    ArcadeGrid grid() const;

    MazeChaseSetup setup_;
    RandomSource& random_;
    QObject anchor_;  // what the delayed steps belong to
    ControlSteps steps_;
    GameTimer countdownTimer_;
    MazeRoomLink* link_ = nullptr;

    MazeLayout layout_ = MazeLayout::classic;
    MazeTier tier_ = MazeTier::starter;
    PacDiff difficulty_ = PacDiff::easy;
    PacMode mode_ = PacMode::character;
    MazeTheme theme_;
    RoundCells cells_;
    int cellsRound_ = 0;

    MazePhase phase_ = MazePhase::setup;
    QList<ZiDataStruct> chars_;
    int score_ = 0;
    int lives_ = kLives;
    int roundNumber_ = 1;
    int countdown_ = 3;
    QString targetText_, targetPinyin_;
    QHash<Cell, QString> pelletChars_;
    QSet<Cell> eatenPellets_, eatenPowerPellets_;
    int targetsEaten_ = 0, targetsTotal_ = 0;
    int combo_ = 0, bestCombo_ = 0, ghostsEaten_ = 0;
    double timeLeft_ = 60, timeUsed_ = 0, roundLength_ = 60;
    bool roundCleared_ = false;
    std::optional<QString> floatText_;
    double floatAlpha_ = 0;
    // Counts rounds laid out, so a delayed step of an earlier round changes nothing.
    int roundGeneration_ = 0;

    int pacRow_ = 14, pacCol_ = 9, prevPacRow_ = 14, prevPacCol_ = 9;
    double moveProgress_ = 1;
    Direction pacDir_ = Direction::left, nextDir_ = Direction::left;
    double pacStepAcc_ = 0, ghostStepAcc_ = 0;
    std::vector<MazeGhost> ghosts_;
    double mouthPhase_ = 0, mouthAngle_ = 0;
    bool hitPause_ = false;
    int ghostSyncCounter_ = 0;

    // Room.
    qint64 roundIndex_ = 0;
    bool mpRoundApplied_ = false;
    bool firstRoundStarted_ = false;
    bool scoreReported_ = false;
    bool roundReported_ = false;
    bool playerOut_ = false;
    std::map<QString, MazeOtherPlayer> otherPlayers_;
    QList<std::pair<QString, qint64>> leaderboard_;
};

}  // namespace quillon
