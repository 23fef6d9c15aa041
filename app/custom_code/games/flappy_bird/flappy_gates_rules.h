#pragma once
// Flappy gates' rules, without widgets: a bird at a fixed x flies through
// pairs of pipes that scroll in from the right, each opening carrying a gate
// label; the prompt names the right one. Positions are fractions of the
// play field (x 0..1 left to right, y 0..1 top to bottom), speeds per second.
//
// The class holds one device's round: the bird, the pipes with their gates,
// the score, streak and blast charges, the prompt, the short effects and the
// toast, and the other players' birds of a room. step() advances it by
// exactly 0.016 s whatever time really passed, so late frames slow the game
// instead of making it jump, and a test gets the same round frame by frame.
//
// What a step, a flap or a blast asks of the screen around it (sounds,
// haptic pulses, the mascot, score gains for the room, the effects' resets,
// a position report, the end of the round) comes back as a Feedback; the
// rules never call out.
//
// Round payloads come from other devices: checkPayload() reads one whole
// and refuses it (with the reason) before anything of it is applied.

#include "app/backend/schema/structs/zi_data_struct.h"
#include "app/custom_code/games/data/game_data_provider.h"
#include "app/custom_code/games/room/round_events.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace quillon {

namespace Flappy {
inline constexpr double kStepSeconds = 0.016;
inline constexpr const char* kPositionEvent = "flappy_pos";
// The bird and the pipes.
inline constexpr double kBirdX = 0.24;
inline constexpr double kBirdHalf = 0.045;
inline constexpr double kPipeWidth = 0.12;
inline constexpr double kGateFrom = 0.0168, kGateTo = 0.1032;  // the gate's span inside a pipe
inline constexpr double kGround = 0.88;
inline constexpr double kPositionPeriod = 0.08;
inline constexpr double kPeerMinY = 0.04, kPeerMaxY = 0.84;
inline constexpr long long kPeerTimeoutMs = 2000;
inline constexpr int kPipesPerRound = 30;
// The short effects and the toast.
inline constexpr int kCorrectFxMs = 180;
inline constexpr int kBonusFlashMs = 420;
inline constexpr int kWrongFlashMs = 500;
inline constexpr int kBlastFxMs = 500;
inline constexpr int kToastMs = 560;
inline constexpr int kFlyAgainMs = 200;
// What a round payload from another device may hold.
inline constexpr int kMaxPipes = 64;
inline constexpr int kMaxLabelChars = 16;
inline constexpr int kMaxHintChars = 64;
inline constexpr double kMinRoundSeconds = 1, kMaxRoundSeconds = 600;
inline constexpr int kMaxBlastCharges = 3;
}  // namespace Flappy

enum class FlappyPhase { waiting, playing, gameOver };

// The feedback pulses the rules ask for (the screen turns them into the platform's haptics).
enum class FlappyPulse { light, medium, heavy, selectionClick };

struct FlappyPipe {
    double x = 1.0;     // left edge of both pipes
    double gapY = 0.45;  // centre of the opening and of the gate
    QString label;      // empty after a blast
    bool isCorrect = false;
    bool isBonus = false;
    QString hintMain, hintSub;  // the prompt this gate answers (correct pipes only)
    bool resolved = false;      // flown through, passed or blasted: it scores no more
};

struct FlappyPromptCard {
    QString label;     // shown on a gate
    QString hintMain;  // shown in the prompt panel when that gate is the answer
    bool operator==(const FlappyPromptCard&) const = default;
};

struct FlappyTuning {
    double gravity = 0.19;
    double flapImpulse = -0.14;
    double pipeSpeed = 0.155;
    double gapHeight = 0.54;
    int blastCharges = 1;
};

struct FlappyToast {
    QString en, zh;
    QColor color;
};

class FlappyGatesRules {
public:
    struct Feedback {
        std::optional<FlappyToast> toast;  // only the last one set counts
        std::vector<FlappyPulse> haptics;
        QList<QString> sounds;          // "correct", "wrong", "win", "flap"
        int correct = 0, wrong = 0;     // the mascot's reactions
        std::vector<int> gains;         // score gains for the room, in order
        bool correctFx = false;         // the pop was (re)shown: hide it 180 ms later
        bool bonusFlash = false;        // the bonus tag: hide it 420 ms later
        bool wrongFlash = false;        // the wrong shake: hide it 500 ms later
        bool blastFx = false;           // the blast tag: hide it 500 ms later
        std::optional<double> position;  // send the bird's height now (already clamped)
        bool finished = false;          // the round ended in this call
        bool reportComplete = false;    // ... and the room is to hear it complete
        bool changed = false;           // anything shown changed
    };

    FlappyGatesRules();

    // ---- settings and roles
    static QString validMode(const QString& mode);
    static QString validDifficulty(const QString& difficulty);
    static QString validTheme(const QString& theme);
    // Each value validated (unknown ones take the defaults), then the difficulty's tuning.
    void configure(const QString& mode, const QString& difficulty, const QString& theme);
    // In a room; a lead without a bird of its own only watches.
    void setRoom(bool inRoom, bool isLead, bool monitoringOnly);
    void setMode(const QString& mode) { mode_ = validMode(mode); }
    void setDifficulty(const QString& difficulty) { difficulty_ = validDifficulty(difficulty); }
    void setTheme(const QString& theme) { theme_ = validTheme(theme); }
    static FlappyTuning tuningFor(const QString& difficulty);
    void applyDifficultyTuning();

    // ---- rounds
    // The mode's cards from the lesson, topped up with the mode's fallback
    // cards when fewer than two labels differ; never empty.
    QList<FlappyPromptCard> promptPool(const QList<ZiDataStruct>& characters, const QList<CiData>& words) const;
    static QList<FlappyPromptCard> fallbackCards(const QString& mode);
    // The round of the current mode and difficulty, with 30 pipes.
    nlohmann::ordered_json buildRoundPayload(const QList<FlappyPromptCard>& pool) const;
    // Empty when the payload may be applied, else why it is refused.
    static QString checkPayload(const nlohmann::ordered_json& payload);
    // Checks the payload whole and applies it; false (nothing changed) when refused.
    bool applyRoundPayload(const nlohmann::ordered_json& payload);

    // ---- play
    // Solo: the round stands still, the bird at its start, until the first
    // flap; only then do time, gravity and the pipes move. A room round does
    // not wait (every device's clock starts together).
    void waitForFirstFlap() { waitingForFlap_ = phase_ == FlappyPhase::playing && !finished_; }
    bool waitingForFirstFlap() const { return waitingForFlap_; }
    Feedback step(long long nowMs);
    Feedback flap();
    Feedback blast();
    // The room's round stop: a round in play ends (not cleared), the other birds are forgotten.
    void stopRound();
    // The toast's and the effects' ends (the screen's timers).
    void hideToast() { toastVisible_ = false; }
    void endCorrectFx() { correctFlash_ = false; }
    void endBonusFlash() { bonusFlash_ = false; }
    void endWrongFlash() { wrongFlash_ = false; }
    // 3 stars from 160 points, 2 from 100, else 1.
    int stars() const;
    static int starsFor(int score);

    // ---- other players' birds
    // A "flappy_pos" of another player, under the sender the relay stamped
    // on it; false (nothing stored) for any other event, one without a
    // sender, the own name's, or one without a finite "y".
    bool takePeerPosition(const GameEvent& event, const QString& ownName, long long nowMs);
    const QMap<QString, double>& peers() const { return peerY_; }

    // ---- state, read by the screen and the tests
    FlappyPhase phase() const { return phase_; }
    void setPhase(FlappyPhase phase) { phase_ = phase; }
    const QString& mode() const { return mode_; }
    const QString& difficulty() const { return difficulty_; }
    const QString& theme() const { return theme_; }
    const FlappyTuning& tuning() const { return tuning_; }
    bool inRoom() const { return inRoom_; }
    bool monitoringOnly() const { return monitoringOnly_; }
    // The own bird is on the field (not a watching lead, not out after a crash).
    bool birdFlies() const { return !monitoringOnly_ && !birdOut_; }
    bool birdOut() const { return birdOut_; }
    double birdY() const { return birdY_; }
    double birdVelocity() const { return birdVelocity_; }
    int blastCharges() const { return blastCharges_; }
    double remainingSeconds() const { return remainingSeconds_; }
    // Rounded up ("60" at the start, "1" in the last second).
    int secondsShown() const;
    int score() const { return score_; }
    int streak() const { return streak_; }
    bool finished() const { return finished_; }
    bool cleared() const { return cleared_; }
    bool correctFlash() const { return correctFlash_; }
    bool wrongFlash() const { return wrongFlash_; }
    bool bonusFlash() const { return bonusFlash_; }
    bool toastVisible() const { return toastVisible_; }
    const FlappyToast& toast() const { return toast_; }
    const QString& hintMain() const { return hintMain_; }
    const QString& hintSub() const { return hintSub_; }
    const std::vector<FlappyPipe>& pipes() const { return pipes_; }
    // For tests, the gallery and the benchmark: the round in place.
    std::vector<FlappyPipe>& pipesInPlay() { return pipes_; }
    void placeBird(double y, double velocity = 0) { birdY_ = y, birdVelocity_ = velocity; }
    void setScore(int score) { score_ = score; }
    void setBlastCharges(int charges) { blastCharges_ = charges; }
    void setRemainingSeconds(double seconds) { remainingSeconds_ = seconds; }

private:
    void takeGate(FlappyPipe& pipe, Feedback& out);
    void finish(bool cleared, Feedback& out);
    void crash(Feedback& out);
    void showToast(const FlappyToast& toast, Feedback& out);
    bool updateHintFromNextCorrectPipe();
    void forgetPeers() { peerY_.clear(), peerSeen_.clear(); }
    double flapKick() const;

    FlappyPhase phase_ = FlappyPhase::waiting;
    QString mode_ = QStringLiteral("character");
    QString difficulty_ = QStringLiteral("easy");
    QString theme_ = QStringLiteral("sky");
    FlappyTuning tuning_;
    bool inRoom_ = false, isLead_ = true, monitoringOnly_ = false;
    bool birdOut_ = false;
    bool waitingForFlap_ = false;

    double birdY_ = 0.46;
    double birdVelocity_ = 0;
    int blastCharges_ = 0;
    double remainingSeconds_ = 60;
    int score_ = 0;
    int streak_ = 0;
    bool finished_ = false, cleared_ = false;
    bool correctFlash_ = false, wrongFlash_ = false, bonusFlash_ = false;
    bool toastVisible_ = false;
    FlappyToast toast_{{}, {}, QColor(Qt::white)};
    QString hintMain_, hintSub_;
    std::vector<FlappyPipe> pipes_;
    double posEmitElapsed_ = 0;
    QMap<QString, double> peerY_;  // sorted by name, as they are drawn
    QMap<QString, long long> peerSeen_;
};

}  // namespace quillon
