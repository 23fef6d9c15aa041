/*
 * Runs the hole-tapping game for a single player, for a room's lead and for a pupil who follows
 * the lead. In a played game scheduleNextCorrect() picks a prompt, reveal() raises its bunny, and
 * a tap or a timeout clears it and schedules the next, while per-hole timers raise and lower
 * decoys around it. Delayed steps that would move the game on test running_ or a captured
 * gameGeneration_, so they do nothing once the game has stopped or been replaced. The lead sends
 * holes_ to the room; a pupil's taps work on studentHoles_, which applyBunnyRound() fills.
 */
#include "app/custom_code/games/whack_bunny/whack_bunny_rules.h"

#include "app/custom_code/games/frame/game_draws.h"
#include "app/loomwork/custom_functions/text_helpers/pinyin_tone.h"

#include <QDateTime>

#include <algorithm>

namespace quillon {

using Json = nlohmann::ordered_json;

namespace Whack {
const QStringList& bunnyVariants() {
    static const QStringList variants = {
        QStringLiteral("assets/images/game_ui/whack/bunny_idle.png"),
        QStringLiteral("assets/images/game_ui/whack/bunny_brown.png"),
        QStringLiteral("assets/images/game_ui/whack/bunny_grey.png"),
        QStringLiteral("assets/images/game_ui/whack/bunny_orange.png"),
        QStringLiteral("assets/images/game_ui/whack/bunny_golden.png"),
        QStringLiteral("assets/images/game_ui/whack/bunny_dark.png"),
    };
    return variants;
}
}  // namespace Whack

// Higher levels leave the correct bunny up for less time, allow more bunnies up at once and switch
// penalties on. Every level above 1 shares the hardest row, and 0 or below the easiest.
WhackTuning WhackTuning::of(WhackDifficulty difficulty) {
    const int level = int(difficulty);
    if (level > 1) return {2200, 5, true};
    if (level > 0) return {3500, 4, true};
    return {5000, 3, false};
}

WhackBunnyRules::WhackBunnyRules(const WhackSetup& setup, RandomSource& random, DelayScheduler* delays)
    : setup_(setup),
      random_(random),
      delays_(delays),
      steps_(delays, &anchor_),
      clock_(delays, &anchor_),
      nextPrompt_(delays, &anchor_),
      broadcast_(delays, &anchor_) {
    for (int i = 0; i < Whack::kHoles; ++i) {
        holes_[size_t(i)].index = i;
        studentHoles_[size_t(i)].index = i;
        // Each hole has one timer, used in turn for its wait before a pop, a decoy's stay and the
        // correct bunny's stay, so cancelling it drops whatever that hole was about to do.
        holeTimers_[size_t(i)] = std::make_unique<GameTimer>(delays, &anchor_);
    }
    tuning_ = WhackTuning::of(difficulty_);
    if (setup_.inRoom) {
        // The room chooses mode and difficulty; there is no mode select.
        mode_ = setup_.mode;
        difficulty_ = setup_.difficulty;
        tuning_ = WhackTuning::of(difficulty_);
        showModeSelect_ = false;
        // A pupil's game screen shows at once; the round path's lead waits for its first round with every hole down.
        if (isPupil() || setup_.roundPath) running_ = true;
    }
}

WhackBunnyRules::~WhackBunnyRules() {
    // Nothing may call back while the members go.
    onChanged = nullptr;
    steps_.cancelAll();
}

// Stands in whenever a lesson brings no characters, so a started game has ten pairs to draw
// prompts and decoys from.
QList<ZiDataStruct> WhackBunnyRules::fallbackCharacters() {
    static const char* const pairs[][2] = {{"学", "xué"}, {"习", "xí"},   {"好", "hǎo"}, {"大", "dà"},  {"中", "zhōng"},
                                           {"小", "xiǎo"}, {"人", "rén"}, {"国", "guó"}, {"老", "lǎo"}, {"师", "shī"}};
    QList<ZiDataStruct> list;
    for (const auto& p : pairs)
        list.append(ZiDataStruct({.zi = QString::fromUtf8(p[0]), .pinyin = QString::fromUtf8(p[1])}));
    return list;
}

int WhackBunnyRules::starsOf(int score) { return score < 100 ? 1 : score < 200 ? 2 : 3; }
// Whole-number division: a score of 130 gives 130 / 20 = 6, plus 5, so 11. Zero or less gives 5.
int WhackBunnyRules::bonusOf(int score) { return std::max(0, score) / 20 + 5; }

QStringList WhackBunnyRules::feedbackTexts(bool correct, int streak) {
    const auto list = [](std::initializer_list<const char*> texts) {
        QStringList out;
        for (const char* t : texts) out.append(QString::fromUtf8(t));
        return out;
    };
    // The tests run from the longest streak down and the first match wins: 5 and up, then 3 and 4,
    // then 2, and the last list for a first hit.
    if (!correct) return list({"再试试吧 👉", "Oops! 😅", "下次加油！", "Almost! 😐", "继续努力！"});
    if (streak >= 5) return list({"不可思议！", "Unstoppable! 🔥", "天才！🌟", "On FIRE! 🔥🔥"});
    if (streak >= 3) return list({"超厉害！🙌", "Amazing! 🌟", "太棒了！🎉", "So good! 🌟"});
    if (streak == 2) return list({"一击必中！", "Nice streak! 💪", "连续充能！💪", "Keep going! ✨"});
    return list({"正确！🎉", "Correct! 😊", "对了！👍", "Nice! ✨", "棒！🌟"});
}

void WhackBunnyRules::changed() {
    if (onChanged) onChanged();
}
void WhackBunnyRules::sound(WhackSound s) {
    if (onSound) onSound(s);
}
void WhackBunnyRules::pulse(WhackPulse p) {
    if (onHaptic) onHaptic(p);
}

QString WhackBunnyRules::randomVariant() {
    const QStringList& v = Whack::bunnyVariants();
    return v.at(drawBelow(random_, int(v.size())));
}

QString WhackBunnyRules::py(const QString& pinyin) const { return convertPinyinTone(pinyin); }

qint64 WhackBunnyRules::nowWall() const {
    return wallClock ? wallClock() : QDateTime::currentMSecsSinceEpoch();
}

int WhackBunnyRules::upCount() const {
    return int(std::count_if(holes_.begin(), holes_.end(), [](const WhackHole& h) { return h.isActive; }));
}

// Labels on bunnies that are up now. A hole that went down may keep its old text, so isActive has
// to be tested as well; otherwise stale labels would block new ones.
QSet<QString> WhackBunnyRules::takenTops() const {
    QSet<QString> taken;
    for (const WhackHole& h : holes_)
        if (h.isActive && !h.top.isEmpty()) taken.insert(h.top);
    return taken;
}

// ---------------------------------------------------------------- mode select

void WhackBunnyRules::setMode(WhackMode mode) {
    if (inRoom()) return;
    mode_ = mode;
    changed();
}

void WhackBunnyRules::setDifficulty(WhackDifficulty difficulty) {
    if (inRoom()) return;
    difficulty_ = difficulty;
    // The game reads its timing and penalties from tuning_, not from difficulty_, so the two must
    // change together.
    tuning_ = WhackTuning::of(difficulty_);
    changed();
}

void WhackBunnyRules::showModeSelect() {
    if (inRoom()) return;
    showModeSelect_ = true;
    changed();
}

// Lasts through startGame() only while no lesson function is set, because startGame() loads the
// lists from that function again.
void WhackBunnyRules::setLessonForTest(QList<ZiDataStruct> chars, QList<CiData> words) {
    chars_ = std::move(chars);
    words_ = std::move(words);
    if (chars_.isEmpty()) chars_ = fallbackCharacters();
}

// ---------------------------------------------------------------- a game

void WhackBunnyRules::startGame() {
    if (lesson) {
        auto [chars, words] = lesson();
        chars_ = std::move(chars);
        words_ = std::move(words);
    }
    if (chars_.isEmpty()) chars_ = fallbackCharacters();
    // Steps still waiting from the last game are not cancelled here. They hold the old number, and
    // those that would schedule prompts, pop holes or save compare it with this one and drop out.
    ++gameGeneration_;
    cancelHoleTimers();
    nextPrompt_.cancel();
    showModeSelect_ = false;
    running_ = true;
    score_ = combo_ = bestCombo_ = hits_ = missed_ = 0;
    lives_ = Whack::kLives;
    secondsLeft_ = Whack::kGameSeconds;
    promptCount_ = 0;
    currentCorrectHole_.reset();
    pendingPrompt_.reset();
    tapLock_ = false;
    promptMain_.clear();
    promptSub_.clear();
    for (WhackHole& h : holes_) {
        h.isActive = h.isCorrect = h.tapped = false;
        h.top.clear();
        h.sub.clear();
        h.image = randomVariant();
    }
    flashCorrect_.clear();
    flashWrong_.clear();
    changed();
    startTimer();
    for (int i = 0; i < Whack::kHoles; ++i) {
        // Spreads the holes over 200 to 1099 ms. scheduleHolePop() then adds its own wait of at
        // least 1800 ms, so no hole reaches a pop by this route before 2000 ms.
        const int ms = 200 + drawBelow(random_, 900);
        holeTimers_[size_t(i)]->once(ms, [this, i] { scheduleHolePop(i); });
    }
    const int generation = gameGeneration_;
    // The first prompt is picked after 900 ms and shown 700 to 1599 ms later, so the first correct
    // bunny comes up about 1.6 to 2.5 seconds into the game.
    steps_.after(900, [this, generation] {
        if (generation == gameGeneration_) scheduleNextCorrect();
    });
}

void WhackBunnyRules::startTimer() {
    clock_.cancel();
    clock_.every(1000, [this] {
        // The change is announced before the end is tested, so listeners see 0 seconds before
        // endGame() stops this clock.
        if (!running_) return;
        --secondsLeft_;
        changed();
        if (secondsLeft_ <= 0) endGame();
    });
}

void WhackBunnyRules::cancelHoleTimers() {
    for (auto& t : holeTimers_) t->cancel();
}

// Picks what the prompt shows and what its bunny carries. In character mode the prompt leads with
// the pinyin and the bunny has the character; in pinyin mode it is the other way round; in word
// mode the prompt is the word and the bunny has one of its characters. Labels already up are
// avoided where possible, so the answer is normally the only bunny with its label.
WhackPrompt WhackBunnyRules::generatePrompt() {
    const QSet<QString> taken = takenTops();
    // Takes the first character in a shuffled copy whose label is not up. If every label is up it
    // settles for the first one, so a prompt still comes when the lesson is very small.
    const auto firstFree = [&](auto label) -> ZiDataStruct {
        QList<ZiDataStruct> shuffled = chars_;
        shuffleWith(random_, shuffled);
        for (const ZiDataStruct& z : shuffled)
            if (!taken.contains(label(z))) return z;
        return shuffled.isEmpty() ? ZiDataStruct() : shuffled.first();
    };
    const auto asCharacter = [&] {
        const ZiDataStruct z = firstFree([](const ZiDataStruct& c) { return c.zi(); });
        const QString pinyin = py(z.pinyin());
        return WhackPrompt{pinyin, z.zi(), z.zi(), pinyin};
    };
    switch (mode_) {
    case WhackMode::character: return asCharacter();
    case WhackMode::pinyin: {
        const ZiDataStruct z = firstFree([this](const ZiDataStruct& c) { return py(c.pinyin()); });
        return WhackPrompt{z.zi(), QString(), py(z.pinyin()), QString()};
    }
    case WhackMode::word: {
        // Words without characters are dropped first: the draws below dereference a pick from
        // w.chars, which must not be empty. With no usable word the mode falls back to character
        // prompts.
        QList<CiData> words;
        for (const CiData& w : words_)
            if (!w.chars.isEmpty()) words.append(w);
        if (words.isEmpty()) return asCharacter();
        const auto pinyinOf = [this](const QString& character) {
            for (const ZiDataStruct& z : chars_)
                if (z.zi() == character) return py(z.pinyin());
            return QString();
        };
        QList<CiData> shuffled = words;
        shuffleWith(random_, shuffled);
        // For the word 学习 with 学 already up, the bunny gets 习. Its pinyin stays empty when the
        // lesson's character list does not hold that character.
        for (const CiData& w : shuffled) {
            QStringList chars = w.chars;
            shuffleWith(random_, chars);
            for (const QString& c : chars)
                if (!taken.contains(c)) return WhackPrompt{w.ci, QString(), c, pinyinOf(c)};
        }
        // Every character of every word is already up, so a repeated label is accepted here.
        const CiData w = *pickFrom(random_, shuffled);
        const QString c = *pickFrom(random_, w.chars);
        return WhackPrompt{w.ci, QString(), c, pinyinOf(c)};
    }
    }
    return asCharacter();
}

void WhackBunnyRules::scheduleNextCorrect() {
    if (!running_) return;
    // Prompts are counted in reveal(), so the game ends only when a further prompt is asked for
    // after the last one was tapped or timed out.
    if (promptCount_ >= Whack::kMostPrompts) {
        endGame();
        return;
    }
    nextPrompt_.cancel();
    // Picked now but shown 700 to 1599 ms later. pickDecoy() reads the waiting prompt meanwhile,
    // so a decoy rising in that gap avoids the coming answer's label.
    pendingPrompt_ = generatePrompt();
    nextPrompt_.once(700 + drawBelow(random_, 900), [this] { reveal(); });
}

void WhackBunnyRules::reveal() {
    if (!running_ || !pendingPrompt_) return;
    // A hole can take the new bunny only if it is down and is not the current correct hole. With
    // none free the waiting prompt is replaced by a new one and the wait starts again; it does not
    // count toward the limit.
    QList<int> free;
    for (int i = 0; i < Whack::kHoles; ++i)
        if (!holes_[size_t(i)].isActive && currentCorrectHole_ != i) free.append(i);
    if (free.isEmpty()) {
        scheduleNextCorrect();
        return;
    }
    shuffleWith(random_, free);
    const int h = free.first();
    const WhackPrompt prompt = *pendingPrompt_;
    pendingPrompt_.reset();
    // Drops the pop this hole was waiting for, since its timer is needed for the correct bunny's
    // stay, set at the end of this method.
    holeTimers_[size_t(h)]->cancel();
    ++promptCount_;
    // Clears the flag everywhere before setting one, so at most one hole is ever marked correct
    // and it matches currentCorrectHole_.
    for (WhackHole& hole : holes_) hole.isCorrect = false;
    currentCorrectHole_ = h;
    promptMain_ = prompt.main;
    promptSub_ = prompt.sub;
    WhackHole& hole = holes_[size_t(h)];
    hole.isActive = true;
    hole.isCorrect = true;
    hole.tapped = false;
    hole.top = prompt.top;
    hole.sub = prompt.topSub;
    hole.image = randomVariant();
    changed();
    sound(WhackSound::pop);
    // Called once the new bunny is up, so that it counts toward the minimum.
    fillToMinimum(h);
    debouncedBroadcast();
    holeTimers_[size_t(h)]->once(tuning_.stayMs, [this, h] { onCorrectTimeout(h); });
}

// Ends the stay of a correct bunny nobody tapped. The miss is counted first because it may take
// the last life; stopGame() has then already lowered the holes and cleared the prompt, and
// scheduling more would be wrong. Otherwise the hole goes back to the decoy cycle and the next
// prompt is picked.
void WhackBunnyRules::onCorrectTimeout(int h) {
    if (!running_) return;
    WhackHole& hole = holes_[size_t(h)];
    if (!hole.isActive || !hole.isCorrect || hole.tapped) return;
    onMissedBunny();
    if (!running_) return;  // the last life went
    hole.isActive = false;
    hole.isCorrect = false;
    clearCurrentPrompt();
    changed();
    sound(WhackSound::hide);
    debouncedBroadcast();
    scheduleHolePop(h);
    scheduleNextCorrect();
}

// Keeps one hole cycling. After 1800 to 4299 ms a hole that is in use starts the wait again, a
// free one pops a decoy if fewer than popLimit bunnies are up, and otherwise it pauses 1200 ms
// before a new wait. The correct bunny counts toward that limit: with a limit of 3, it and two
// decoys hold further pops back.
void WhackBunnyRules::scheduleHolePop(int h) {
    if (!running_) return;
    holeTimers_[size_t(h)]->once(1800 + drawBelow(random_, 2500), [this, h] {
        if (!running_) return;
        const WhackHole& hole = holes_[size_t(h)];
        if (hole.isActive || currentCorrectHole_ == h) {
            scheduleHolePop(h);
        } else if (upCount() < tuning_.popLimit) {
            popDecoy(h);
        } else {
            holeTimers_[size_t(h)]->once(1200, [this, h] { scheduleHolePop(h); });
        }
    });
}

// Searches in two passes. The first wants a label that is not up, is not the waiting answer and,
// in character mode, does not sound like a prompt; the second gives up the rules on repeats and
// sound so that a small lesson can still fill its holes.
std::pair<QString, QString> WhackBunnyRules::pickDecoy() {
    const QSet<QString> taken = takenTops();
    QList<ZiDataStruct> shuffled = chars_;
    shuffleWith(random_, shuffled);
    const auto topOf = [this](const ZiDataStruct& z) { return mode_ == WhackMode::pinyin ? py(z.pinyin()) : z.zi(); };
    const auto subOf = [this](const ZiDataStruct& z) {
        return mode_ == WhackMode::character ? py(z.pinyin()) : QString();
    };
    // The prompt waiting for its reveal names the bunny to come: no decoy may carry its label.
    const QString pending = pendingPrompt_ ? pendingPrompt_->top : QString();
    const QString pendingMain = pendingPrompt_ ? pendingPrompt_->main : QString();
    for (const ZiDataStruct& z : shuffled) {
        const QString top = topOf(z);
        if (taken.contains(top) || (!pending.isEmpty() && top == pending)) continue;
        // In character mode the prompt is a pinyin, so a homophone would be a second right answer
        // that counts as wrong. With tā asked for 他, a decoy 她 is skipped. The waiting prompt is
        // tested too, because its bunny may rise while this decoy is still up.
        if (mode_ == WhackMode::character) {
            const QString sub = subOf(z);
            if (sub == promptMain_ || (!pendingMain.isEmpty() && sub == pendingMain)) continue;
        }
        return {top, subOf(z)};
    }
    // Repeating another decoy is allowed now, but not the label of the correct bunny or of the
    // waiting one.
    const QString correctTop = currentCorrectHole_ ? holes_[size_t(*currentCorrectHole_)].top : QString();
    for (const ZiDataStruct& z : shuffled) {
        const QString top = topOf(z);
        if (top != correctTop && (pending.isEmpty() || top != pending)) return {top, subOf(z)};
    }
    return {QString::fromUtf8("好"), QString()};
}

void WhackBunnyRules::popDecoy(int h) {
    WhackHole& hole = holes_[size_t(h)];
    // The hole may have been taken by the correct bunny or another pop since this was planned;
    // going on would overwrite its label.
    if (!running_ || hole.isActive) return;
    const auto [top, sub] = pickDecoy();
    hole.isActive = true;
    hole.isCorrect = false;
    hole.tapped = false;
    hole.top = top;
    hole.sub = sub;
    hole.image = randomVariant();
    changed();
    sound(WhackSound::pop);
    debouncedBroadcast();
    holeTimers_[size_t(h)]->once(2000 + drawBelow(random_, 1800), [this, h] {
        if (!running_) return;
        WhackHole& d = holes_[size_t(h)];
        // A tapped decoy is left alone here because tapHole() lowers it when its flash ends.
        // Either way the hole goes back to waiting for its next pop.
        if (d.isActive && !d.tapped && !d.isCorrect) {
            d.isActive = false;
            changed();
            sound(WhackSound::hide);
            debouncedBroadcast();
        }
        scheduleHolePop(h);
    });
}

// Raises extra decoys around the bunny in hole h until kMinimumUp are up, without asking popLimit.
void WhackBunnyRules::fillToMinimum(int h) {
    const int up = upCount();
    if (up >= Whack::kMinimumUp) return;
    QList<int> empty;
    for (int i = 0; i < Whack::kHoles; ++i)
        if (i != h && !holes_[size_t(i)].isActive) empty.append(i);
    shuffleWith(random_, empty);
    const int n = std::min(int(empty.size()), Whack::kMinimumUp - up);
    for (int i = 0; i < n; ++i) {
        const int hole = empty.at(i);
        // The starts are staggered and cannot overlap: 80 to 159 ms for the first, 200 to 279 for
        // the second, 320 to 399 for the third. popDecoy() picks its label only then, so each sees
        // the labels raised before it.
        holeTimers_[size_t(hole)]->once(80 + 120 * i + drawBelow(random_, 80), [this, hole] {
            if (running_ && !holes_[size_t(hole)].isActive) popDecoy(hole);
        });
    }
}

// Resets only the shared prompt state. The isActive and isCorrect flags of the hole are the
// caller's to clear.
void WhackBunnyRules::clearCurrentPrompt() {
    currentCorrectHole_.reset();
    promptMain_.clear();
    promptSub_.clear();
}

// ---------------------------------------------------------------- taps

void WhackBunnyRules::tapHole(int i) {
    if (i < 0 || i >= Whack::kHoles) return;
    if (!running_ || tapLock_ || watching() || isPupil()) return;
    WhackHole& hole = holes_[size_t(i)];
    if (!hole.isActive || hole.tapped) return;
    hole.tapped = true;
    const int generation = gameGeneration_;
    const bool correct = hole.isCorrect;
    if (correct) {
        ++hits_;
        ++combo_;
        bestCombo_ = std::max(bestCombo_, combo_);
        // A first hit gives 10, the second in a row 20 and each later one 30, so four in a row
        // make 90. A wrong tap, or a miss with penalties on, starts the count again.
        const int points = combo_ == 1 ? 10 : combo_ == 2 ? 20 : 30;
        score_ += points;
        // Outside a room further taps are ignored until the flash ends; in a room they stay open.
        if (!inRoom()) tapLock_ = true;
        clearCurrentPrompt();
        hole.isActive = false;
        hole.isCorrect = false;
        flashCorrect_.insert(i);
        flashWrong_.remove(i);
        changed();
        addScorePop(QStringLiteral("+%1").arg(points), i);
        if (combo_ > 2) showComboFlash(combo_);
        pulse(WhackPulse::light);
        sound(WhackSound::correct);
        holeTimers_[size_t(i)]->cancel();
        // The correct bunny is gone: the pupils must see it go at once.
        debouncedBroadcast();
        // Removing the flash and the lock comes before the generation test, so neither is left
        // behind. Only the two scheduling calls depend on it, as an old game's flash must not
        // start a prompt in a new one.
        steps_.after(Whack::kCorrectFlashMs, [this, i, generation] {
            flashCorrect_.remove(i);
            tapLock_ = false;
            changed();
            if (generation != gameGeneration_) return;
            scheduleHolePop(i);
            scheduleNextCorrect();
        });
    } else {
        combo_ = 0;
        // With penalties on a wrong tap costs 5 points but never takes the score below 0.
        if (tuning_.penalties) score_ = std::max(0, score_ - 5);
        flashWrong_.insert(i);
        flashCorrect_.remove(i);
        changed();
        pulse(WhackPulse::medium);
        sound(WhackSound::wrong);
        steps_.after(Whack::kWrongFlashMs, [this, i, generation] {
            flashWrong_.remove(i);
            // A wrongly tapped decoy goes down with its flash, so it no longer counts toward the pop limit.
            WhackHole& d = holes_[size_t(i)];
            if (generation == gameGeneration_ && running_ && d.isActive && d.tapped && !d.isCorrect) {
                d.isActive = false;
                changed();
                sound(WhackSound::hide);
                debouncedBroadcast();
                scheduleHolePop(i);
            }
            changed();
        });
    }
    // promptCount_ still names the tapped prompt here, as it moves on only in the next reveal().
    if (leadPlays()) reportLeadTap(i, correct);
    changed();
}

// The room gets a flat kRoomTapPoints for a right tap, not the combo points kept in score_. On the
// round path score and tap go out separately, and a wrong tap reports no score. On the other path
// the delta carries the points, so the tap is sent with 0.
void WhackBunnyRules::reportLeadTap(int hole, bool correct) {
    if (!link_) return;
    const QString name = setup_.nickname.value_or(QStringLiteral("Lead"));
    if (setup_.roundPath) {
        if (correct) link_->reportScore(Whack::kRoomTapPoints);
        WhackTap tap{name, correct, promptCount_, hole};
        link_->emitEvent(QString::fromLatin1(WhackRoom::kTapEvent), writeWhackTap(tap));
    } else {
        link_->submitLeadScoreDelta(correct ? Whack::kRoomTapPoints : 0);
        link_->submitBunnyTap(correct, name, promptCount_, 0);
    }
}

// Counts every miss, but takes a life and breaks the combo only with penalties on and a lead who
// plays. It may end the game, so the caller must test running_ again afterwards.
void WhackBunnyRules::onMissedBunny() {
    ++missed_;
    if (!tuning_.penalties || watching()) return;
    combo_ = 0;
    lives_ = std::max(0, lives_ - 1);
    changed();
    pulse(WhackPulse::medium);
    if (lives_ < 1) endGame();
}

void WhackBunnyRules::showComboFlash(int combo) {
    comboText_ = QString::fromUtf8("🔥 COMBO ×") + QString::number(combo) + QStringLiteral("!");
    comboVisible_ = true;
    changed();
    if (onComboFlash) onComboFlash();
    // The text tells the flashes apart: when the step for a combo of 3 runs while ×4 is shown, the
    // texts differ and the newer flash stays.
    const QString shown = comboText_;
    steps_.after(Whack::kComboMs, [this, shown] {
        // A newer flash keeps its own time.
        if (comboText_ != shown) return;
        comboVisible_ = false;
        changed();
    });
}

void WhackBunnyRules::addScorePop(const QString& text, int hole) {
    scorePops_.append(WhackScorePop{text, hole, nextPopId_++});
    changed();
    steps_.after(Whack::kScorePopMs, [this, text] {
        scorePops_.removeIf([&](const WhackScorePop& p) { return p.text == text; });
        changed();
    });
}

// ---------------------------------------------------------------- the end

void WhackBunnyRules::endGame() { stopGame(true); }

void WhackBunnyRules::quitGame() { stopGame(false); }

// Shared end of a played game; save is false when the player quits, though the room is told either
// way if this is its lead. The running_ test lets only the first call through.
void WhackBunnyRules::stopGame(bool save) {
    if (!running_) return;
    // Cleared before the room is told, so a call back into this class during that finds the game
    // already stopped.
    running_ = false;
    clock_.cancel();
    nextPrompt_.cancel();
    pendingPrompt_.reset();
    tapLock_ = false;
    if (isRoomLead() && link_) {
        if (setup_.roundPath)
            link_->reportRoundComplete();
        else
            link_->endGame();
    }
    cancelHoleTimers();
    clearCurrentPrompt();
    for (WhackHole& h : holes_) h.isActive = false;
    changed();
    // A pupil's points are awarded once, when the room ends the game; a watching lead earns nothing.
    if (isPupil() || watching() || !save) return;
    const int generation = gameGeneration_;
    // The save waits a little and is dropped if a new game has started by then, as the scores
    // would be that game's.
    steps_.after(Whack::kSaveDelayMs, [this, generation] {
        if (generation == gameGeneration_ && onSave) onSave();
    });
}

// ---------------------------------------------------------------- the room: the lead

void WhackBunnyRules::debouncedBroadcast() {
    if (!isRoomLead()) return;
    broadcast_.once(Whack::kBroadcastDelayMs, [this] { broadcastBunnyRound(); });
}

void WhackBunnyRules::broadcastBunnyRound() {
    // Nothing before the first prompt: the pupils' holes are all down already.
    if (!isRoomLead() || !link_ || promptCount_ == 0) return;
    WhackRound round;
    for (int i = 0; i < Whack::kHoles; ++i) {
        const WhackHole& h = holes_[size_t(i)];
        WhackRoundHole& r = round.holes[size_t(i)];
        r.isActive = h.isActive;
        // Taken from currentCorrectHole_, which is cleared as soon as the prompt is tapped or
        // times out.
        r.isCorrect = currentCorrectHole_ == i;
        r.top = h.top;
        r.sub = h.sub;
    }
    round.promptMain = promptMain_;
    round.promptSub = promptSub_;
    // Numbers the prompt, starting at 1. Taps on the round path carry the number back, which is
    // how a late tap on an earlier prompt is recognised.
    round.roundIndex = promptCount_;
    const Json payload = writeWhackRound(round);
    if (setup_.roundPath)
        link_->emitEvent(QString::fromLatin1(WhackRoom::kRoundEvent), payload);
    else
        link_->broadcastBunnyRound(payload);
}

Json WhackBunnyRules::roundPayload() const {
    Json j = Json::object();
    j["mode"] = whackModeName(mode_);
    j["difficulty"] = whackDifficultyName(difficulty_);
    return j;
}

void WhackBunnyRules::afterFirstFrame(const std::optional<ClassroomState>& state) {
    if (!inRoom() || setup_.roundPath) return;
    if (setup_.isLead) {
        startGame();
        return;
    }
    // A pupil who joins during a game catches up from the shared state, which may be a round
    // itself or hold one under "last_round". A malformed one changes nothing, so trying both is
    // harmless.
    if (state && state->currentGame.state.is_object() && !state->currentGame.state.empty()) {
        const Json& shared = state->currentGame.state;
        const auto last = shared.find("last_round");
        if (!applyBunnyRound(shared) && last != shared.end()) applyBunnyRound(*last);
    }
    changed();
}

// On the lead's device, removes the correct bunny another player hit and moves on to the next
// prompt. Score and combo stay as they are, since the hit was not the lead's.
void WhackBunnyRules::otherPlayerTook(int h) {
    holeTimers_[size_t(h)]->cancel();
    WhackHole& hole = holes_[size_t(h)];
    hole.isActive = false;
    hole.isCorrect = false;
    clearCurrentPrompt();
    flashCorrect_.remove(h);
    changed();
    debouncedBroadcast();
    scheduleHolePop(h);
    scheduleNextCorrect();
}

// ---------------------------------------------------------------- the room: a pupil

bool WhackBunnyRules::applyBunnyRound(const Json& payload) {
    const std::optional<WhackRound> round = readWhackRound(payload);
    if (!round) return false;
    studentRoundIndex_ = round->roundIndex;
    promptMain_ = round->promptMain;
    promptSub_ = round->promptSub;
    tapLock_ = false;
    flashCorrect_.clear();
    flashWrong_.clear();
    for (int i = 0; i < Whack::kHoles; ++i) {
        const WhackRoundHole& r = round->holes[size_t(i)];
        WhackHole& h = studentHoles_[size_t(i)];
        // Unchanged holes are skipped so that they keep their tapped flag; a repeated round must
        // not make a bunny already tapped count twice.
        if (h.isActive == r.isActive && h.isCorrect == r.isCorrect && h.top == r.top && h.sub == r.sub) continue;
        const bool rises = !h.isActive && r.isActive;
        h.isActive = r.isActive;
        h.isCorrect = r.isCorrect;
        h.top = r.top;
        h.sub = r.sub;
        h.tapped = false;
        // A new picture is drawn only when the bunny comes up, so a change of label alone keeps
        // the one shown.
        if (rises) h.image = randomVariant();
    }
    changed();
    const qint64 now = nowWall();
    // Only the sound waits; the holes have changed already. A reveal time of 10700 at 10000 gives
    // 700 ms, and one in the past plays at once. The cap below also keeps the cast to int in
    // range.
    qint64 wait = round->revealAtMs > 0 ? round->revealAtMs - now : 0;
    // A reveal time too far ahead is not trusted: the sound plays at once.
    if (wait > WhackRoom::kMostRevealAheadMs) wait = 0;
    if (wait > 0)
        steps_.after(int(wait), [this] { sound(WhackSound::pop); });
    else
        sound(WhackSound::pop);
    return true;
}

// The pupil's own tap, judged by the lead's last round and shown at once without waiting for the
// room. The streak is updated before the feedback is chosen, because the texts depend on it.
void WhackBunnyRules::tapHoleStudent(int i) {
    if (i < 0 || i >= Whack::kHoles || !isPupil()) return;
    WhackHole& hole = studentHoles_[size_t(i)];
    if (!hole.isActive || hole.tapped) return;
    hole.tapped = true;
    const bool correct = hole.isCorrect;
    sound(correct ? WhackSound::correct : WhackSound::wrong);
    pulse(WhackPulse::light);
    if (correct) {
        flashCorrect_.insert(i);
        flashWrong_.remove(i);
        ++studentStreak_;
        studentPoints_ += Whack::kRoomTapPoints;
    } else {
        flashWrong_.insert(i);
        flashCorrect_.remove(i);
        studentStreak_ = 0;
    }
    changed();
    showStudentTapFeedback(correct);
    if (link_) {
        const QString name = setup_.nickname.value_or(QString());
        if (setup_.roundPath) {
            if (correct) link_->reportScore(Whack::kRoomTapPoints);
            WhackTap tap{name, correct, studentRoundIndex_, i};
            link_->emitEvent(QString::fromLatin1(WhackRoom::kTapEvent), writeWhackTap(tap));
        } else {
            link_->submitBunnyTap(correct, name, studentRoundIndex_, Whack::kRoomTapPoints);
        }
    }
    const QString top = hole.top;
    steps_.after(Whack::kWrongFlashMs, [this, i, correct, top] {
        flashCorrect_.remove(i);
        flashWrong_.remove(i);
        WhackHole& h = studentHoles_[size_t(i)];
        // Only the bunny that was tapped goes down, not one a newer round raised there.
        if (correct && h.tapped && h.top == top) h.isActive = false;
        changed();
    });
}

// The room's score for the pupil's own nickname wins over the local count, which is shown only
// while the leaderboard has no such entry or the pupil has no nickname.
int WhackBunnyRules::shownScore() const {
    if (!isPupil()) return score_;
    const QString own = setup_.nickname.value_or(QString());
    for (const WhackLeaderEntry& e : leaderboard_)
        if (!own.isEmpty() && e.nickname == own) return int(e.score);
    return studentPoints_;
}

int WhackBunnyRules::shownCombo() const { return isPupil() ? studentStreak_ : combo_; }

void WhackBunnyRules::beginNextPupilGame() {
    // The room plays again after its end: the pupil's points and award start afresh.
    pupilAwarded_ = false;
    studentPoints_ = 0;
    studentStreak_ = 0;
}

void WhackBunnyRules::showStudentTapFeedback(bool correct) {
    const QStringList texts = feedbackTexts(correct, studentStreak_);
    feedbackCorrect_ = correct;
    feedbackText_ = *pickFrom(random_, texts);
    feedbackVisible_ = true;
    changed();
    // Drops the hide step of an earlier text, which would otherwise cut this one short.
    steps_.cancel(feedbackStep_);
    feedbackStep_ = steps_.after(Whack::kFeedbackMs, [this] {
        feedbackVisible_ = false;
        changed();
    });
}

void WhackBunnyRules::showOtherPlayerScored(const QString& nickname) {
    otherScoredText_ = QString::fromUtf8("✨ ") + nickname + QStringLiteral(" +10");
    otherScoredVisible_ = true;
    changed();
    steps_.cancel(toastStep_);
    toastStep_ = steps_.after(Whack::kToastMs, [this] {
        otherScoredVisible_ = false;
        changed();
    });
}

void WhackBunnyRules::updateLeaderboardFromFrame(const Json& frame) {
    std::optional<QList<WhackLeaderEntry>> board = readFrameLeaderboard(frame);
    if (!board) return;
    leaderboard_ = std::move(*board);
    changed();
}

void WhackBunnyRules::onClassroomState(const ClassroomState& state) {
    if (!inRoom()) return;
    // Without the round path a pupil's game follows the room's status, and only a change between
    // active and not active does anything, so repeated states are harmless. On the round path
    // onRoundStart() and onRoundStop() do this.
    if (!setup_.roundPath && isPupil()) {
        const bool active = state.currentGame.status == QLatin1String("active");
        if (active && !running_) {
            // finalizing_ must be tested before it is cleared: it marks that an earlier game
            // ended, so its points and award have to be reset.
            if (finalizing_) beginNextPupilGame();
            running_ = true;
            finalizing_ = false;
            changed();
        } else if (!active && running_) {
            running_ = false;
            if (setup_.hostedByRoom) finalizing_ = true;
            for (WhackHole& h : studentHoles_) h.isActive = false;
            changed();
        }
    }
    QList<WhackLeaderEntry> board;
    if (state.lead && state.leadIsPlayer) board.append({state.lead->nickname, state.lead->score});
    for (const ClassroomStudent& s : state.students) board.append({s.name, s.score});
    // An empty list keeps the last board, and an equal one avoids a needless redraw.
    if (!board.isEmpty() && board != leaderboard_) {
        leaderboard_ = std::move(board);
        changed();
    }
}

void WhackBunnyRules::onGameEnded(const Json& frame) {
    clock_.cancel();
    nextPrompt_.cancel();
    pendingPrompt_.reset();
    cancelHoleTimers();
    running_ = false;
    if (setup_.hostedByRoom) finalizing_ = true;
    clearCurrentPrompt();
    for (WhackHole& h : holes_) h.isActive = false;
    for (WhackHole& h : studentHoles_) h.isActive = false;
    changed();
    if (isPupil() && !pupilAwarded_) {
        // Set before the callback, so a repeated "game_ended" awards nothing, even if it arrives
        // from inside it. beginNextPupilGame() clears it for the next game.
        pupilAwarded_ = true;
        const auto board = frame.is_object() && frame.contains("leaderboard") ? frame["leaderboard"] : Json();
        if (onPupilGameEnded) onPupilGameEnded(board);
    }
}

void WhackBunnyRules::onRoomFrame(const Json& frame) {
    if (!inRoom() || !frame.is_object()) return;
    const auto type = frame.find("type");
    if (type == frame.end() || !type->is_string()) return;
    const std::string t = type->get<std::string>();
    if (t == "game_ended") {
        onGameEnded(frame);
        return;
    }
    if (setup_.roundPath) return;  // the round controller carries the rest
    if (t == "classroom_bunny_tap") {
        updateLeaderboardFromFrame(frame);
        const std::optional<WhackTap> tap = readWhackTap(frame);
        if (tap && tap->isCorrect && !tap->nickname.isEmpty()) showOtherPlayerScored(tap->nickname);
    } else if (t == "bunny_round") {
        if (!isPupil()) return;
        // Only the lead's rounds count: the relay stamps them.
        const auto host = frame.find("from_host");
        if (host == frame.end() || !host->is_boolean() || !host->get<bool>()) return;
        // Tested before running_ is touched, so a malformed round cannot restart a game that has
        // ended; applyBunnyRound() reads it again below.
        if (!readWhackRound(frame)) return;
        if (!running_) {
            if (finalizing_) beginNextPupilGame();
            running_ = true;
            finalizing_ = false;
        }
        applyBunnyRound(frame);
    }
}

void WhackBunnyRules::onGameEvent(const GameEvent& event) {
    if (!inRoom() || !setup_.roundPath) return;
    if (event.event == QLatin1String(WhackRoom::kRoundEvent)) {
        if (isPupil() && event.fromHost) applyBunnyRound(event.data);
        return;
    }
    if (event.event != QLatin1String(WhackRoom::kTapEvent)) return;
    const std::optional<WhackTap> tap = readWhackTap(event.data);
    if (!tap || !tap->isCorrect) return;
    // The tapper is the name the relay stamped, never the one the data claims.
    const QString from = event.from.value_or(QString());
    if (from.isEmpty() || !link_ || !link_->isListedPlayer(from)) return;
    showOtherPlayerScored(from);
    // Without a usable hole the tap still shows the toast, but no bunny goes down.
    if (!tap->holeIndex) return;
    const int h = *tap->holeIndex;
    if (isPupil()) {
        // The pupil's own tap was already handled in tapHoleStudent(). A tap for another round is
        // ignored, as that hole may hold a new bunny by now; a missing round number never matches.
        if (from == setup_.nickname.value_or(QString()) || tap->roundIndex != studentRoundIndex_) return;
        WhackHole& hole = studentHoles_[size_t(h)];
        hole.isActive = false;
        hole.tapped = true;
        changed();
        return;
    }
    // Only the first hit on the current prompt counts. With prompt 7 in hole 3, a tap for round 7
    // and hole 3 takes it and clears currentCorrectHole_, so a second one, or a late one for round
    // 6, does nothing.
    if (running_ && currentCorrectHole_ == h && tap->roundIndex == promptCount_) otherPlayerTook(h);
}

void WhackBunnyRules::onRoundStart() {
    if (!inRoom() || !setup_.roundPath) return;
    if (setup_.isLead) {
        startGame();
        return;
    }
    // A pupil only starts the clock and waits: the holes are filled by the lead's rounds.
    if (finalizing_) beginNextPupilGame();
    running_ = true;
    finalizing_ = false;
    secondsLeft_ = Whack::kGameSeconds;
    changed();
    startTimer();
}

// Stops on the room's word. Unlike stopGame() it reports nothing to the room and saves nothing,
// and it lowers the pupil's holes as well.
void WhackBunnyRules::onRoundStop() {
    if (!inRoom() || !setup_.roundPath || !running_) return;
    // Makes steps still waiting from this game fail their generation test.
    ++gameGeneration_;
    running_ = false;
    clock_.cancel();
    nextPrompt_.cancel();
    pendingPrompt_.reset();
    tapLock_ = false;
    cancelHoleTimers();
    clearCurrentPrompt();
    for (WhackHole& h : holes_) h.isActive = false;
    for (WhackHole& h : studentHoles_) h.isActive = false;
    changed();
}

}  // namespace quillon
