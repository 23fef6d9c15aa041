#pragma once
// WhackBunnyRules: the whole game of whack-a-bunny without a widget, solo
// and in a room. Its view (WhackBunnyControl) reads the state, forwards taps
// and the room's traffic, and hears back through the hooks below.
//
// Solo (and on a room lead's device) a game runs for at most 20 prompts and
// 60 seconds on a 3 x 3 field: each prompt names one bunny, decoys pop up
// in the other holes up to the difficulty's limit, a correct tap scores 10,
// 20 or 30 by the combo, a wrong tap resets the combo (and costs 5 points
// on medium and hard), and a correct bunny that hides untapped is a miss
// (on medium and hard a life too; the last life ends the game). Every hole,
// the reveal and the clock run on the game context's delay scheduler as
// GameTimers; every draw comes from one RandomSource.
//
// In a room the lead's device plays that game and broadcasts its holes 80
// ms after each burst of changes (also when its correct bunny goes, so no
// pupil can still score a bunny already taken); a pupil's device shows the
// lead's holes, takes its taps, gives feedback and reports them. A room
// round is applied only when the relay marked it as the host's. On the
// round-controller path the lead moves on when a listed player reports a
// correct tap on its current prompt and correct hole. A pupil is awarded
// once, when the room game ends, with the points of its correct taps.

#include "app/backend/schema/structs/zi_data_struct.h"
#include "app/custom_code/games/arcade/game_timer.h"
#include "app/custom_code/games/data/game_data_provider.h"
#include "app/custom_code/games/frame/control_steps.h"
#include "app/custom_code/games/room/classroom_state.h"
#include "app/custom_code/games/room/round_events.h"
#include "app/custom_code/games/whack_bunny/whack_bunny_round.h"
#include "app/custom_code/games/whack_bunny/whack_mode.h"
#include "app/loomwork/util/random_source.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace quillon {

class DelayScheduler;

namespace Whack {
inline constexpr int kHoles = 9;
inline constexpr int kMostPrompts = 20;
inline constexpr int kGameSeconds = 60;
inline constexpr int kLives = 3;
inline constexpr int kRoomTapPoints = 10;
inline constexpr int kBroadcastDelayMs = 80;
inline constexpr int kCorrectFlashMs = 420;
inline constexpr int kWrongFlashMs = 400;
inline constexpr int kComboMs = 850;
inline constexpr int kScorePopMs = 900;
inline constexpr int kSaveDelayMs = 600;
inline constexpr int kFeedbackMs = 700;
inline constexpr int kToastMs = 1200;
inline constexpr int kMinimumUp = 3;
inline constexpr const char* kIdleImage = "assets/images/game_ui/whack/bunny_idle.png";
inline constexpr const char* kCorrectImage = "assets/images/game_ui/whack/bunny_correct.png";
inline constexpr const char* kWrongImage = "assets/images/game_ui/whack/bunny_wrong.png";
inline constexpr const char* kGardenImage = "assets/images/game_ui/whack/bg_garden.png";
inline constexpr const char* kDirtImage = "assets/images/game_ui/whack/hole_dirt.png";
// The six pictures a pop is drawn from.
const QStringList& bunnyVariants();
}  // namespace Whack

struct WhackHole {
    int index = 0;
    bool isActive = false;
    bool isCorrect = false;
    QString top;
    QString sub;
    bool tapped = false;
    QString image = QString::fromLatin1(Whack::kIdleImage);
    bool operator==(const WhackHole&) const = default;
};

struct WhackScorePop {
    QString text;
    int hole = 0;
    long long id = 0;
};

struct WhackPrompt {
    QString main, sub, top, topSub;
    bool operator==(const WhackPrompt&) const = default;
};

// What a difficulty changes.
struct WhackTuning {
    int stayMs = 5000;
    int popLimit = 3;
    bool penalties = false;  // wrong taps cost 5 points, misses a life
    static WhackTuning of(WhackDifficulty difficulty);
};

enum class WhackSound { correct, wrong, pop, hide };
enum class WhackPulse { light, medium };

// Where the rules run and who they play for.
struct WhackSetup {
    bool inRoom = false;       // a room client was given
    bool isLead = true;
    bool hasPlayer = false;    // the lead plays along
    bool hostedByRoom = false;
    bool roundPath = false;    // the round controller carries the room's traffic
    std::optional<QString> nickname;
    WhackMode mode = WhackMode::character;
    WhackDifficulty difficulty = WhackDifficulty::easy;
};

// The room's side of the game: what the rules send. The view implements it
// over the round controller or the room client; each does nothing outside a room.
class WhackRoomLink {
public:
    virtual ~WhackRoomLink() = default;
    // Round-controller path.
    virtual void emitEvent(const QString& event, const nlohmann::ordered_json& data) = 0;
    virtual void reportScore(qint64 delta) = 0;
    virtual void reportRoundComplete() = 0;
    // Relay path.
    virtual void broadcastBunnyRound(const nlohmann::ordered_json& round) = 0;
    virtual void submitBunnyTap(bool correct, const QString& nickname, qint64 roundIndex, qint64 points) = 0;
    virtual void submitLeadScoreDelta(qint64 delta) = 0;
    virtual void endGame() = 0;
    // The room's players by the room's last state (the relay's names).
    virtual bool isListedPlayer(const QString& nickname) const = 0;
};

class WhackBunnyRules {
public:
    WhackBunnyRules(const WhackSetup& setup, RandomSource& random, DelayScheduler* delays);
    ~WhackBunnyRules();
    WhackBunnyRules(const WhackBunnyRules&) = delete;
    WhackBunnyRules& operator=(const WhackBunnyRules&) = delete;

    // ---- hooks (each may be empty)
    std::function<void()> onChanged;
    std::function<void(WhackSound)> onSound;
    std::function<void(WhackPulse)> onHaptic;
    // The combo flash starts (the view restarts its animation).
    std::function<void()> onComboFlash;
    // 600 ms after a game of the solo player or the lead ended: award and, solo, the dialog.
    std::function<void()> onSave;
    // The room ended the game on a pupil's device: award the pupil's points once.
    std::function<void(const nlohmann::ordered_json& leaderboard)> onPupilGameEnded;
    // The lesson's characters with pinyin and its words, read at every start.
    std::function<std::pair<QList<ZiDataStruct>, QList<CiData>>()> lesson;
    // Wall-clock milliseconds (a round's reveal time); the system clock when empty.
    std::function<qint64()> wallClock;
    void setRoomLink(WhackRoomLink* link) { link_ = link; }

    // ---- roles
    const WhackSetup& setup() const { return setup_; }
    bool inRoom() const { return setup_.inRoom; }
    bool isPupil() const { return setup_.inRoom && !setup_.isLead; }
    bool isRoomLead() const { return setup_.inRoom && setup_.isLead; }
    bool watching() const { return setup_.inRoom && setup_.isLead && !setup_.hasPlayer; }
    bool leadPlays() const { return setup_.inRoom && setup_.isLead && setup_.hasPlayer; }

    // ---- the mode select
    void setMode(WhackMode mode);
    void setDifficulty(WhackDifficulty difficulty);
    void showModeSelect();

    // ---- the game
    void startGame();
    void endGame();
    // The pupil leaves mid-round: the game stops as at its end, and nothing is saved.
    void quitGame();
    void tapHole(int index);
    void tapHoleStudent(int index);

    // ---- the room
    // After the first frame: the relay lead starts, a relay pupil catches up.
    void afterFirstFrame(const std::optional<ClassroomState>& state);
    // Relay path: one frame of the room client's event stream.
    void onRoomFrame(const nlohmann::ordered_json& frame);
    // Relay path (and the leaderboard on both paths): one classroom state.
    void onClassroomState(const ClassroomState& state);
    // Round-controller path.
    void onGameEvent(const GameEvent& event);
    void onRoundStart();
    void onRoundStop();
    // The lead's round for the round controller: {"mode", "difficulty"}.
    nlohmann::ordered_json roundPayload() const;
    // A pupil applies a round the lead sent; false when it is not applied.
    bool applyBunnyRound(const nlohmann::ordered_json& payload);
    // The lead's broadcast now (the debounce timer's body).
    void broadcastBunnyRound();

    // ---- state
    WhackMode mode() const { return mode_; }
    WhackDifficulty difficulty() const { return difficulty_; }
    const WhackTuning& tuning() const { return tuning_; }
    bool modeSelectShown() const { return showModeSelect_; }
    bool running() const { return running_; }
    bool finalizing() const { return finalizing_; }
    int score() const { return score_; }
    int combo() const { return combo_; }
    // The score and combo the top bar shows: a pupil's are the room's count
    // (its leaderboard entry, its own reported points until the room lists
    // it) and its correct taps in a row; everybody else's are the game's own.
    int shownScore() const;
    int shownCombo() const;
    int bestCombo() const { return bestCombo_; }
    int hits() const { return hits_; }
    int missed() const { return missed_; }
    int lives() const { return lives_; }
    int secondsLeft() const { return secondsLeft_; }
    int promptCount() const { return promptCount_; }
    bool tapLocked() const { return tapLock_; }
    std::optional<int> currentCorrectHole() const { return currentCorrectHole_; }
    const std::optional<WhackPrompt>& pendingPrompt() const { return pendingPrompt_; }
    const std::array<WhackHole, Whack::kHoles>& holes() const { return holes_; }
    const std::array<WhackHole, Whack::kHoles>& studentHoles() const { return studentHoles_; }
    const QString& promptMain() const { return promptMain_; }
    const QString& promptSub() const { return promptSub_; }
    const QList<ZiDataStruct>& chars() const { return chars_; }
    const QList<CiData>& words() const { return words_; }
    const QString& comboText() const { return comboText_; }
    bool comboVisible() const { return comboVisible_; }
    const QList<WhackScorePop>& scorePops() const { return scorePops_; }
    bool flashCorrect(int hole) const { return flashCorrect_.contains(hole); }
    bool flashWrong(int hole) const { return flashWrong_.contains(hole); }
    int upCount() const;
    // Room state.
    qint64 studentRoundIndex() const { return studentRoundIndex_; }
    int studentStreak() const { return studentStreak_; }
    int studentPoints() const { return studentPoints_; }
    bool feedbackVisible() const { return feedbackVisible_; }
    bool feedbackCorrect() const { return feedbackCorrect_; }
    const QString& feedbackText() const { return feedbackText_; }
    bool otherScoredVisible() const { return otherScoredVisible_; }
    const QString& otherScoredText() const { return otherScoredText_; }
    const QList<WhackLeaderEntry>& leaderboard() const { return leaderboard_; }
    bool broadcastPending() const { return broadcast_.isActive(); }
    bool pupilAwarded() const { return pupilAwarded_; }

    // Stars and bonus XP of a score.
    static int starsOf(int score);
    static int bonusOf(int score);
    // The texts the pupil's feedback is drawn from.
    static QStringList feedbackTexts(bool correct, int streak);
    static QList<ZiDataStruct> fallbackCharacters();

    // The pieces of the game's rules, public for tests.
    WhackPrompt generatePrompt();
    std::pair<QString, QString> pickDecoy();
    // Tests set the state they probe (a hole up with a label, the lesson).
    void setLessonForTest(QList<ZiDataStruct> chars, QList<CiData> words);
    WhackHole& holeForTest(int index) { return holes_[size_t(index)]; }
    void setPromptMainForTest(const QString& text) { promptMain_ = text; }
    void setLeaderboardForTest(QList<WhackLeaderEntry> board) { leaderboard_ = std::move(board); }
    void setScoreForTest(int score) { score_ = score; }

private:
    void stopGame(bool save);
    void changed();
    void sound(WhackSound s);
    void pulse(WhackPulse p);
    QString randomVariant();
    QString py(const QString& pinyin) const;
    void startTimer();
    void scheduleNextCorrect();
    void reveal();
    void onCorrectTimeout(int hole);
    void scheduleHolePop(int hole);
    void popDecoy(int hole);
    void fillToMinimum(int hole);
    void clearCurrentPrompt();
    void onMissedBunny();
    void showComboFlash(int combo);
    void addScorePop(const QString& text, int hole);
    void cancelHoleTimers();
    void debouncedBroadcast();
    void reportLeadTap(int hole, bool correct);
    void beginNextPupilGame();
    void showStudentTapFeedback(bool correct);
    void showOtherPlayerScored(const QString& nickname);
    void updateLeaderboardFromFrame(const nlohmann::ordered_json& frame);
    void onGameEnded(const nlohmann::ordered_json& frame);
    void otherPlayerTook(int hole);
    qint64 nowWall() const;
    QSet<QString> takenTops() const;

    WhackSetup setup_;
    RandomSource& random_;
    DelayScheduler* delays_;
    WhackRoomLink* link_ = nullptr;
    // Owns the timers and steps: they die with the rules.
    QObject anchor_;
    ControlSteps steps_;
    GameTimer clock_;
    GameTimer nextPrompt_;
    GameTimer broadcast_;
    std::array<std::unique_ptr<GameTimer>, Whack::kHoles> holeTimers_;

    WhackMode mode_ = WhackMode::character;
    WhackDifficulty difficulty_ = WhackDifficulty::easy;
    WhackTuning tuning_;
    bool showModeSelect_ = true;
    bool running_ = false;
    int score_ = 0, combo_ = 0, bestCombo_ = 0, hits_ = 0, missed_ = 0;
    int lives_ = Whack::kLives;
    int secondsLeft_ = Whack::kGameSeconds;
    int promptCount_ = 0;
    std::optional<int> currentCorrectHole_;
    bool tapLock_ = false;
    std::array<WhackHole, Whack::kHoles> holes_;
    QString promptMain_, promptSub_;
    std::optional<WhackPrompt> pendingPrompt_;
    QList<ZiDataStruct> chars_;
    QList<CiData> words_;
    QString comboText_;
    bool comboVisible_ = false;
    QList<WhackScorePop> scorePops_;
    long long nextPopId_ = 1;
    QSet<int> flashCorrect_, flashWrong_;

    std::array<WhackHole, Whack::kHoles> studentHoles_;
    qint64 studentRoundIndex_ = 0;
    int studentStreak_ = 0;
    int studentPoints_ = 0;
    bool feedbackVisible_ = false, feedbackCorrect_ = false;
    QString feedbackText_;
    ControlSteps::Id feedbackStep_ = 0;
    bool otherScoredVisible_ = false;
    QString otherScoredText_;
    ControlSteps::Id toastStep_ = 0;
    QList<WhackLeaderEntry> leaderboard_;
    bool finalizing_ = false;
    bool pupilAwarded_ = false;
    int gameGeneration_ = 0;
};

}  // namespace quillon
