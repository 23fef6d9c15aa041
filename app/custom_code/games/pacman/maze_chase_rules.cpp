/*
 * Moves a game through its phases, lays out each round's labels, scores pellets and exchanges
 * rounds and positions with a room. Solo, startGame counts down to startRound, and endRound waits
 * a moment before counting down again or ending the game. In a room, generateRound only describes
 * a round; applyRound puts it in play, and endRound reports the result and returns to waiting.
 * Both paths need useMaze first, because labels, start cell and reset all read theme_ and cells_.
 * phase_ decides what a late event may still do, and roundGeneration_ marks delayed steps as
 * stale.
 */
#include "app/custom_code/games/pacman/maze_chase_rules.h"

#include "app/custom_code/games/frame/game_draws.h"

#include <algorithm>

namespace quillon {

using Json = nlohmann::ordered_json;

namespace {

QList<ZiDataStruct> builtInCharacters() {
    const std::pair<const char*, const char*> chars[] = {{"学", "xué"}, {"人", "rén"},   {"大", "dà"},
                                                         {"中", "zhōng"}, {"国", "guó"}, {"日", "rì"}};
    QList<ZiDataStruct> out;
    for (const auto& [zi, pinyin] : chars)
        out.append(ZiDataStruct({.zi = QString::fromUtf8(zi), .pinyin = QString::fromUtf8(pinyin)}));
    return out;
}

QStringList builtInDecoys() {
    QStringList out;
    for (const char* d : {"人", "大", "小", "上", "下", "中"}) out << QString::fromUtf8(d);
    return out;
}

}  // namespace

// The random source is held by reference and must outlive the rules. anchor_ is declared before
// steps_ and countdownTimer_, so it exists when they take its address. The body's order matters
// too: the level picks layout_ and tier_, useMaze builds the cells from them, and only then is
// there a start cell for the player.
MazeChaseRules::MazeChaseRules(const MazeChaseSetup& setup, RandomSource& random, DelayScheduler* delays)
    : setup_(setup), random_(random), steps_(delays, &anchor_), countdownTimer_(delays, &anchor_) {
    applyLevelAndFields();
    useMaze(layout_, tier_, roundNumber_);
    placePlayer(cells_.start, Direction::left);
}

// The delayed steps capture this, so none may stay scheduled once the object is gone.
MazeChaseRules::~MazeChaseRules() {
    steps_.cancelAll();
    countdownTimer_.cancel();
}

// The level gives the defaults and explicit setup fields then override them, so the overrides must
// come last. A given difficulty changes difficulty_ alone; the maze tier still follows the level.
void MazeChaseRules::applyLevelAndFields() {
    const std::optional<int> level = activeLevelNumber(setup_.selectedLevel, setup_.studentLevelName);
    difficulty_ = difficultyOfLevel(level);
    tier_ = tierOfLevel(level);
    if (setup_.mode) mode_ = modeOfKey(*setup_.mode);
    if (setup_.difficulty) difficulty_ = difficultyOfKey(*setup_.difficulty);
    if (setup_.maze) layout_ = layoutOfKey(*setup_.maze);
}

// Rebuilds everything derived from layout, tier and round. The walkable cells depend on the
// round's skin, so a new round number needs a new call even when the maze stays the same.
// roundNumber_ itself is not set here; callers keep it in step with the argument.
void MazeChaseRules::useMaze(MazeLayout layout, MazeTier tier, int roundNumber) {
    layout_ = layout;
    tier_ = tier;
    theme_ = buildTheme(layout, tier);
    cells_ = roundCellsFor(theme_, boardSkinOfRound(roundNumber));
    cellsRound_ = roundNumber;
}

// An unset std::function throws when called, so both callbacks are tested first and may be left
// empty.
void MazeChaseRules::changed() {
    if (onChanged) onChanged();
}

void MazeChaseRules::feel(MazePulse pulse) {
    if (onHaptic) onHaptic(pulse);
}

// Labels already on the board stay as they are; the new characters count from the next
// layOutLabels.
void MazeChaseRules::setCharacters(QList<ZiDataStruct> chars) {
    chars_ = chars.isEmpty() ? builtInCharacters() : std::move(chars);
    changed();
}

// Only the word mode has a fallback: a character without a word shows itself.
QString MazeChaseRules::labelOf(const ZiDataStruct& zi) const {
    switch (mode_) {
    case PacMode::character: return zi.zi();
    case PacMode::pinyin: return zi.pinyin();
    case PacMode::word: return zi.ci().isEmpty() ? zi.zi() : zi.ci();
    }
    return zi.zi();
}

QList<Cell> MazeChaseRules::labelCandidates() const {
    QList<Cell> out;
    for (const Cell& c : theme_.cellsWithCode(MazeCode::pellet))
        if (cells_.reachable.contains(c)) out.append(c);
    return out;
}

// Shuffles a copy of the characters, so chars_ keeps its order. The first one after the shuffle
// becomes the target and those behind it the decoys, up to kMostDecoys.
MazeChaseRules::Labels MazeChaseRules::layOutLabels() {
    Labels out;
    QList<ZiDataStruct> cs = chars_;
    if (cs.isEmpty()) cs.append(ZiDataStruct({.zi = QString::fromUtf8("学"), .pinyin = QString::fromUtf8("xué")}));
    shuffleWith(random_, cs);
    for (qsizetype i = 1; i < cs.size() && out.decoys.size() < MazeRoom::kMostDecoys; ++i)
        out.decoys.append(labelOf(cs.at(i)));
    // A single character leaves nothing behind the target, so the built-in decoys fill the other
    // pellets.
    if (out.decoys.isEmpty()) out.decoys = builtInDecoys();
    out.target = labelOf(cs.front());
    out.targetPinyin = cs.front().pinyin();
    out.pellets = placeLabels(out.target, out.decoys, &out.targets);
    return out;
}

// Shuffling the cells first makes "the first three" a random choice. *targets receives the number
// placed that way, which is below three on a board with fewer candidates: two cells give 2.
QList<MazePelletLabel> MazeChaseRules::placeLabels(const QString& target, const QStringList& decoys, int* targets) {
    QList<MazePelletLabel> out;
    *targets = 0;
    QList<Cell> candidates = labelCandidates();
    shuffleWith(random_, candidates);
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        if (i < 3) {
            out.append({candidates.at(i), target});
            ++*targets;
        } else {
            out.append({candidates.at(i), pickFrom(random_, decoys).value_or(target)});
        }
    }
    return out;
}

// Resets only the game-wide values. The board is laid out by startRound when the countdown runs
// out.
void MazeChaseRules::startGame() {
    score_ = 0;
    lives_ = kLives;
    roundNumber_ = 1;
    phase_ = MazePhase::countdown;
    countdown_ = 3;
    changed();
    startCountdown(false);
}

void MazeChaseRules::enterRoomWaiting() {
    phase_ = MazePhase::mpWaiting;
    changed();
}

// The mode is read when labels are made, so a change shows from the next round laid out.
void MazeChaseRules::chooseMode(PacMode mode) {
    mode_ = mode;
    changed();
}

void MazeChaseRules::chooseDifficulty(PacDiff difficulty) {
    difficulty_ = difficulty;
    changed();
}

void MazeChaseRules::chooseLayout(MazeLayout layout) {
    if (layout == layout_) return;
    useMaze(layout, tier_, roundNumber_);
    changed();
}

// Raising the generation turns a pending step of endRound into a no-op, so an old game cannot
// start its next round over the setup screen.
void MazeChaseRules::returnToSetup() {
    countdownTimer_.cancel();
    ++roundGeneration_;
    score_ = 0;
    lives_ = kLives;
    roundNumber_ = 1;
    hitPause_ = false;
    playerOut_ = false;
    phase_ = MazePhase::setup;
    changed();
}

// The caller sets countdown_ beforehand. From 3 the ticks show 2 and 1, and the third tick, after
// three seconds, starts play. A solo round is laid out at that point, while a room's round was
// already laid out by applyRound and only changes phase.
void MazeChaseRules::startCountdown(bool room) {
    countdownTimer_.every(kCountdownMs, [this, room] {
        --countdown_;
        if (countdown_ >= 1) {
            changed();
            return;
        }
        // The timer repeats, so without this it would keep ticking below zero during play.
        countdownTimer_.cancel();
        if (!room) {
            startRound();
            return;
        }
        phase_ = MazePhase::playing;
        sendPosition();
        changed();
    });
}

// Needs the cells of the new round, since the player goes to their start. Score and lives are left
// alone because they carry over between solo rounds; applyRound resets them itself.
void MazeChaseRules::resetRoundState(double seconds) {
    ++roundGeneration_;
    eatenPellets_.clear();
    eatenPowerPellets_.clear();
    ghosts_ = makeGhosts();
    placePlayer(cells_.start, Direction::left);
    roundLength_ = seconds;
    timeLeft_ = seconds;
    targetsEaten_ = 0;
    combo_ = bestCombo_ = ghostsEaten_ = 0;
    timeUsed_ = 0;
    hitPause_ = false;
    ghostSyncCounter_ = 0;
    playerOut_ = false;
    floatText_.reset();
    floatAlpha_ = 0;
}

void MazeChaseRules::startRound() {
    useMaze(layout_, tier_, roundNumber_);
    const Labels labels = layOutLabels();
    targetText_ = labels.target;
    targetPinyin_ = labels.targetPinyin;
    pelletChars_.clear();
    for (const MazePelletLabel& p : labels.pellets) pelletChars_.insert(p.cell, p.label);
    resetRoundState(roundSeconds(difficulty_));
    targetsTotal_ = labels.targets;
    phase_ = MazePhase::playing;
    changed();
}

// Handles the cell the player stands on. A labelled pellet counts as eaten whether right or wrong,
// so it scores once.
void MazeChaseRules::checkPellet() {
    const Cell c = pac();
    const int code = theme_.code(c);
    // A pellet without a label is plain floor: it is neither eaten nor wrong.
    if (code == MazeCode::pellet && !eatenPellets_.contains(c) && pelletChars_.contains(c)) {
        eatenPellets_.insert(c);
        if (pelletChars_.value(c) == targetText_) {
            ++targetsEaten_;
            ++combo_;
            bestCombo_ = std::max(bestCombo_, combo_);
            // The combo multiplies the points up to five times: three targets in a row give 100,
            // 200 and 300, and from the fifth on each gives 500.
            const int points = 100 * std::clamp(combo_, 1, 5);
            score_ += points;
            floatText_ = QStringLiteral("+%1").arg(points);
            floatAlpha_ = 1;
            feel(MazePulse::light);
            if (targetsEaten_ >= targetsTotal_) {
                timeUsed_ = roundLength_ - timeLeft_;
                endRound(true);
                return;
            }
        } else {
            combo_ = 0;
            // A wrong label costs 30 points but never takes the score below zero: 20 becomes 0.
            // The combo starts again as well.
            score_ = std::clamp(score_ - 30, 0, 999999);
            feel(MazePulse::selectionClick);
        }
    }
    if (code == MazeCode::powerPellet && !eatenPowerPellets_.contains(c)) {
        eatenPowerPellets_.insert(c);
        enterFright();
        feel(MazePulse::medium);
    }
}

// The two flags let each report leave once per round; applyRound clears them. A spectator sends no
// score here but still reports the round's completion.
void MazeChaseRules::reportOwnRoundEnd(bool cleared) {
    if (!setup_.inRoom || !link_) return;
    const bool plays = !isSpectator();
    if (plays && !scoreReported_) {
        scoreReported_ = true;
        link_->reportRoundScore(roundIndex_, score_);
    }
    if (!roundReported_) {
        roundReported_ = true;
        link_->reportRoundComplete(cleared);
    }
}

void MazeChaseRules::endRound(bool cleared) {
    countdownTimer_.cancel();
    timeUsed_ = roundLength_ - timeLeft_;
    reportOwnRoundEnd(cleared);
    roundCleared_ = cleared;
    phase_ = setup_.inRoom ? MazePhase::mpWaiting : MazePhase::roundEnd;
    changed();
    if (setup_.inRoom) return;
    // The step remembers its round. If the generation or phase has changed when it fires, the
    // player has moved on and it must do nothing.
    const int generation = roundGeneration_;
    steps_.after(kRoundGapMs, [this, generation] {
        if (generation != roundGeneration_ || phase_ != MazePhase::roundEnd) return;
        if (roundNumber_ >= kRounds) {
            phase_ = MazePhase::gameOver;
            changed();
            if (onGameOver) onGameOver();
            return;
        }
        ++roundNumber_;
        countdown_ = 3;
        phase_ = MazePhase::countdown;
        changed();
        startCountdown(false);
    });
}

// ---- room

MazeRoundData MazeChaseRules::generateRound(qint64 index) {
    // Describes a round without starting it: the target, pellets and phase in play stay untouched
    // until applyRound receives the data.
    score_ = 0;
    lives_ = kLives;
    // Indexes count from 0 and round numbers from 1, so index 0 is round 1. The clamp keeps the
    // conversion to int in range.
    roundNumber_ = int(std::clamp<qint64>(index, 0, 1000000)) + 1;
    useMaze(layout_, tier_, roundNumber_);
    const Labels labels = layOutLabels();
    MazeRoundData r;
    r.index = index;
    r.target = labels.target;
    r.targetPinyin = labels.targetPinyin;
    r.decoys = labels.decoys;
    r.mode = keyOf(mode_);
    r.difficulty = keyOf(difficulty_);
    r.timeSecs = roundSeconds(difficulty_);
    // Layout and tier travel as one text joined by a colon, which applyRound splits again.
    r.mazeLayout = keyOf(layout_) + QLatin1Char(':') + keyOf(tier_);
    r.pellets = labels.pellets;
    r.boardSkin = keyOf(boardSkin());
    changed();
    return r;
}

void MazeChaseRules::applyRound(const Json& payload) {
    const MazeRoundData r = readMazeRound(payload);
    // A repeat of the round being counted down or played is dropped, so it cannot wipe progress.
    // The same index is accepted again while waiting.
    if (mpRoundApplied_ && r.index == roundIndex_ && phase_ != MazePhase::mpWaiting) return;
    // When the host runs the countdown, the first round (index 0) skips the local one and starts
    // at once. firstRoundStarted_ limits this to one time.
    const bool startNow = setup_.hostRunsCountdown && !firstRoundStarted_ && r.index == 0;

    mode_ = modeOfKey(r.mode);
    difficulty_ = difficultyOfKey(r.difficulty);
    const QStringList parts = r.mazeLayout.split(QLatin1Char(':'));
    const MazeLayout layout = layoutOfKey(parts.value(0));
    // A missing or unknown tier key falls back to the tier of this device's own level.
    const MazeTier tier = parts.size() > 1 ? tierOfKey(parts.at(1)).value_or(tierOfLevel(activeLevelNumber(
                                                 setup_.selectedLevel, setup_.studentLevelName)))
                                           : tierOfLevel(activeLevelNumber(setup_.selectedLevel, setup_.studentLevelName));
    roundIndex_ = r.index;
    roundNumber_ = int(std::min<qint64>(r.index, 1000000)) + 1;
    useMaze(layout, tier, roundNumber_);

    targetText_ = r.target;
    targetPinyin_ = r.targetPinyin;
    pelletChars_.clear();
    int targets = 0;
    if (r.pellets.isEmpty()) {
        for (const MazePelletLabel& p : placeLabels(r.target, r.decoys, &targets)) pelletChars_.insert(p.cell, p.label);
    } else {
        for (const MazePelletLabel& p : r.pellets) {
            // Only the round's own pellet cells, each once.
            if (theme_.code(p.cell) != MazeCode::pellet || !cells_.reachable.contains(p.cell) ||
                pelletChars_.contains(p.cell))
                continue;
            pelletChars_.insert(p.cell, p.label);
            // Counted from the pellets actually accepted, so a dropped entry does not raise the
            // number needed to clear the board.
            if (p.label == r.target) ++targets;
        }
    }
    resetRoundState(r.timeSecs);
    targetsTotal_ = targets;
    scoreReported_ = roundReported_ = false;
    mpRoundApplied_ = true;
    score_ = 0;
    lives_ = kLives;
    otherPlayers_.clear();
    countdownTimer_.cancel();
    if (startNow) {
        firstRoundStarted_ = true;
        phase_ = MazePhase::playing;
        countdown_ = 0;
        sendPosition();
        changed();
        return;
    }
    phase_ = MazePhase::countdown;
    countdown_ = 3;
    changed();
    startCountdown(true);
}

void MazeChaseRules::roundStopped() {
    // A round stopped during its countdown was never played, so it goes back to waiting without
    // any report. During play endRound(false) reports it; in other phases nothing happens.
    if (phase_ == MazePhase::countdown && setup_.inRoom) {
        countdownTimer_.cancel();
        phase_ = MazePhase::mpWaiting;
        changed();
        return;
    }
    if (phase_ == MazePhase::playing) endRound(false);
}

void MazeChaseRules::sendPosition() {
    if (!setup_.inRoom || !link_ || isSpectator()) return;
    link_->sendPosition(pac());
}

void MazeChaseRules::sendGhostPositions() {
    if (!link_) return;
    Json list = Json::array();
    // The order matters: applyHostGhosts gives the i-th update to the i-th ghost.
    for (const MazeGhost& g : ghosts_) {
        Json e = Json::object();
        e["row"] = g.row;
        e["col"] = g.col;
        e["mode"] = keyOf(g.mode).toStdString();
        e["fright"] = g.frightLeft;
        e["ci"] = g.colorIndex;
        list.push_back(e);
    }
    Json data = Json::object();
    data["ghosts"] = list;
    link_->sendGhosts(data);
}

void MazeChaseRules::applyOtherPosition(const QString& from, const Json& data) {
    // A player's own position coming back is ignored, as is a message without a sender.
    if (from.isEmpty() || from == setup_.nickname.value_or(QString())) return;
    const Cell at = readPlayerCell(data);
    if (at.row < 0 || at.row >= theme_.rows() || at.col < 0 || at.col >= theme_.cols()) return;
    MazeOtherPlayer p;
    p.nickname = from;
    p.row = at.row;
    p.col = at.col;
    const auto previous = otherPlayers_.find(from);
    if (previous != otherPlayers_.end()) {
        const MazeOtherPlayer& was = previous->second;
        const int dc = at.col - was.col, dr = at.row - was.row;
        // The direction is derived from the last known cell, columns before rows: from column 3 to
        // 4 in the same row faces right. An unchanged cell keeps the earlier direction.
        p.dir = dc >= 1 ? Direction::right : dc < 0 ? Direction::left : dr > 0 ? Direction::down : dr < 0 ? Direction::up : was.dir;
    }
    otherPlayers_[from] = p;
    changed();
}

void MazeChaseRules::applyHostGhosts(const Json& data) {
    // The lead moves its own ghosts and must not have them overwritten; outside play the update
    // would disturb a board being set up.
    if (isLead() || phase_ != MazePhase::playing) return;
    const QList<MazeGhostUpdate> updates = readGhostUpdates(data);
    for (qsizetype i = 0; i < updates.size() && size_t(i) < ghosts_.size(); ++i) {
        const MazeGhostUpdate& u = updates.at(i);
        MazeGhost& g = ghosts_[size_t(i)];
        // A cell outside the grid is not taken.
        const Cell at{u.row.value_or(g.row), u.col.value_or(g.col)};
        if (at.row >= 0 && at.row < theme_.rows() && at.col >= 0 && at.col < theme_.cols()) {
            g.row = at.row;
            g.col = at.col;
        }
        if (u.fright) g.frightLeft = *u.fright;
        // An unrecognised mode text becomes waiting.
        g.mode = u.mode == QLatin1String("roaming")      ? GhostMode::roaming
                 : u.mode == QLatin1String("chasing")    ? GhostMode::chasing
                 : u.mode == QLatin1String("frightened") ? GhostMode::frightened
                 : u.mode == QLatin1String("eaten")      ? GhostMode::eaten
                                                         : GhostMode::waiting;
    }
    changed();
}

}  // namespace quillon
