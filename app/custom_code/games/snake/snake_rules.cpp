/*
 * Runs the snake game's rules: scoring, lives, levels, learning targets, food and the course of a
 * solo or room round. The engine moves the snake and calls back on a bite, a collision or a tick;
 * the rules update their state, place new food, hand it to the engine and tell the view. Lesson
 * lists and their indexes choose the target, and placeFood() builds the board from it, so targets
 * must be loaded before food is placed. In a room, rounds arrive either through a round controller
 * or as relay frames, and both ways meet in applyMpRound(). phase_ decides which callbacks still
 * count, and gameGeneration_ makes delayed steps from an earlier game do nothing.
 */
#include "app/custom_code/games/snake/snake_rules.h"

#include "app/custom_code/games/arcade/input_mapping.h"
#include "app/custom_code/games/frame/frame_clock.h"
#include "app/custom_code/games/frame/game_draws.h"
#include "app/custom_code/games/frame/room_round_hookup.h"
#include "app/custom_code/games/room/room_game_session.h"
#include "app/custom_code/games/room/round_controller.h"
#include "app/loomwork/custom_functions/text_helpers/pinyin_tone.h"

#include <QSet>

#include <algorithm>
#include <chrono>

namespace quillon {

using Json = nlohmann::ordered_json;

// The first owned theme wins, so ocean hides forest when both are owned. With neither, or with no
// owns function, the palette keeps its default colours.
SnakePalette SnakePalette::forItems(const std::function<bool(const QString&)>& owns) {
    SnakePalette p;
    if (owns && owns(QStringLiteral("theme_ocean"))) {
        p.bg1 = QColor(0xFF0A2342);
        p.header = QColor(0xFF0D3B66);
        p.gridLight = QColor(0xFF144272);
        p.gridDark = QColor(0xFF0A2647);
        p.gridLine = QColor(0xFF205295);
    } else if (owns && owns(QStringLiteral("theme_forest"))) {
        p.bg1 = QColor(0xFF1B2D1B);
        p.header = QColor(0xFF2D4A2D);
        p.gridLight = QColor(0xFF2B4F2B);
        p.gridDark = QColor(0xFF1E3A1E);
        p.gridLine = QColor(0xFF3D6B3D);
    }
    return p;
}

namespace {

// The cast goes through the number, so Direction and SnakeDir must list their directions in the
// same order.
SnakeDir dirOf(Direction d) { return SnakeDir(int(d)); }

}  // namespace

SnakeRules::SnakeRules(const SnakeSetup& setup, const SnakeServices& game)
    : setup_(setup),
      services_(game),
      random_(game.random ? *game.random : static_cast<RandomSource&>(ownRandom_)),
      steps_(game.delays, &anchor_),
      roomTimer_(game.delays, &anchor_),
      loop_(game.frames, StepLoop::Mode::elapsed, StepLoop::kMaxStepSeconds) {
    // The lesson functions keep the bare state pointer, so the app state must outlive these rules.
    // Without a state they stay empty, which the loaders below test for.
    if (LWAppState* state = game.appState) {
        lesson.characters = [state](bool requirePinyin) {
            return GameDataProvider::getCurrentCharacters(*state, requirePinyin);
        };
        lesson.words = [state] { return GameDataProvider::getCurrentCi(*state); };
        lesson.pairs = [state] { return GameDataProvider::getLessonWordPairs(*state); };
        lesson.grade = [state] { return GameDataProvider::getStudentGrade(*state); };
    }
    // A solo game needs none of the room connections set up below.
    if (!inRoom()) return;
    if (setup_.mode) mode_ = snakeModeOf(setup_.mode);
    if (setup_.difficulty) easy_ = *setup_.difficulty == QLatin1String("easy");
    phase_ = SnakePhase::mpWaiting;
    // Connections are collected so that the destructor can cut them before it takes the rest
    // apart.
    connections_.append(QObject::connect(setup_.session, &RoomGameSession::states, &anchor_,
                                         [this](const ClassroomState& s) { onClassroomState(s); }));
    if (RoundController* rounds = setup_.roundController) {
        RoomRoundHookup::Handlers h;
        h.generateRound = [this](qint64 index) { return generateRound(index); };
        h.roundStart = [this](const RoundStartEvent& e) { onRoundStart(e); };
        h.roundStop = [this] { onRoundStop(); };
        h.othersProgress = [this](const ProgressEvent& e) { onProgress(e); };
        hookup_ = std::make_unique<RoomRoundHookup>(&anchor_, rounds, setup_.nickname, std::move(h));
        if (rounds->isLead()) {
            // Every player reports its own end; the round's time and a grace end it for those who never do.
            const auto limit = std::chrono::seconds(qint64(SnakeRoom::kDefaultSeconds) + Snake::kRoundEndGraceSecs);
            // The limit is built on the default 60 seconds because currentRound() puts that same
            // time into the rounds a lead generates.
            hookup_->setRoundEndRule(RoundEndRule::allReported(false, limit));
        }
        connections_.append(QObject::connect(rounds, &RoundController::gameEvents, &anchor_,
                                             [this](const GameEvent& e) { onGameEvent(e); }));
    } else {
        // Without a controller there is no hookup_, and onRelayFrame() takes over round starts,
        // positions and the end of the game.
        connections_.append(QObject::connect(setup_.session, &RoomGameSession::events, &anchor_,
                                             [this](const Json& f) { onRelayFrame(f); }));
    }
    // The session may have received its state before the connection above existed, so the last one
    // is applied by hand to fill the leaderboard.
    if (setup_.session->lastState()) onClassroomState(*setup_.session->lastState());
}

// Signals are cut first so that none arrives during teardown. The loop must stop while game_ still
// exists, because its step function holds a bare pointer to the engine.
SnakeRules::~SnakeRules() {
    for (const auto& c : connections_) QObject::disconnect(c);
    hookup_.reset();
    loop_.stop();
    roomTimer_.cancel();
    if (game_) game_->stop();
    stopMusic();
}

void SnakeRules::detachView() {
    view_ = nullptr;
    detached_ = true;
}

void SnakeRules::changed() {
    if (view_) view_->rulesChanged();
}
void SnakeRules::sound(SnakeSound s) {
    if (shown() && view_) view_->playSound(s);
}
void SnakeRules::haptic(SnakePulse pulse) {
    if (view_) view_->feel(pulse);
}
// Without a view nothing counts as owned, so the game then starts with no extra life and with the
// default palette.
bool SnakeRules::owns(const char* item) const { return view_ && view_->ownsItem(QString::fromLatin1(item)); }
void SnakeRules::focus() {
    if (view_) view_->takeFocus();
}
void SnakeRules::award(bool dialog) {
    if (view_) view_->award(dialog);
}

// The crown goes before the hat when a player owns both.
std::optional<QString> SnakeRules::accessory() const {
    if (owns("snake_crown")) return QString::fromUtf8("👑");
    if (owns("snake_hat")) return QString::fromUtf8("🎩");
    return std::nullopt;
}

// The size is kept even when no engine exists yet, since makeEngine() hands it to the next one. An
// empty or invalid size leaves the last good one in place.
void SnakeRules::setBoardSize(QSizeF size) {
    if (!size.isValid() || size.isEmpty()) return;
    boardSize_ = size;
    if (game_ && game_->size() != size) game_->resize(size);
}

// Gives the time per step, shrinking by 15 ms a level up to level 5 and by 25 ms after it. On
// easy, level 1 gives 1100, level 5 gives 1100 - 60 = 1040 and level 6 gives 1100 - 85 = 1015. The
// 60 in the second branch joins the two slopes. The floor of 350 is reached on easy at level 33.
int SnakeRules::stepIntervalMs(int level, bool easy) {
    const int base = easy ? 1100 : 1000;
    const int cut = level <= 5 ? 15 * (level - 1) : 25 * (level - 5) + 60;
    return std::max(350, base - cut);
}

int SnakeRules::startLives(bool easy, bool extraLife) { return (easy ? 6 : 5) + (extraLife ? 1 : 0); }

int SnakeRules::starsOf(int score) { return score >= 80 ? 3 : score >= 30 ? 2 : 1; }

void SnakeRules::showFlash(const QString& text, QRgb colour) {
    flashText_ = text;
    flashColor_ = QColor::fromRgba(colour);
    // Each flash clears whatever flash shows when its time is up.
    steps_.after(Snake::kFlashMs, [this] {
        if (!shown()) return;
        flashText_.reset();
        changed();
    });
}

QString SnakeRules::correctEmoji() {
    static const QStringList e = QString::fromUtf8("✓ 👍 🎉 ⭐ 💯 ✨ 🌟").split(u' ');
    return *pickFrom(random_, e);
}
QString SnakeRules::comboEmoji() {
    static const QStringList e = QString::fromUtf8("🔥 💪 🚀 ⚡ 🎯 💥").split(u' ');
    return *pickFrom(random_, e);
}

// ---------------------------------------------------------------- music

void SnakeRules::startMusic() {
    // The flag lets callers start or stop music without knowing its state; the view hears of real
    // changes only.
    if (bgmOn_) return;
    bgmOn_ = true;
    if (view_) view_->playMusic(true);
}

void SnakeRules::stopMusic() {
    if (!bgmOn_) return;
    bgmOn_ = false;
    if (view_) view_->playMusic(false);
}

// ---------------------------------------------------------------- a game

void SnakeRules::resetGameValues() {
    score_ = 0;
    // Lives depend on easy_, so a caller that changes the difficulty must do so before this reset.
    lives_ = startLives(easy_, owns("extra_life"));
    palette_ = SnakePalette::forItems([this](const QString& id) { return owns(id.toLatin1().constData()); });
    level_ = 1;
    combo_ = bestCombo_ = correctCount_ = 0;
    nextLifeAt_ = Snake::kLifeEvery;
    ciIndex_ = ciCharIndex_ = pinyinIndex_ = pairIndex_ = 0;
    flashText_.reset();
    paused_ = false;
    // The start cells must be in place before food is, because placeFood() keeps off the cells in
    // snake_.
    snake_ = startCells();
    dir_ = SnakeDir::right;
    foods_.clear();
    // Delayed steps compare the generation they captured with this one, so a step belonging to the
    // earlier game finds a mismatch and returns.
    ++gameGeneration_;
    steps_.cancelAll();
}

void SnakeRules::makeEngine(bool player) {
    // The old engine and the loop stop before game_ is replaced, since the loop's function still
    // points at the old engine.
    if (game_) game_->stop();
    loop_.stop();
    SnakeTheme theme;
    theme.gridLight = palette_.gridLight;
    theme.gridDark = palette_.gridDark;
    theme.gridLine = palette_.gridLine;
    FrameClock* clock = services_.frames;
    auto now = [clock]() -> long long { return clock ? clock->nowMs() : 0; };
    // A player's engine reports bites, collisions and ticks. A watcher's gets no callbacks, so it
    // cannot change score or lives or send positions.
    if (player) {
        game_ = std::make_unique<SnakeEngine>(
            accessory(), [this](bool ok, SnakeCell c) { onFlameEat(ok, c); }, [this] { onFlameCollision(); }, theme,
            [this] { onFlameTick(); }, &random_, now);
    } else {
        game_ = std::make_unique<SnakeEngine>(std::nullopt, nullptr, nullptr, theme, nullptr, &random_, now);
    }
    game_->resize(boardSize_);
    game_->loadOnce();
    SnakeEngine* engine = game_.get();
    // The loop captures a bare pointer, so any code that replaces or drops game_ has to stop loop_
    // first.
    loop_.start([engine](double dt) { engine->stepFrame(dt); });
}

void SnakeRules::startGame(SnakeGameMode mode) {
    mode_ = mode;
    resetGameValues();
    rewardXp_.reset();
    // loadMode() sets the target and placeFood() reads it, so the order matters. Both need the
    // fresh indexes from resetGameValues().
    loadMode();
    placeFood();
    if (inRoom()) {
        // A room lead's start (the relay set-up, "Next"): the next round, sent to everyone and played timed.
        if (!isRoomLead()) return;
        // The engine is not started here for a room; that happens once the round comes back
        // through applyMpRound().
        ++roundIndex_;
        sendRound();
        return;
    }
    phase_ = SnakePhase::playing;
    makeEngine(true);
    // The interval is turned into steps per second: 1100 ms on easy at level 1 gives about 0.91.
    game_->startGame(snake_, SnakeDir::right, 1000.0 / stepIntervalMs(level_, easy_));
    game_->setFoods(flameFoods());
    startMusic();
    changed();
    focus();
}

void SnakeRules::showModeSelect() {
    if (game_) game_->stop();
    // The loop stops before the engine is dropped, or its next step would use a dead pointer.
    loop_.stop();
    game_.reset();
    stopMusic();
    phase_ = SnakePhase::modeSelect;
    paused_ = false;
    changed();
}

void SnakeRules::quitToModeSelect() {
    if (phase_ != SnakePhase::playing) return;
    showModeSelect();
}

// paused_ is the player's own pause. It is kept apart from the engine's short hold after a right
// bite, so that the end of the hold does not undo it.
void SnakeRules::togglePause() {
    paused_ = !paused_;
    if (game_) game_->setPaused(paused_);
    if (paused_)
        stopMusic();
    else
        startMusic();
    changed();
}

void SnakeRules::changeDir(SnakeDir dir) {
    if (game_) game_->changeDirection(dir);
}

// Key releases and keys without a direction are reported as ignored, which leaves them to whoever
// handles keys next.
KeyResult SnakeRules::onKey(const ArcadeKey& key) {
    if (key.phase == KeyPhase::up) return KeyResult::ignored;
    const std::optional<Direction> d = directionOfKey(key.key);
    if (!d) return KeyResult::ignored;
    changeDir(dirOf(*d));
    return KeyResult::handled;
}

void SnakeRules::onPan(QPointF delta) {
    const long long now = services_.frames ? services_.frames->nowMs() : 0;
    // The first drag is never held back; later ones count every 120 ms.
    if (const std::optional<Direction> d = panGate_.take(delta, now)) changeDir(dirOf(*d));
}

// ---------------------------------------------------------------- eating

void SnakeRules::onFlameEat(bool isCorrect, SnakeCell cell) {
    // A bite can count only during play; one reported during a level-up pause or after the end
    // changes nothing.
    if (!shown() || phase_ != SnakePhase::playing) return;
    // Between bites snake_ can be out of date. It is refreshed here so that placeFood() avoids the
    // cells the snake covers now.
    if (game_) snake_ = game_->body();
    if (isCorrect) {
        ++combo_;
        bestCombo_ = std::max(bestCombo_, combo_);
        ++correctCount_;
        // combo_ already includes this bite, so the third right answer in a row counts double and
        // the fifth triple. On hard, the fifth is worth 3 * 10 * 2 = 60 points, on easy 30.
        const int m = combo_ >= 5 ? 3 : combo_ >= 3 ? 2 : 1;
        score_ += m * 10 * (easy_ ? 1 : 2);
        if (m == 1)
            showFlash(correctEmoji(), Snake::kGreen);
        else
            showFlash(QString::number(m) + QStringLiteral("x ") + comboEmoji(), Snake::kGreen);
        sound(SnakeSound::eat);
        haptic(SnakePulse::light);
        if (game_) {
            game_->spawnEatParticles(cell, true);
            if (combo_ >= 3) game_->spawnComboParticles(combo_);
        }
        // Progress comes before the bonus life so that points for a finished word count towards
        // it. It can also switch the phase to levelUp, which is why the phase is tested again
        // below.
        onCorrectEat();
        checkBonusLife();
        if (phase_ == SnakePhase::playing && game_) {
            // The engine is held briefly after a right bite. The delayed step releases it only if
            // the same game is still being played and the player has not paused meanwhile.
            game_->setPaused(true);
            const int generation = gameGeneration_;
            steps_.after(Snake::kEatHoldMs, [this, generation] {
                if (!shown() || generation != gameGeneration_ || phase_ != SnakePhase::playing || paused_) return;
                if (game_) game_->setPaused(false);
            });
        }
    } else {
        combo_ = 0;
        showFlash(QString::fromUtf8("✗"), Snake::kRed);
        sound(SnakeSound::wrong);
        haptic(SnakePulse::heavy);
        if (game_) game_->spawnEatParticles(cell, false);
        loseLife();
    }
    // A wrong bite may have taken the last life; the phase is then gameOver and no new food is
    // laid. During a level-up food is still laid, but broadcastBoardSync() sends nothing because
    // it requires the playing phase.
    if (phase_ == SnakePhase::playing || phase_ == SnakePhase::levelUp) {
        placeFood();
        broadcastBoardSync();
    }
    changed();
}

void SnakeRules::onCorrectEat() {
    // Each mode moves its index on and refreshes the target, which the caller's placeFood() then
    // turns into food.
    switch (mode_) {
    case SnakeGameMode::wordPairing:
        ++pairIndex_;
        updatePairingTarget();
        break;
    case SnakeGameMode::pinyinMatch:
        ++pinyinIndex_;
        updatePinyinTarget();
        break;
    case SnakeGameMode::buildCi: {
        ++ciCharIndex_;
        // While characters remain, only the gap in the word moves. Past the last one the word is
        // complete: the bonus is added and the next word begins at its first character.
        const bool inside = ciIndex_ < ciWords_.size() && ciCharIndex_ < ciWords_[ciIndex_].chars.size();
        if (inside) {
            updateBuildCiLabel();
        } else {
            score_ += Snake::kWordBonus;
            ++ciIndex_;
            updateBuildCiTarget();
        }
        break;
    }
    }
    // Room rounds have no levels, so each player keeps the level 1 speed set by beginMpPlaying().
    if (inRoom()) return;
    const int d = level_ > 5 ? 50 : 30;
    // A level is gained when the score is an exact multiple of 30, or of 50 above level 5. At 40
    // points, for instance, a bite worth 20 makes 60 and raises the level. The score here already
    // includes any word bonus.
    if (score_ > 0 && score_ % d == 0) {
        ++level_;
        if (game_) game_->stop();
        phase_ = SnakePhase::levelUp;
        sound(SnakeSound::win);
        haptic(SnakePulse::medium);
        changed();
        // The generation is captured so that a new game begun during the level-up pause is not
        // restarted by this step.
        const int generation = gameGeneration_;
        steps_.after(Snake::kLevelUpMs, [this, generation] {
            if (!shown() || generation != gameGeneration_ || phase_ != SnakePhase::levelUp) return;
            levelUpRestart();
        });
    }
}

void SnakeRules::levelUpRestart() {
    // The snake returns to its start cells before food is placed, so the new food avoids those
    // cells and not the old body. Score, lives and combo carry over.
    snake_ = startCells();
    dir_ = SnakeDir::right;
    foods_.clear();
    placeFood();
    phase_ = SnakePhase::playing;
    if (game_) {
        game_->startGame(snake_, SnakeDir::right, 1000.0 / stepIntervalMs(level_, easy_));
        game_->setFoods(flameFoods());
        // A pause chosen during the level-up message still holds when play goes on.
        game_->setPaused(paused_);
    }
    changed();
    focus();
}

// Gives at most one life per call and then moves the mark on by one step. If the score has passed
// two marks at once, the second life comes with the next right bite.
void SnakeRules::checkBonusLife() {
    if (score_ < nextLifeAt_) return;
    ++lives_;
    nextLifeAt_ += Snake::kLifeEvery;
    showFlash(QString::fromUtf8("❤️+1"), Snake::kPink);
    sound(SnakeSound::win);
    haptic(SnakePulse::medium);
}

// A collision costs a life and the combo, as a wrong bite does, but lays no food itself because
// loseLife() does so when lives remain.
void SnakeRules::onFlameCollision() {
    if (!shown() || phase_ != SnakePhase::playing) return;
    combo_ = 0;
    showFlash(QString::fromUtf8("💥"), Snake::kRed);
    sound(SnakeSound::wrong);
    haptic(SnakePulse::heavy);
    loseLife();
    changed();
}

void SnakeRules::loseLife() {
    --lives_;
    // With lives left the snake restarts on a fresh board while score, level and target stay. The
    // new food is shared as well, so the other players' boards follow it.
    if (lives_ > 0) {
        snake_ = startCells();
        dir_ = SnakeDir::right;
        foods_.clear();
        placeFood();
        broadcastBoardSync();
        if (game_) game_->resetSnake(snake_);
        changed();
        return;
    }
    if (game_) game_->stop();
    phase_ = SnakePhase::gameOver;
    stopMusic();
    sound(SnakeSound::win);
    haptic(SnakePulse::medium);
    if (inRoom()) {
        // This player's round is over; the others race on.
        endedByLives_ = true;
        // A relay lead keeps its clock running after its own end, because onRoomClockTick() must
        // still end the room game when time is up. endedByLives_ has to be set before
        // reportRoundEnd(), which would otherwise end the game for everyone now.
        if (!(isRoomLead() && !roundPath())) roomTimer_.cancel();
        reportMpScore();
        reportRoundEnd();
        if (playsInRoom()) award(false);
    } else {
        roomTimer_.cancel();
        award(true);
    }
    changed();
}

// ---------------------------------------------------------------- learning modes

void SnakeRules::loadMode() {
    switch (mode_) {
    case SnakeGameMode::buildCi: loadBuildCi(); break;
    case SnakeGameMode::pinyinMatch: loadPinyin(); break;
    case SnakeGameMode::wordPairing: loadWordPairing(); break;
    }
}

// With fewer than three lesson words, single characters are added as words of one character. The
// set skips those already present, so none appears twice. If the list stays empty, the target is
// left as it was.
void SnakeRules::loadBuildCi() {
    ciWords_ = lesson.words ? lesson.words() : QList<CiData>();
    if (ciWords_.size() < 3 && lesson.characters) {
        QSet<QString> have;
        for (const CiData& w : ciWords_) have.insert(w.ci);
        for (const ZiDataStruct& z : lesson.characters(false)) {
            const QString zi = z.zi();
            if (zi.isEmpty() || have.contains(zi)) continue;
            have.insert(zi);
            ciWords_.append(CiData{zi, {zi}, z.pinyin()});
        }
    }
    shuffleWith(random_, ciWords_);
    updateBuildCiTarget();
}

void SnakeRules::updateBuildCiTarget() {
    if (ciWords_.isEmpty()) return;
    // After the last word the list is shuffled again and starts over, so play never runs out of
    // targets.
    if (ciIndex_ >= ciWords_.size()) {
        ciIndex_ = 0;
        shuffleWith(random_, ciWords_);
    }
    ciCharIndex_ = 0;
    updateBuildCiLabel();
}

// Builds the word with a gap at the current character: for the characters A, B and C at index 1
// the label is "A_C" and the hint "B". The hint is also what other devices use to find this place
// in their own lists.
void SnakeRules::updateBuildCiLabel() {
    if (ciIndex_ >= ciWords_.size()) return;
    const CiData& w = ciWords_[ciIndex_];
    QString label;
    for (qsizetype i = 0; i < w.chars.size(); ++i) {
        if (w.chars[i].isEmpty()) continue;
        label += i == ciCharIndex_ ? QStringLiteral("_") : w.chars[i];
    }
    targets_.label = label;
    targets_.hint = ciCharIndex_ < w.chars.size() ? w.chars[ciCharIndex_] : QString();
    QStringList syllables = w.pinyin.split(u' ');
    for (QString& s : syllables) s = convertPinyinTone(s);
    targets_.pinyin = w.pinyin.isEmpty() ? QString() : syllables.join(u' ');
}

void SnakeRules::loadPinyin() {
    pinyinChars_ = lesson.characters ? lesson.characters(true) : QList<ZiDataStruct>();
    // Characters with pinyin are preferred; if the lesson has none, its characters without that
    // condition are used.
    if (pinyinChars_.isEmpty() && lesson.characters) pinyinChars_ = lesson.characters(false);
    shuffleWith(random_, pinyinChars_);
    updatePinyinTarget();
}

void SnakeRules::updatePinyinTarget() {
    if (pinyinChars_.isEmpty()) return;
    if (pinyinIndex_ >= pinyinChars_.size()) {
        pinyinIndex_ = 0;
        shuffleWith(random_, pinyinChars_);
    }
    const ZiDataStruct& c = pinyinChars_[pinyinIndex_];
    // Label and hint are the same character, and the hint lets syncProgressionToTarget() find it
    // again.
    targets_.label = targets_.hint = c.zi();
    targets_.pinyin = convertPinyinTone(c.pinyin());
}

void SnakeRules::loadWordPairing() {
    // Grade 3 is assumed when no lesson source is given; it limits which built-in pairs may be
    // added.
    const int grade = lesson.grade ? lesson.grade() : 3;
    pairs_ = lesson.pairs ? lesson.pairs() : QList<WordPair>();
    // Fewer than five lesson pairs are filled up with every built-in pair the grade allows, not
    // just enough to reach five. The joined key keeps a pair from being added twice.
    if (pairs_.size() < 5) {
        QSet<QString> keys;
        for (const WordPair& p : pairs_) keys.insert(p.first + u'|' + p.second);
        for (const WordPair& p : builtInWordPairs()) {
            const QString key = p.first + u'|' + p.second;
            if (p.minGrade > grade || keys.contains(key)) continue;
            keys.insert(key);
            pairs_.append(p);
        }
    }
    // If the grade leaves too few pairs, the full built-in list replaces everything, whatever its
    // grades.
    if (pairs_.size() < 5) pairs_ = builtInWordPairs();
    shuffleWith(random_, pairs_);
    updatePairingTarget();
}

void SnakeRules::updatePairingTarget() {
    if (pairs_.isEmpty()) return;
    if (pairIndex_ >= pairs_.size()) {
        pairIndex_ = 0;
        shuffleWith(random_, pairs_);
    }
    const WordPair& p = pairs_[pairIndex_];
    targets_.label = p.first;
    targets_.hint = p.second;
    // Pairs carry no pinyin, so text from an earlier target must be cleared.
    targets_.pinyin.clear();
}

// Lays a new board from the current target. The outer ring stays empty, which leaves 6 * 8 = 48
// inner cells of the 8 by 10 board, less those under the snake. A full set needs four cells, one
// right and three wrong; with fewer free the board stays empty.
void SnakeRules::placeFood() {
    foods_.clear();
    SnakeCells free;
    for (int x = 1; x <= Snake::kCols - 2; ++x)
        for (int y = 1; y <= Snake::kRows - 2; ++y)
            if (!snake_.contains(SnakeCell{x, y})) free.append(SnakeCell{x, y});
    shuffleWith(random_, free);
    if (free.size() >= 4) {
        switch (mode_) {
        case SnakeGameMode::buildCi: placeBuildCiFood(free); break;
        case SnakeGameMode::pinyinMatch: placePinyinFood(free); break;
        case SnakeGameMode::wordPairing: placePairingFood(free); break;
        }
    }
    // The engine always gets the board's current food, none included, so no stale food can still score.
    if (game_) game_->setFoods(flameFoods());
}

// Needs at least one free cell, already shuffled, so that taking them from the front gives random
// places. Duplicates are removed first so that the same wrong answer is not shown twice. With only
// two different wrong answers the board has three foods.
void SnakeRules::placeWrong(const SnakeCells& free, const QString& correct, QStringList wrong) {
    foods_.append({free[0], {correct, true}});
    wrong.removeDuplicates();
    shuffleWith(random_, wrong);
    const int n = int(std::min<qsizetype>({wrong.size(), free.size() - 1, 3}));
    for (int i = 0; i < n; ++i) foods_.append({free[i + 1], {wrong[i], false}});
}

void SnakeRules::placeBuildCiFood(const SnakeCells& free) {
    if (ciWords_.isEmpty() || ciIndex_ >= ciWords_.size()) return;
    const CiData& w = ciWords_[ciIndex_];
    const QString correct = ciCharIndex_ < w.chars.size() ? w.chars[ciCharIndex_] : QString();
    // Wrong choices come from the lesson's characters, even when the word itself has others. The
    // character now wanted is left out, so it appears once, as the right food.
    QStringList wrong;
    if (lesson.characters)
        for (const ZiDataStruct& z : lesson.characters(false))
            if (z.zi() != correct) wrong.append(z.zi());
    placeWrong(free, correct, wrong);
}

void SnakeRules::placePinyinFood(const SnakeCells& free) {
    if (pinyinChars_.isEmpty() || pinyinIndex_ >= pinyinChars_.size()) return;
    // The stored spelling is compared first, and the converted one, which is what the food shows,
    // is compared again below.
    const QString stored = pinyinChars_[pinyinIndex_].pinyin();
    QStringList wrong;
    for (const ZiDataStruct& z : pinyinChars_) {
        const QString p = z.pinyin();
        if (!p.isEmpty() && p != stored) wrong.append(convertPinyinTone(p));
    }
    // Homophones written with other tone digits still read the same: never as wrong food.
    const QString correct = convertPinyinTone(stored);
    wrong.removeAll(correct);
    placeWrong(free, correct, wrong);
}

void SnakeRules::placePairingFood(const SnakeCells& free) {
    if (pairs_.isEmpty() || pairIndex_ >= pairs_.size()) return;
    const WordPair& target = pairs_[pairIndex_];
    // Every partner of the target's first word is a right answer, so none of them may cost a life.
    QSet<QString> partners;
    for (const WordPair& p : pairs_)
        if (p.first == target.first) partners.insert(p.second);
    // With pairs A-B, A-C and D-E and the target A-B, C is a partner of A and is left out, so only
    // E can be wrong food.
    QStringList wrong;
    for (const WordPair& p : pairs_)
        if (p.second != target.second && !partners.contains(p.second)) wrong.append(p.second);
    placeWrong(free, target.second, wrong);
}

// Moves the local index to the entry that matches a received hint, so the next right bite
// continues from there. Each device shuffles its own lists, so an index from another device would
// mean nothing here. The first match wins; without one the index is 0, and an empty hint changes
// nothing.
void SnakeRules::syncProgressionToTarget(const QString& hint) {
    if (hint.isEmpty()) return;
    switch (mode_) {
    case SnakeGameMode::wordPairing: {
        pairIndex_ = 0;
        for (qsizetype i = 0; i < pairs_.size(); ++i)
            if (pairs_[i].second == hint) {
                pairIndex_ = int(i);
                break;
            }
        break;
    }
    case SnakeGameMode::pinyinMatch: {
        pinyinIndex_ = 0;
        for (qsizetype i = 0; i < pinyinChars_.size(); ++i)
            if (pinyinChars_[i].zi() == hint) {
                pinyinIndex_ = int(i);
                break;
            }
        break;
    }
    case SnakeGameMode::buildCi: {
        ciIndex_ = ciCharIndex_ = 0;
        for (qsizetype i = 0; i < ciWords_.size(); ++i) {
            // The character's position inside the word matters too, since it decides how many
            // characters are left before the bonus.
            const qsizetype at = ciWords_[i].chars.indexOf(hint);
            if (at >= 0) {
                ciIndex_ = int(i);
                ciCharIndex_ = int(at);
                break;
            }
        }
        break;
    }
    }
}

// ---------------------------------------------------------------- the room

SnakeRound SnakeRules::currentRound() const {
    SnakeRound r;
    r.roundIndex = roundIndex_;
    r.mode = mode_;
    r.easy = easy_;
    r.targets = targets_;
    r.foods = foods_;
    r.timeSecs = SnakeRoom::kDefaultSeconds;
    return r;
}

// Prepares a round for the controller without starting it; play begins when the round returns
// through onRoundStart(). Mode and difficulty come from the room's set-up again, so what an
// earlier round used does not carry over.
Json SnakeRules::generateRound(qint64 index) {
    mode_ = snakeModeOf(setup_.mode);
    easy_ = setup_.difficulty.value_or(QStringLiteral("easy")) == QLatin1String("easy");
    resetGameValues();
    loadMode();
    placeFood();
    roundIndex_ = index;
    Json payload = writeSnakeRound(currentRound());
    payload.erase("round_index");  // the controller puts the index first
    return payload;
}

void SnakeRules::sendRound() {
    if (!inRoom() || !isRoomLead()) return;
    const SnakeRound round = currentRound();
    // The controller takes the index as its own argument, so it is removed from the payload. The
    // lead does not apply the round here but waits for the round start, as the others do.
    if (RoundController* rounds = setup_.roundController) {
        Json payload = writeSnakeRound(round);
        payload.erase("round_index");
        rounds->pushRound(roundIndex_, payload);
        return;
    }
    // The relay path: the lead sets the round up at once and keeps it for late pupils.
    const Json payload = writeSnakeRound(round);
    setup_.session->sendGameEvent(QString::fromLatin1(SnakeRoom::kRoundEvent), payload);
    // The stored copy is what afterFirstFrame() reads for a player who joins after the event was
    // sent.
    setup_.session->pushGameState(Json{{"last_round", payload}});
    // The lead must apply its own round directly, because onRelayFrame() skips round events on the
    // lead's device.
    applyMpRound(round);
}

void SnakeRules::onRoundStart(const RoundStartEvent& event) {
    if (!shown()) return;
    applyMpRound(readSnakeRound(event.payload));
}

// Takes over a received round, and the order is strict. Difficulty is set before the reset, which
// counts lives by it. Foods come after the reset, which empties them. Targets come after
// loadMode(), which writes a target from this device's own shuffled list. The sync comes last
// because it searches the lists just loaded.
void SnakeRules::applyMpRound(const SnakeRound& r) {
    if (!shown()) return;
    mode_ = r.mode;
    easy_ = r.easy;
    resetGameValues();
    rewardXp_.reset();
    roundIndex_ = r.roundIndex;
    // These flags let the score and the end of the round be reported once each; without clearing
    // them the new round would report nothing.
    scoreReported_ = false;
    roundEndSent_ = false;
    endedByLives_ = false;
    inRoomRound_ = true;
    timeLeft_ = r.timeSecs;
    otherSnakes_.clear();
    foods_ = r.foods;
    loadMode();
    targets_ = r.targets;
    syncProgressionToTarget(r.targets.hint);
    if (setup_.skipCountdown) {
        countdown_ = 0;
        if (watching())
            beginMpSpectating();
        else
            beginMpPlaying();
        return;
    }
    // During the countdown the phase is not playing, so bites and collisions from an engine left
    // over from the last round are ignored.
    phase_ = SnakePhase::modeSelect;
    countdown_ = 3;
    changed();
    startMpCountdown();
}

// Counts 3, 2, 1, 0 in steps of one second, so play or watching begins three seconds after the
// round arrives.
void SnakeRules::startMpCountdown() {
    roomTimer_.every(1000, [this] {
        if (!shown()) {
            roomTimer_.cancel();
            return;
        }
        --countdown_;
        changed();
        if (countdown_ < 1) {
            // The countdown is cancelled before the round begins, because the begin functions
            // start the round clock on this same timer and a later cancel would stop that clock.
            roomTimer_.cancel();
            if (watching())
                beginMpSpectating();
            else
                beginMpPlaying();
        }
    });
}

void SnakeRules::beginMpPlaying() {
    phase_ = SnakePhase::playing;
    makeEngine(true);
    game_->startGame(snake_, SnakeDir::right, 1000.0 / stepIntervalMs(1, easy_));
    game_->setFoods(flameFoods());
    // Positions that arrived during the countdown were stored without a running round, so they are
    // handed to the new engine now.
    pushOtherSnakesToFlame();
    startMusic();
    roomTimer_.every(1000, [this] { onRoomClockTick(); });
    changed();
    focus();
}

void SnakeRules::beginMpSpectating() {
    makeEngine(false);
    // A watcher has no snake, but the engine is started with one cell, which is then hidden, so
    // that it can show the food and the other players.
    game_->startGame({SnakeCell{4, 5}}, SnakeDir::right, 1);
    game_->hideOwnSnake();
    game_->setFoods(flameFoods());
    pushOtherSnakesToFlame();
    phase_ = SnakePhase::mpSpectate;
    otherSnakes_.clear();
    leaderboard_.clear();
    roomTimer_.every(1000, [this] { onRoomClockTick(); });
    changed();
}

void SnakeRules::onRoomClockTick() {
    if (!shown()) {
        roomTimer_.cancel();
        return;
    }
    // The clock runs for players and watchers, and also for a relay lead who is out of lives,
    // since that lead still has to end the room game. In other phases it stops itself.
    const bool clockOn = phase_ == SnakePhase::playing || phase_ == SnakePhase::mpSpectate ||
                         (phase_ == SnakePhase::gameOver && endedByLives_ && isRoomLead() && !roundPath());
    if (!clockOn) {
        roomTimer_.cancel();
        return;
    }
    timeLeft_ -= 1;
    if (timeLeft_ <= 0) {
        roomTimer_.cancel();
        if (phase_ == SnakePhase::gameOver) {
            // A relay lead whose lives ran out ends the room game when the round's time is up.
            setup_.session->endGame();
        } else {
            endMpRound(true);
        }
    }
    changed();
}

void SnakeRules::endMpRound(bool timeUp) {
    (void)timeUp;
    if (game_) game_->stop();
    roomTimer_.cancel();
    // Must be read before phase_ is overwritten: a watcher reaches this point too, but reports no
    // score and gets no award.
    const bool wasPlaying = phase_ == SnakePhase::playing;
    phase_ = SnakePhase::gameOver;
    stopMusic();
    if (wasPlaying) reportMpScore();
    reportRoundEnd();
    if (wasPlaying) award(false);
    changed();
}

// Sends this player's end at most once per round. With a controller it goes through the hookup. On
// the relay, the lead ends the game for the room, unless its own lives ran out; the others then
// play on until its clock reaches zero.
void SnakeRules::reportRoundEnd() {
    if (roundEndSent_) return;
    roundEndSent_ = true;
    if (hookup_) {
        hookup_->reportRoundComplete(false);
    } else if (isRoomLead() && setup_.session && !endedByLives_) {
        setup_.session->endGame();
    }
}

void SnakeRules::reportMpScore() {
    if (scoreReported_ || !inRoom() || watching()) return;
    // The flag is set before sending, so running out of lives and a later round stop cannot both
    // report the score.
    scoreReported_ = true;
    const QString nick = setup_.nickname.value_or(QStringLiteral("Player"));
    const Json data{{"nickname", nick.toStdString()}, {"round_index", roundIndex_}, {"score", score_}};
    if (RoundController* rounds = setup_.roundController) {
        rounds->reportScore(score_);
        rounds->emitEvent(QString::fromLatin1(SnakeRoom::kScoreEvent), data);
    } else {
        // The relay adds up differences. This runs once per round, so the round's whole score is
        // the difference, and a zero needs no message.
        if (score_ != 0) setup_.session->submitScoreDelta(score_);
        setup_.session->sendGameEvent(QString::fromLatin1(SnakeRoom::kScoreEvent), data);
    }
}

void SnakeRules::onFlameTick() {
    // A position without a nickname could not be matched to a player, so nothing is sent.
    if (!inRoom() || watching() || !setup_.nickname || setup_.nickname->isEmpty()) return;
    // Sends on every second tick, which halves the messages.
    if (++tickCount_ % 2 != 0) return;
    const SnakeCells body = game_ ? game_->body() : snake_;
    const SnakeDir dir = game_ ? game_->direction() : dir_;
    const Json data = writeSnakePos(*setup_.nickname, body, dir);
    if (RoundController* rounds = setup_.roundController)
        rounds->emitEvent(QString::fromLatin1(SnakeRoom::kPosEvent), data);
    else
        setup_.session->sendGameEvent(QString::fromLatin1(SnakeRoom::kPosEvent), data);
}

void SnakeRules::applyOtherSnakePos(const QString& from, const Json& data) {
    // The sender is taken from the event and not from the nickname inside the data. A player's own
    // position is dropped, or its snake would be drawn twice.
    if (from.isEmpty() || from == setup_.nickname.value_or(QString())) return;
    const SnakePos pos = readSnakePos(data);
    const QString nick = cutSnakeText(from);
    auto it = std::find_if(otherSnakes_.begin(), otherSnakes_.end(), [&](const auto& e) { return e.first == nick; });
    // A known player's entry is replaced in place, even when the list is full; the limit of 64
    // holds back new players only.
    if (it != otherSnakes_.end())
        it->second = {pos.body, pos.dir};
    else if (otherSnakes_.size() < 64)
        otherSnakes_.append({nick, {pos.body, pos.dir}});
    pushOtherSnakesToFlame();
}

void SnakeRules::pushOtherSnakesToFlame() {
    if (game_) game_->setOtherSnakes(otherSnakes_);
}

void SnakeRules::broadcastBoardSync() {
    // Without a controller there is no hookup_, so boards are not shared on the relay path and
    // each player there keeps its own.
    if (!hookup_ || phase_ != SnakePhase::playing) return;
    hookup_->broadcastProgress(QString::fromLatin1(SnakeRoom::kBoardSync), writeSnakeBoard(targets_, foods_));
}

void SnakeRules::onProgress(const ProgressEvent& event) {
    // Boards arriving after this player's end are ignored, while watchers and players in the
    // countdown still take them.
    if (!shown() || phase_ == SnakePhase::gameOver || event.action != QLatin1String(SnakeRoom::kBoardSync)) return;
    if (const std::optional<SnakeBoard> board = readSnakeBoard(event.payload)) applySharedBoard(*board);
}

// Takes over another player's board. Absent texts keep their value, but the foods are always
// replaced, even by none. The hint must be stored before the sync, which looks it up. Nothing is
// sent on from here, so boards do not bounce between devices.
void SnakeRules::applySharedBoard(const SnakeBoard& b) {
    if (b.label) targets_.label = *b.label;
    if (b.hint) targets_.hint = *b.hint;
    if (b.pinyin) targets_.pinyin = *b.pinyin;
    foods_ = b.foods;
    syncProgressionToTarget(targets_.hint);
    if (game_) game_->setFoods(flameFoods());
    changed();
}

void SnakeRules::onGameEvent(const GameEvent& event) {
    if (!shown()) return;
    if (event.event == QLatin1String(SnakeRoom::kPosEvent)) applyOtherSnakePos(event.from.value_or(QString()), event.data);
    // A "snake_score" only tells; each player's own end report ends the round.
}

void SnakeRules::onRoundStop() {
    if (!shown()) return;
    // A stop during the countdown or after this player's own end is ignored; in the latter case
    // the end has already been reported.
    if (phase_ == SnakePhase::playing || phase_ == SnakePhase::mpSpectate) endMpRound(false);
}

void SnakeRules::onClassroomState(const ClassroomState& state) {
    QList<SnakeLeaderRow> rows;
    for (const RoomPlayer& p : state.gamePlayers()) rows.append({cutSnakeText(p.nickname), p.score});
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.score > b.score; });
    // An unchanged table does not trigger a redraw, although a state may arrive for other reasons.
    if (rows == leaderboard_) return;
    leaderboard_ = std::move(rows);
    changed();
}

// Starts the relay path: the lead begins the first round, and anyone else picks up the round
// stored in the room's state. The waiting phase is required so that a round already received as an
// event is not started a second time.
void SnakeRules::afterFirstFrame() {
    if (!inRoom() || roundPath() || !shown()) return;
    if (isRoomLead()) {
        startGame(mode_);
        return;
    }
    const std::optional<ClassroomState>& state = setup_.session->lastState();
    if (!state || phase_ != SnakePhase::mpWaiting) return;
    const Json& shared = state->currentGame.state;
    const auto last = shared.is_object() ? shared.find("last_round") : shared.end();
    if (shared.is_object() && last != shared.end() && last->is_object()) applyMpRound(readSnakeRound(*last));
}

void SnakeRules::onRelayFrame(const Json& frame) {
    if (!shown() || !frame.is_object()) return;
    const auto type = frame.find("type");
    const std::string kind = type != frame.end() && type->is_string() ? type->get<std::string>() : std::string();
    if (kind == "game_ended") {
        const auto board = frame.find("leaderboard");
        // A missing leaderboard is read as a null value, which gives an empty table.
        leaderboard_ = readSnakeLeaderboard(board != frame.end() ? *board : Json());
        // The lead, or a device set to stay, shows the end screen with the final table; the others
        // update the table and leave the game.
        if (isRoomLead() || setup_.stayOnGameEnd) {
            if (game_) game_->stop();
            roomTimer_.cancel();
            stopMusic();
            phase_ = SnakePhase::gameOver;
            changed();
        } else {
            changed();
            if (view_) view_->leave();
        }
        return;
    }
    const std::optional<RoomGameFrame> event = readRoomGameFrame(frame);
    if (!event) return;
    if (event->event == SnakeRoom::kRoundEvent) {
        // Only the lead's rounds count: the relay stamps them.
        if (!isRoomLead() && event->fromHost) applyMpRound(readSnakeRound(event->data));
    } else if (event->event == SnakeRoom::kPosEvent) {
        applyOtherSnakePos(event->from.value_or(QString()), event->data);
    }
}

}  // namespace quillon
