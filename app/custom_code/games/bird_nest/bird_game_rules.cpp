/*
 * Deals characters one at a time, sets the right syllable among wrong ones on the nests and judges
 * the drops. _initializeGame() or a room's round fills the queue and _loadNextCharacter() takes
 * from its front; a right answer, local or from a peer, leads back there until the queue is empty
 * and _onGameComplete() ends the game. The waits in between are delayed steps in steps_, which can
 * outlive the question that queued them, so they check mounted(), question_ or the character
 * before they act. Results leave through optional callbacks and, in a room, through link_.
 */
#include "app/custom_code/games/bird_nest/bird_game_rules.h"

#include "app/custom_code/games/frame/game_draws.h"
#include "app/custom_code/games/frame/game_time_text.h"

#include <QDebug>

namespace quillon {

using Json = nlohmann::ordered_json;

namespace {

ZiDataStruct ziOf(const QString& zi, const QString& pinyin) { return ZiDataStruct({.zi = zi, .pinyin = pinyin}); }

// A peer's nickname as the banner shows it: plain text, at most 16 characters.
QString shortName(const QString& name) {
    QString out;
    int count = 0;
    for (qsizetype i = 0; i < name.size() && count < BirdNest::kMostNicknameChars; ++i, ++count) {
        out += name.at(i);
        // A surrogate pair is copied whole and counts once, so the cut cannot split a character;
        // the result may therefore hold more QChars than the limit.
        if (name.at(i).isHighSurrogate() && i + 1 < name.size()) out += name.at(++i);
    }
    return out;
}

}  // namespace

BirdGameRules::BirdGameRules(std::optional<GameMode> mode, bool inRoom, std::optional<QString> nickname,
                             RandomSource& random, DelayScheduler* delays, FrameClock* frames)
    : nickname_(std::move(nickname)),
      inRoom_(inRoom),
      _random(random),
      steps_(delays, &anchor_),
      _clockTimer(delays, &anchor_),
      _stopwatch(frames) {
    // Without a mode, _mode keeps the default of its declaration.
    if (mode) _mode = *mode;
}

// The pending steps and the clock capture this, so they are dropped before the members go.
BirdGameRules::~BirdGameRules() {
    steps_.cancelAll();
    _clockTimer.cancel();
}

// One set for the whole process: it outlasts a game and is shared by all instances.
// _loadNextCharacter() adds to it, and _getAvailableCharacters() empties it once every character
// on offer is in it.
QSet<QString>& BirdGameRules::usedCharacters() {
    static QSet<QString> used;
    return used;
}

QList<ZiDataStruct> BirdGameRules::fallbackCharacters() {
    QList<ZiDataStruct> list;
    const std::pair<const char16_t*, const char*> rows[] = {
        {u"中", "zhong1"}, {u"国", "guo2"}, {u"学", "xue2"}, {u"习", "xi2"},
        {u"好", "hao3"},   {u"大", "da4"},  {u"小", "xiao3"}, {u"人", "ren2"},
    };
    for (const auto& [zi, pinyin] : rows) list.append(ziOf(QString::fromUtf16(zi), QString::fromLatin1(pinyin)));
    return list;
}

// Wrong answers for the nests when the game's own characters have too few different syllables.
const QStringList& BirdGameRules::fallbackSyllables() {
    static const QStringList syllables = {
        QStringLiteral("ma1"), QStringLiteral("ma2"), QStringLiteral("ma3"),  QStringLiteral("ma4"),
        QStringLiteral("ba1"), QStringLiteral("ba2"), QStringLiteral("ba3"),  QStringLiteral("ba4"),
        QStringLiteral("shi1"), QStringLiteral("shi2"), QStringLiteral("shi4"), QStringLiteral("yi1"),
        QStringLiteral("yi2"), QStringLiteral("yi4"), QStringLiteral("bu4"),  QStringLiteral("de5"),
        QStringLiteral("le5"), QStringLiteral("wo3"), QStringLiteral("ni3"),  QStringLiteral("ta1"),
        QStringLiteral("zhe4"), QStringLiteral("na4"), QStringLiteral("ge4"),
    };
    return syllables;
}

// The pinyin builder is rated by score alone, against fixed thresholds. The nests are rated by
// mistakes, with an integer third: of 8 characters the third is 2, so 1 or 2 mistakes give two
// stars and 3 give one; of 2 characters it is 0, so a single mistake already gives one star.
int BirdGameRules::starsFor(GameMode mode, int score, int mistakes, int total) {
    if (mode == GameMode::pinyinSelection) return score >= 13 ? 3 : score >= 10 ? 2 : 1;
    if (mistakes == 0) return 3;
    return mistakes > total / 3 ? 1 : 2;
}

int BirdGameRules::starCount() const { return starsFor(_mode, _score, _mistakes, _totalCharacters); }

QString BirdGameRules::_calculateStars() const { return QStringLiteral("⭐").repeated(starCount()); }

void BirdGameRules::changed() {
    if (onChanged) onChanged();
}

void BirdGameRules::sound(const char* name) {
    if (onSound) onSound(QString::fromLatin1(name));
}

void BirdGameRules::startBgm() {
    // An unset musicAllowed counts as permission. A refusal leaves _bgmPlaying false, so a later
    // call asks again.
    if (_bgmPlaying || (musicAllowed && !musicAllowed())) return;
    _bgmPlaying = true;
    if (onMusic) onMusic(true);
}

void BirdGameRules::stopBgm() {
    _bgmPlaying = false;
    if (onMusic) onMusic(false);
}

void BirdGameRules::tick() {
    if (!mounted()) {
        _clockTimer.cancel();
        return;
    }
    // The tick falls on a whole second of play; the frame clock may not have reached it yet.
    const long long ms = _stopwatch.elapsedMs();
    // Rounds to the nearest tick instead of down: with a tick of 1000 ms, 2990 gives 3000, where
    // cutting off would show the old second again.
    _timeText = gameTimeText((ms + BirdNest::kClockMs / 2) / BirdNest::kClockMs * BirdNest::kClockMs);
    changed();
}

void BirdGameRules::startClock() {
    _clockTimer.every(BirdNest::kClockMs, [this] { tick(); });
}

// ---------------------------------------------------------------- a game

QList<ZiDataStruct> BirdGameRules::_getAvailableCharacters() {
    QList<ZiDataStruct> all = lesson ? lesson() : QList<ZiDataStruct>();
    if (all.isEmpty()) all = fallbackCharacters();
    QSet<QString>& used = usedCharacters();
    QList<ZiDataStruct> fresh, old;
    for (const ZiDataStruct& z : all) (used.contains(z.zi()) ? old : fresh).append(z);
    // Everything has been asked before: the memory starts afresh and the whole list is on offer.
    if (fresh.isEmpty()) {
        used.clear();
        return all;
    }
    shuffleWith(_random, fresh);
    return fresh + old;
}

void BirdGameRules::_initializeGame() {
    // Steps of an earlier game (a pending next character, a banner) must not touch this one.
    steps_.cancelAll();
    _peerBanner.clear();
    _clockTimer.cancel();
    _stopwatch.stop();
    _stopwatch.reset();
    startBgm();
    // Nests left from a room's round are matched to the queue by position, and the queue is about
    // to be dealt anew.
    _roundNestOptions.clear();
    _roundCorrectIndices.clear();
    _allCharacters = _getAvailableCharacters();
    _totalCharacters = int(_allCharacters.size());
    _characters = _allCharacters;
    shuffleWith(_random, _characters);
    _score = 0;
    _mistakes = 0;
    _gameCompleted = false;
    _showFeedback = false;
    _lastAnswerCorrect = false;
    takenByPeer_ = false;
    scoreReported_ = false;
    _timeText = QStringLiteral("00:00");
    resetPinyinBuilder();
    changed();
    _loadNextCharacter();
    // A load that ended the game has already stopped the watch; starting it here would let time
    // run on in a finished game.
    if (_gameCompleted) return;
    _stopwatch.start();
    if (!_isPaused) startClock();
}

void BirdGameRules::_loadNextCharacter() {
    if (_characters.isEmpty()) {
        _onGameComplete();
        return;
    }
    _currentZi = _characters.takeFirst();
    // A new number for every character taken; delayed steps that kept the old one see that their
    // question is over.
    ++question_;
    takenByPeer_ = false;
    usedCharacters().insert(_currentZi->zi());
    // The place of the taken character in the round: with 10 in all and 7 still queued it is 2.
    // This holds because a round's queue starts in the same order as _allCharacters and loses
    // characters from its front.
    const qsizetype i = (_allCharacters.size() - _characters.size()) - 1;
    bool preset = false;
    if (!_roundNestOptions.isEmpty() && i >= 0 && i < _roundNestOptions.size() && !_roundNestOptions.at(i).isEmpty()) {
        const QStringList& options = _roundNestOptions.at(i);
        const int correct = _roundCorrectIndices.value(i, 0);
        // The round's nests are this character's only when its syllable is on the right one
        // (a character put in front of the queue by another player's note has none of its own).
        if (validNestOptions(options, correct) && options.at(correct) == _currentZi->pinyin()) {
            _nestOptions = options;
            _correctNestIndex = correct;
            preset = true;
        }
    }
    if (!preset) _generatePinyinOptions();
    if (_mode == GameMode::pinyinSelection) preparePinyinQuestion();
    changed();
    // The step gets its own copy, since _currentZi may have changed by the time it runs.
    const QString pinyin = _currentZi->pinyin();
    if (!pinyin.isEmpty())
        steps_.after(BirdNest::kPinyinDelayMs, [this, pinyin] {
            if (mounted() && onPinyin) onPinyin(pinyin);
        });
}

void BirdGameRules::_generatePinyinOptions() {
    if (!_currentZi) return;
    const QString p = _currentZi->pinyin();
    QStringList options{p};
    QStringList candidates;
    // Starting with the right syllable in seen keeps it out of the wrong ones, so it stands on one
    // nest and indexOf() below finds that one. Characters that share a syllable add it once.
    QSet<QString> seen{p};
    auto add = [&](const QString& s) {
        if (s.isEmpty() || seen.contains(s)) return;
        seen.insert(s);
        candidates.append(s);
    };
    for (const ZiDataStruct& z : _allCharacters) add(z.pinyin());
    for (const QString& s : fallbackSyllables()) add(s);
    // Mixes the game's own syllables with the fallback ones, so neither group is preferred; the
    // first few fill the nests left beside the right answer.
    shuffleWith(_random, candidates);
    for (const QString& c : candidates) {
        if (options.size() >= BirdNest::kNests) break;
        options.append(c);
    }
    shuffleWith(_random, options);
    _nestOptions = options;
    _correctNestIndex = int(options.indexOf(p));
}

void BirdGameRules::_onDragToNest(int nestIndex) {
    // One character scores at most once: no drop while its feedback shows or after another player took it.
    if (_mode != GameMode::birdNest) return;
    if (_isPaused || !_currentZi || _gameCompleted || _showFeedback || takenByPeer_) return;
    if (nestIndex < 0 || nestIndex >= _nestOptions.size()) return;
    sound("drop");
    const int question = question_;
    // A wrong drop keeps the character: once the feedback is gone the pupil can try again, and
    // further misses count too.
    if (nestIndex != _correctNestIndex) {
        ++_mistakes;
        _showFeedback = true;
        _lastAnswerCorrect = false;
        if (onShake) onShake();
        sound("wrong");
        if (onWrongAnswer) onWrongAnswer();
        changed();
        steps_.after(BirdNest::kWrongFeedbackMs, [this, question] {
            // Clears just the wrong-answer mark of the same question; a later question's feedback
            // stays.
            if (!mounted() || question != question_ || !_showFeedback || _lastAnswerCorrect) return;
            _showFeedback = false;
            changed();
        });
        return;
    }
    // Looked up before the load, because the note tells the other players where to go next. With
    // an empty queue nextZi stays empty, which they take as the end of the game.
    const std::optional<ZiDataStruct> next =
        _characters.isEmpty() ? std::nullopt : std::optional<ZiDataStruct>(_characters.first());
    ++_score;
    _showFeedback = true;
    _lastAnswerCorrect = true;
    if (inRoom_ && link_) {
        CorrectNestNote note;
        note.zi = _currentZi->zi();
        note.pinyin = _currentZi->pinyin();
        note.fromZi = note.zi;
        note.nextZi = next ? next->zi() : QString();
        note.nextPinyin = next ? next->pinyin() : QString();
        link_->broadcastProgress(QString::fromLatin1(BirdNest::kCorrectNest), correctNestPayload(note));
    }
    if (onBounce) onBounce();
    changed();
    afterRightAnswer(question, [this] { _loadNextCharacter(); });
}

// Queues the sound and the move to the next question separately: the sound plays even if a peer's
// note has moved the game on, while next runs just for the question that was answered.
void BirdGameRules::afterRightAnswer(int question, std::function<void()> next) {
    steps_.after(BirdNest::kCorrectSoundMs, [this] {
        if (mounted()) sound("correct");
    });
    steps_.after(BirdNest::kNextAfterRightMs, [this, question, next = std::move(next)] {
        // Another player's note may have moved the game on meanwhile.
        if (!mounted() || question != question_ || _gameCompleted) return;
        // Cleared before next(), since drops are refused while feedback shows.
        _showFeedback = false;
        next();
    });
}

void BirdGameRules::_onGameComplete() {
    if (_gameCompleted) return;
    // Stopped before it is read, so the final time is the exact one and not the last tick's.
    _stopwatch.stop();
    _clockTimer.cancel();
    _timeText = gameTimeText(_stopwatch.elapsedMs());
    stopBgm();
    sound("win");
    // Set before the callbacks and reports below, so a call that comes back in through them cannot
    // end the game twice.
    _gameCompleted = true;
    _showFeedback = false;
    changed();
    if (inRoom_) {
        if (link_) {
            // scoreReported_ is shared with _onRoundStopFromEngine(), so whichever end comes first
            // sends the score.
            if (!scoreReported_) link_->reportScore(_score);
            scoreReported_ = true;
            link_->reportRoundComplete(true);
        }
        return;
    }
    if (onSoloComplete) onSoloComplete();
}

// The watch, the clock and the music stop and resume together, though startBgm() may still
// decline.
void BirdGameRules::togglePause() {
    if (_gameCompleted && !_isPaused) return;
    _isPaused = !_isPaused;
    if (_isPaused) {
        _stopwatch.stop();
        _clockTimer.cancel();
        stopBgm();
    } else {
        _stopwatch.start();
        startClock();
        startBgm();
    }
    changed();
}

// ---------------------------------------------------------------- the room

Json BirdGameRules::buildRound(qint64) {
    // Starts the lead's own game first, then draws nests for the characters of that same queue, so
    // the lead and the payload agree on the order.
    if (_mode == GameMode::pinyinSelection) return pinyinBuilderRoundPayload();
    _initializeGame();
    // The whole shuffled list, the character already on the lead's egg first.
    QList<ZiDataStruct> round;
    if (_currentZi) round.append(*_currentZi);
    round += _characters;
    // Shortens the list that is sent; the lead's own queue is not touched here.
    if (round.size() > BirdNest::kMostRoundCharacters) round.resize(BirdNest::kMostRoundCharacters);
    // _generatePinyinOptions() reads and writes the members, so the lead's question is set aside
    // and put back after the loop. Otherwise the egg would show the round's last character.
    const std::optional<ZiDataStruct> first = _currentZi;
    const QStringList firstOptions = _nestOptions;
    const int firstCorrect = _correctNestIndex;
    QList<BirdRoundEntry> entries;
    for (const ZiDataStruct& z : round) {
        _currentZi = z;
        _generatePinyinOptions();
        entries.append(BirdRoundEntry{z, _nestOptions, _correctNestIndex});
    }
    _currentZi = first;
    _nestOptions = firstOptions;
    _correctNestIndex = firstCorrect;
    return birdRoundPayload(entries);
}

void BirdGameRules::_onRoundStartFromEngine(const RoundStartEvent& event) {
    if (!mounted()) return;
    const BirdRound round = readBirdRound(event.payload);
    if (round.kind == BirdRound::Kind::refused) return;  // logged by the reader; the game stays as it is
    // A game already in the pinyin builder stays in it, whatever kind of accepted round arrives.
    if (round.kind == BirdRound::Kind::pinyinBuilder || _mode == GameMode::pinyinSelection) {
        _mode = GameMode::pinyinSelection;
        _gameCompleted = false;
        _score = 0;
        _initializeGame();
        return;
    }
    // No characters in the payload: the player gets a game dealt locally.
    if (round.kind != BirdRound::Kind::characters) {
        _initializeGame();
        return;
    }
    steps_.cancelAll();
    _peerBanner.clear();
    _allCharacters = round.characters;
    _totalCharacters = int(_allCharacters.size());
    // Not shuffled: the nests are found by position, and the players should meet the characters in
    // the same order.
    _characters = _allCharacters;
    _roundNestOptions = round.nestOptions;
    _roundCorrectIndices = round.correctIndexes;
    _score = 0;
    _mistakes = 0;
    _gameCompleted = false;
    _showFeedback = false;
    _lastAnswerCorrect = false;
    scoreReported_ = false;
    _mode = GameMode::birdNest;
    _timeText = QStringLiteral("00:00");
    _clockTimer.cancel();
    _stopwatch.stop();
    _stopwatch.reset();
    // The watch and clock start before the load here; if the load finds no character,
    // _onGameComplete() stops them again.
    _stopwatch.start();
    if (!_isPaused) startClock();
    _loadNextCharacter();
    changed();
}

void BirdGameRules::_onProgressFromOther(const ProgressEvent& event) {
    if (!mounted() || _gameCompleted) return;
    // A player's own note coming back must not block or move the player's game.
    if (nickname_ && event.from == *nickname_) return;
    const bool pinyinNote = event.action == QLatin1String(BirdNest::kPinyinSelectionAnswered);
    if (event.action != QLatin1String(BirdNest::kCorrectNest) && !pinyinNote) return;
    const std::optional<CorrectNestNote> note = readCorrectNest(event.payload);
    if (!note) return;
    std::optional<int> nextRound;
    if (pinyinNote) {
        nextRound = readNextRound(event.payload);
        // Only the pinyin builder follows it, and only to a question of its game.
        if (_mode != GameMode::pinyinSelection || !nextRound) return;
    }
    _peerBanner.show(QStringLiteral("✓ ") + shortName(event.from) + QStringLiteral(" → ") + note->zi,
                     BirdNest::kPeerBannerMs);
    // The character is settled for everybody on it: nobody else scores it now.
    if (_currentZi && (note->fromZi.isEmpty() || note->fromZi == _currentZi->zi()) &&
        !(_showFeedback && _lastAnswerCorrect))
        takenByPeer_ = true;
    changed();
    const CorrectNestNote n = *note;
    // The delay leaves the banner time to be read. The player may move on meanwhile, so fromZi is
    // compared again when the step runs.
    steps_.after(BirdNest::kFollowPeerMs, [this, n, nextRound] {
        if (!mounted()) return;
        if (nextRound) _advancePinyinFromPeer(n.fromZi, n.nextPinyin, *nextRound, n.nextZi);
        else _advanceFromPeer(n.fromZi, n.nextPinyin, n.nextZi);
    });
}

void BirdGameRules::_advanceFromPeer(const QString& fromZi, const QString& nextPinyin, const QString& nextZi) {
    if (_gameCompleted || !_currentZi) return;
    // Also settles a tie: if the player's own right answer has already loaded the next character,
    // the peer's note no longer fits and nothing is skipped.
    if (!fromZi.isEmpty() && fromZi != _currentZi->zi()) return;  // the local player is already elsewhere
    if (nextZi.isEmpty()) {
        _onGameComplete();
        return;
    }
    moveQueueTo(nextZi, nextPinyin);
    _loadNextCharacter();
}

// Leaves the wanted character at the front for the _loadNextCharacter() that must follow. With 大,
// 小, 人 queued and 人 wanted, found is 2 and the first two are dropped. A character not in the queue
// is put in front and nothing is dropped. An empty nextPinyin matches any reading.
void BirdGameRules::moveQueueTo(const QString& nextZi, const QString& nextPinyin) {
    qsizetype found = -1;
    for (qsizetype i = 0; i < _characters.size() && found < 0; ++i) {
        const ZiDataStruct& z = _characters.at(i);
        if (z.zi() == nextZi && (nextPinyin.isEmpty() || z.pinyin() == nextPinyin)) found = i;
    }
    if (found >= 0) _characters.remove(0, found);
    else _characters.prepend(ziOf(nextZi, nextPinyin));
    // The load does not reset these, and feedback left showing would block drops on the new
    // character.
    _showFeedback = false;
    _lastAnswerCorrect = false;
}

void BirdGameRules::_onRoundStopFromEngine() {
    if (!mounted()) return;
    _stopwatch.stop();
    _clockTimer.cancel();
    // The player finished earlier, and _onGameComplete() has done the reporting.
    if (_gameCompleted) return;
    _gameCompleted = true;
    _showFeedback = false;
    stopBgm();
    // The round ended before this player's own end: its whole score still reaches the room, once.
    if (link_ && !scoreReported_) link_->reportScore(_score);
    // Set even without a link. Unlike a normal finish, this end plays no win sound and reports no
    // completed round.
    scoreReported_ = true;
    changed();
}

}  // namespace quillon
