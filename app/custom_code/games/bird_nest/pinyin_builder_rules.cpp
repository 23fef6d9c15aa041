// The pinyin builder's part of BirdGameRules: choosing an initial, a final
// and a tone, the automatic submit, judging with hints by level, the
// auto-fill, the next question with its level-ups, and following another
// room player on the same character.

#include "app/custom_code/games/bird_nest/bird_game_rules.h"
#include "app/custom_code/games/bird_nest/pinyin_builder_text.h"
#include "app/custom_code/games/frame/game_draws.h"

namespace quillon {

// Puts the run back to its start: question 0 at level 1 with no streak. preparePinyinQuestion
// clears the per-character part again, but leaves index, level and streak alone so that they last
// from one character to the next.
void BirdGameRules::resetPinyinBuilder() {
    _selectedInitial.reset();
    _selectedFinal.reset();
    _selectedTone.reset();
    _targetPinyin.reset();
    _attempts = 0;
    _showAnswer = false;
    _psQuestionIndex = 0;
    _psLevel = 1;
    _psShowLevelUp = false;
    _psStreak = 0;
    _psFloatText.clear();
    autoSubmit_ = 0;
}

void BirdGameRules::preparePinyinQuestion() {
    _targetPinyin = _currentZi ? _currentZi->pinyin() : QString();
    _selectedInitial.reset();
    _selectedFinal.reset();
    _selectedTone.reset();
    _attempts = 0;
    _showAnswer = false;
    // A submit still waiting from the previous character would otherwise fire on the new one and
    // judge whatever had been chosen by then.
    steps_.cancel(autoSubmit_);
    autoSubmit_ = 0;
}

// Like the final and the tone, an initial is taken only in a running pinyin game with a character
// to build. An empty string is a real choice here (the empty initial), which the optional keeps
// apart from "not chosen yet".
void BirdGameRules::_onInitialSelected(const QString& initial) {
    if (_mode != GameMode::pinyinSelection || _gameCompleted || _isPaused || !_currentZi) return;
    _selectedInitial = initial;
    changed();
    _autoCheckIfComplete();
}

void BirdGameRules::_onFinalSelected(const QString& final) {
    if (_mode != GameMode::pinyinSelection || _gameCompleted || _isPaused || !_currentZi) return;
    _selectedFinal = final;
    changed();
    _autoCheckIfComplete();
}

void BirdGameRules::_onToneSelected(const QString& tone) {
    if (_mode != GameMode::pinyinSelection || _gameCompleted || _isPaused || !_currentZi) return;
    _selectedTone = tone;
    changed();
    _autoCheckIfComplete();
}

void BirdGameRules::_autoCheckIfComplete() {
    if (!autoSubmitsAt(_psLevel)) return;
    // The test is for a choice made, not for a non-empty text, so the empty initial counts towards
    // a full selection.
    if (!_selectedInitial || !_selectedFinal || !_selectedTone) return;
    // A newer full selection replaces the submit still waiting: one question is judged once.
    steps_.cancel(autoSubmit_);
    autoSubmit_ = steps_.after(PinyinBuilder::kAutoSubmitMs, [this] {
        // Cleared before the submit, which cancels autoSubmit_ and would otherwise be given the
        // step that is running now.
        autoSubmit_ = 0;
        if (mounted()) _onPinyinSubmit();
    });
}

void BirdGameRules::_onPinyinSubmit() {
    // No answer is judged while the last one's feedback shows, nor once another player took the character.
    if (_gameCompleted || _isPaused || !_currentZi || _showFeedback || takenByPeer_ || _psShowLevelUp) return;
    // One of the two is enough to be judged. A missing part joins as nothing, so "h" and "ao"
    // without a tone give "hao", which is wrong for "hao3".
    if (!_selectedInitial && !_selectedFinal) return;
    steps_.cancel(autoSubmit_);
    autoSubmit_ = 0;
    const QString answer =
        _selectedInitial.value_or(QString()) + _selectedFinal.value_or(QString()) + _selectedTone.value_or(QString());
    const QString target = _targetPinyin.value_or(QString());
    sound("drop");
    // The delayed steps below compare this number with question_ to tell whether their character
    // is still the current one.
    const int question = question_;
    if (!samePinyin(answer, target)) {
        _psStreak = 0;
        ++_mistakes;
        ++_attempts;
        _showFeedback = true;
        _lastAnswerCorrect = false;
        const int reveal = revealAtAttempt(_psLevel);
        // At level 1 the second wrong attempt shows the answer and the third fills it in; at level
        // 2 it is the third and the fourth. The top level gives 0 here, so nothing is revealed,
        // but the fourth attempt still fills.
        if (reveal > 0 && _attempts >= reveal) _showAnswer = true;
        // Equality rather than "at least", so further mistakes on the same character do not start
        // the fill again.
        if (_attempts == fillAtAttempt(_psLevel)) _autoFillCorrectAnswer();
        if (onShake) onShake();
        sound("wrong");
        if (onWrongAnswer) onWrongAnswer();
        if (!target.isEmpty() && onPinyin) onPinyin(target);
        changed();
        steps_.after(BirdNest::kWrongFeedbackMs, [this, question] {
            if (!mounted() || question != question_ || !_showFeedback || _lastAnswerCorrect) return;
            _showFeedback = false;
            changed();
        });
        return;
    }
    // The index before it is raised, so the room hears the number of the question just answered.
    const int round = _psQuestionIndex;
    // The character that comes next, read before the callbacks below run.
    const QString nextZi = _characters.isEmpty() ? QString() : _characters.first().zi();
    const QString nextPinyin = _characters.isEmpty() ? QString() : _characters.first().pinyin();
    ++_psQuestionIndex;
    // Built from the streak before this answer and ahead of onFloatScore: a streak of 0 gives
    // "+100", of 2 "+150".
    _psFloatText = floatScoreText(_psStreak);
    ++_psStreak;
    if (onFloatScore) onFloatScore();
    // The score counts right answers, so it rises by 1 whatever the floating text says.
    ++_score;
    _showFeedback = true;
    _lastAnswerCorrect = true;
    if (onBounce) onBounce();
    if (onCorrectAnswer) onCorrectAnswer();
    if (inRoom_ && link_) {
        CorrectNestNote note;
        note.zi = _currentZi->zi();
        note.fromZi = note.zi;
        note.nextZi = nextZi;
        note.nextPinyin = nextPinyin;
        link_->broadcastProgress(QString::fromLatin1(BirdNest::kPinyinSelectionAnswered),
                                 pinyinAnsweredPayload(note, round));
    }
    changed();
    afterRightAnswer(question, [this] { _loadPinyinSelectionQuestion(); });
}

// Fills the choices after 800 ms and submits 500 ms later. It sets the fields directly, not
// through the selection handlers, so no automatic submit is started as well. The three parts join
// back to exactly the target, and they pass through the same submit as a player's answer.
void BirdGameRules::_autoFillCorrectAnswer() {
    const PinyinChoices choices = splitPinyin(_targetPinyin.value_or(QString()));
    const int question = question_;
    steps_.after(PinyinBuilder::kAutoFillMs, [this, question, choices] {
        if (!mounted() || question != question_ || _gameCompleted) return;
        _selectedInitial = choices.initial;
        _selectedFinal = choices.final;
        _selectedTone = choices.tone;
        changed();
        steps_.after(PinyinBuilder::kAutoFillSubmitMs, [this, question] {
            if (mounted() && question == question_) _onPinyinSubmit();
        });
    });
}

void BirdGameRules::_loadPinyinSelectionQuestion() {
    if (_psQuestionIndex >= PinyinBuilder::kQuestions) {
        _onGameComplete();
        return;
    }
    // An emptied queue is refilled from the full list, so a short list repeats characters within
    // one run.
    if (_characters.isEmpty()) {
        _characters = _allCharacters;
        shuffleWith(_random, _characters);
    }
    if (_characters.isEmpty()) {
        _onGameComplete();  // nothing to ask at all
        return;
    }
    // The index has already moved on, so the level rises before questions 5 and 10 (counted from
    // 0). While _psShowLevelUp is set, _onPinyinSubmit judges nothing.
    if (_psQuestionIndex > 0 && _psQuestionIndex % PinyinBuilder::kLevelEvery == 0 && _psLevel < PinyinBuilder::kTopLevel) {
        ++_psLevel;
        _psShowLevelUp = true;
        changed();
        const int question = question_;
        steps_.after(PinyinBuilder::kLevelUpMs, [this, question] {
            if (!mounted() || question != question_ || _gameCompleted) return;
            _psShowLevelUp = false;
            _doLoadPinyinQuestion();
        });
        return;
    }
    _doLoadPinyinQuestion();
}

void BirdGameRules::_doLoadPinyinQuestion() {
    if (_characters.isEmpty()) return;
    _currentZi = _characters.takeFirst();
    // A new number makes the steps that hold the old one (wrong feedback, auto-fill, level-up)
    // lapse when they fire.
    ++question_;
    takenByPeer_ = false;
    usedCharacters().insert(_currentZi->zi());
    preparePinyinQuestion();
    changed();
    const QString pinyin = _currentZi->pinyin();
    if (!pinyin.isEmpty())
        steps_.after(BirdNest::kPinyinDelayMs, [this, pinyin] {
            if (mounted() && onPinyin) onPinyin(pinyin);
        });
}

void BirdGameRules::_advancePinyinFromPeer(const QString& fromZi, const QString& nextPinyin, int nextRound,
                                           const QString& nextZi) {
    if (_gameCompleted || !_currentZi) return;
    // A note about a character other than the one shown here is ignored; one without a character
    // is taken as it is.
    if (!fromZi.isEmpty() && fromZi != _currentZi->zi()) return;
    if (nextZi.isEmpty()) {
        _onGameComplete();
        return;
    }
    // Has to come before the load, which takes its character from the front of _characters. The
    // peer's round replaces the own index, so the end and the level-ups follow the shared count.
    moveQueueTo(nextZi, nextPinyin);
    _psQuestionIndex = nextRound;
    _loadPinyinSelectionQuestion();
}

}  // namespace quillon
