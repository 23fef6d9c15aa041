#pragma once
// BirdGameRules: the bird nest game without a widget, solo and in a room.
// Its view (BirdGameControl) paints the state, forwards drops, pause and
// restart, and hears back through the hooks below.
//
// Solo: a game asks every character of the lesson once (fresh characters
// first across games, shuffled), each on an egg beside three nests whose
// labels are its syllable and two others. A wrong drop counts a mistake and
// keeps the character; a right one scores and moves on 1.2 s later. When no
// character is left the game ends: the view awards it under "bird" and
// shows the dialog. A game that has ended judges no drops.
//
// Room: the lead deals the whole shuffled list with each character's nests;
// every device plays it, tells the others of each right drop, and follows
// another player who answered its character first. The end reports the
// player's whole score once and a cleared round. Every delay runs on the
// given scheduler and every draw comes from the given source, so a test with
// a manual game time and a seeded source fixes a whole game.
//
// The pinyin builder (pinyinSelection) shares this state: 15 questions in
// which the pupil builds each character's pinyin from an initial, a final
// and a tone, with hints that get fewer as its three levels rise.

#include "app/backend/schema/structs/zi_data_struct.h"
#include "app/custom_code/games/arcade/game_timer.h"
#include "app/custom_code/games/bird_nest/bird_round.h"
#include "app/custom_code/games/bird_nest/game_mode.h"
#include "app/custom_code/games/frame/control_steps.h"
#include "app/custom_code/games/frame/frame_animation.h"
#include "app/custom_code/games/frame/timed_text.h"
#include "app/custom_code/games/room/round_events.h"
#include "app/loomwork/util/random_source.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace quillon {

class DelayScheduler;
class FrameClock;

namespace BirdNest {
inline constexpr int kWrongFeedbackMs = 1000;
inline constexpr int kCorrectSoundMs = 500;
inline constexpr int kNextAfterRightMs = 1200;
inline constexpr int kPinyinDelayMs = 300;
inline constexpr int kPeerBannerMs = 1500;
inline constexpr int kFollowPeerMs = 1200;
inline constexpr int kClockMs = 1000;
inline constexpr int kMostNicknameChars = 16;
inline constexpr const char* kEggImage = "assets/images/egg.png";
inline constexpr const char* kNestImage = "assets/images/emptybirdnest.png";
}  // namespace BirdNest

// What the rules send to the room; the view implements it over the round controller.
class BirdRoomLink {
public:
    virtual ~BirdRoomLink() = default;
    virtual void broadcastProgress(const QString& action, const nlohmann::ordered_json& payload) = 0;
    virtual void reportScore(qint64 score) = 0;
    virtual void reportRoundComplete(bool cleared) = 0;
};

class BirdGameRules {
public:
    // `inRoom`: a round controller was given. The clock and scheduler may be
    // null (then nothing is timed); the source must outlive the rules.
    BirdGameRules(std::optional<GameMode> mode, bool inRoom, std::optional<QString> nickname, RandomSource& random,
                  DelayScheduler* delays, FrameClock* frames);
    ~BirdGameRules();
    BirdGameRules(const BirdGameRules&) = delete;
    BirdGameRules& operator=(const BirdGameRules&) = delete;

    // ---- hooks (each may be empty)
    std::function<void()> onChanged;
    // "drop", "wrong", "correct", "win".
    std::function<void(const QString& name)> onSound;
    // A tone-numbered syllable to say.
    std::function<void(const QString& syllable)> onPinyin;
    // Start (true) or stop the music.
    std::function<void(bool on)> onMusic;
    // Whether the game's music switch lets music start.
    std::function<bool()> musicAllowed;
    std::function<void()> onWrongAnswer;
    std::function<void()> onCorrectAnswer;
    // The pinyin builder's floating score starts from its beginning.
    std::function<void()> onFloatScore;
    std::function<void()> onBounce;
    std::function<void()> onShake;
    // A solo game ended: the view awards it and shows the dialog.
    std::function<void()> onSoloComplete;
    // The lesson's characters with pinyin, read at every start.
    std::function<QList<ZiDataStruct>()> lesson;
    // Whether the view is still on screen: delayed steps and clock ticks do nothing once it is not.
    std::function<bool()> onScreen;
    void setRoomLink(BirdRoomLink* link) { link_ = link; }

    // ---- the game
    void _initializeGame();
    QList<ZiDataStruct> _getAvailableCharacters();
    void _loadNextCharacter();
    void _generatePinyinOptions();
    void _onDragToNest(int nestIndex);
    void _onGameComplete();
    int starCount() const;
    QString _calculateStars() const;
    void togglePause();

    // ---- the pinyin builder (pinyin_builder_rules.cpp)
    void _onInitialSelected(const QString& initial);
    void _onFinalSelected(const QString& final);
    void _onToneSelected(const QString& tone);
    void _autoCheckIfComplete();
    void _onPinyinSubmit();
    void _autoFillCorrectAnswer();
    void _loadPinyinSelectionQuestion();
    void _advancePinyinFromPeer(const QString& fromZi, const QString& nextPinyin, int nextRound, const QString& nextZi);
    const std::optional<QString>& selectedInitial() const { return _selectedInitial; }
    const std::optional<QString>& selectedFinal() const { return _selectedFinal; }
    const std::optional<QString>& selectedTone() const { return _selectedTone; }
    const std::optional<QString>& targetPinyin() const { return _targetPinyin; }
    int attempts() const { return _attempts; }
    bool showAnswer() const { return _showAnswer; }
    int questionIndex() const { return _psQuestionIndex; }
    int level() const { return _psLevel; }
    bool levelUpShown() const { return _psShowLevelUp; }
    int streak() const { return _psStreak; }
    const QString& floatText() const { return _psFloatText; }
    // Submit is enabled: an initial or a final is chosen.
    bool canSubmit() const { return _selectedInitial.has_value() || _selectedFinal.has_value(); }
    bool submitPending() const { return steps_.isPending(autoSubmit_); }

    // ---- the room
    // The lead's round `index` (what the round controller pushes).
    nlohmann::ordered_json buildRound(qint64 index);
    void _onRoundStartFromEngine(const RoundStartEvent& event);
    void _onProgressFromOther(const ProgressEvent& event);
    void _advanceFromPeer(const QString& fromZi, const QString& nextPinyin, const QString& nextZi);
    void _onRoundStopFromEngine();

    // ---- state
    GameMode mode() const { return _mode; }
    bool isMultiplayer() const { return inRoom_; }
    bool isWaiting() const { return inRoom_ && !_currentZi && !_gameCompleted; }
    const QList<ZiDataStruct>& allCharacters() const { return _allCharacters; }
    const QList<ZiDataStruct>& queue() const { return _characters; }
    const std::optional<ZiDataStruct>& currentZi() const { return _currentZi; }
    const QStringList& nestOptions() const { return _nestOptions; }
    int correctNestIndex() const { return _correctNestIndex; }
    int score() const { return _score; }
    int totalCharacters() const { return _totalCharacters; }
    int mistakes() const { return _mistakes; }
    bool gameCompleted() const { return _gameCompleted; }
    bool showFeedback() const { return _showFeedback; }
    bool lastAnswerCorrect() const { return _lastAnswerCorrect; }
    bool isPaused() const { return _isPaused; }
    const QString& timeText() const { return _timeText; }
    const std::optional<QString>& peerBanner() const { return _peerBanner.text(); }
    bool clockRunning() const { return _clockTimer.isActive(); }
    long long elapsedMs() const { return _stopwatch.elapsedMs(); }
    // Another player answered the character on the egg: it scores no more here.
    bool takenByPeer() const { return takenByPeer_; }
    // The egg may be picked up.
    bool canDrag() const { return _currentZi && !_showFeedback && !_isPaused && !_gameCompleted && !takenByPeer_; }

    // The characters asked in this run of the program, shared by every bird game.
    static QSet<QString>& usedCharacters();
    // 中 zhong1, 国 guo2, 学 xue2, 习 xi2, 好 hao3, 大 da4, 小 xiao3, 人 ren2.
    static QList<ZiDataStruct> fallbackCharacters();
    // The 23 common syllables the wrong nests are also drawn from.
    static const QStringList& fallbackSyllables();
    // Stars of a finished game by mode, right answers, mistakes and characters.
    static int starsFor(GameMode mode, int score, int mistakes, int total);

private:
    void changed();
    void sound(const char* name);
    void startBgm();
    void stopBgm();
    void startClock();
    bool mounted() const { return !onScreen || onScreen(); }
    void tick();
    void resetPinyinBuilder();
    // After a right answer: its sound 500 ms later and, 1.2 s later, `next` (unless the game moved on).
    void afterRightAnswer(int question, std::function<void()> next);
    // Drops the queue's characters before the one another player goes on to (puts it first when missing).
    void moveQueueTo(const QString& nextZi, const QString& nextPinyin);
    void preparePinyinQuestion();
    void _doLoadPinyinQuestion();

    std::optional<QString> nickname_;
    bool inRoom_;
    RandomSource& _random;
    BirdRoomLink* link_ = nullptr;
    QObject anchor_;
    ControlSteps steps_;
    GameTimer _clockTimer;
    FrameStopwatch _stopwatch;

    GameMode _mode = GameMode::birdNest;
    QList<ZiDataStruct> _allCharacters;
    QList<ZiDataStruct> _characters;
    std::optional<ZiDataStruct> _currentZi;
    QStringList _nestOptions;
    int _correctNestIndex = -1;
    QList<QStringList> _roundNestOptions;
    QList<int> _roundCorrectIndices;
    int _score = 0;
    int _totalCharacters = 0;
    int _mistakes = 0;
    bool _gameCompleted = false;
    bool _showFeedback = false;
    bool _lastAnswerCorrect = false;
    bool _isPaused = false;
    bool _bgmPlaying = false;
    QString _timeText = QStringLiteral("00:00");
    TimedText _peerBanner{steps_, [this] { changed(); }};
    bool takenByPeer_ = false;
    // The pinyin builder's state.
    std::optional<QString> _selectedInitial, _selectedFinal, _selectedTone, _targetPinyin;
    int _attempts = 0;
    bool _showAnswer = false;
    int _psQuestionIndex = 0;
    int _psLevel = 1;
    bool _psShowLevelUp = false;
    int _psStreak = 0;
    QString _psFloatText;
    ControlSteps::Id autoSubmit_ = 0;
    bool scoreReported_ = false;
    // Counts the characters put on the egg, so a step made for one does nothing to the next.
    int question_ = 0;
};

}  // namespace quillon
