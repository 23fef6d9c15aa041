// The end of a flash-card session: the award "flipcard" and the completion
// dialog, the session quiz and its award, the mascot's rotation of lines
// about the card on top, and a sentence played out of the lesson recording.

#include "app/backend/content/book_content_manager.h"
#include "app/custom_code/actions/card_back/lesson_clip.h"
#include "app/custom_code/actions/lessons/lesson_text_ops.h"
#include "app/custom_code/actions/playback/playback_service.h"
#include "app/custom_code/actions/show_game_completion_dialog/show_game_completion_dialog.h"
#include "app/custom_code/games/frame/delay_wait.h"
#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/mascot/mascot_buddy_service.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/widgets/flip_card_control/flip_card_control.h"
#include "app/custom_code/widgets/zi_board_back/clip_player.h"
#include "app/loomwork/custom_functions/text_helpers/pinyin_tone.h"

#include <QDebug>
#include <QRegularExpression>

namespace quillon {

namespace {

// Stars for a reviewed share: 9 of 10 cards give 3, 6 of 10 give 2, and anything lower still gives
// 1.
int passStars(double ratio) { return ratio >= 0.9 ? 3 : ratio >= 0.6 ? 2 : 1; }
// The quiz is milder at the top: 4 of 5 correct gives 3 stars here, where passStars would give 2
// for the same ratio.
int quizStars(double ratio) { return ratio >= 0.8 ? 3 : ratio >= 0.6 ? 2 : 1; }

// Text that cannot be converted is shown as it came, so a malformed pinyin does not stop the
// mascot's line.
QString marked(const QString& text) {
    try {
        return convertPinyinTone(text);
    } catch (...) {
        return text;
    }
}

}  // namespace

// Awards the finished pass, then shows the dialog and waits until it is dismissed. The completion
// flag stays up across these waits, so a further call in the meantime stops the stopwatch and
// returns without a second award.
QCoro::Task<void> FlipCardControl::showCompletionDialog() {
    deck_->stopStopwatch();
    if (deck_->completionInProgress()) co_return;
    deck_->setCompletionInProgress(true);
    std::weak_ptr<int> alive = life_;
    // The counts and the time are read before the first wait, so the award, the stars and the
    // dialog rows describe the same moment.
    const int reviewed = deck_->cardsReviewed();
    const int total = deck_->totalCards();
    qDebug().noquote() << QStringLiteral("📊 _showCompletionDialog: starting (cards=%1/%2)").arg(reviewed).arg(total);
    const QString elapsed = FlipCardDeck::elapsedText(deck_->elapsedMs());
    // An empty deck gives ratio 0 instead of a division by zero, which means one star and, outside
    // the daily challenge, no quiz button.
    const double ratio = total < 1 ? 0 : double(reviewed) / total;
    const int stars = passStars(ratio);
    GameReward reward;
    if (GameProgressService* p = env_.deck.progress) {
        co_await p->load();
        reward = co_await p->awardGameCompletion(QStringLiteral("flipcard"), reviewed, stars);
    }
    if (MascotBuddyService* mascot = env_.mascot) {
        mascot->onGameComplete(stars, ratio >= 1.0);
        if (reward.leveledUp) mascot->onLevelUp();
    }
    if (!alive.lock()) co_return;
    // Follows the award, so the deck's progress is read with this pass already counted.
    co_await deck_->loadProgress();
    if (!alive.lock()) co_return;
    QList<CompletionStatStruct> rows = {
        CompletionStatStruct({.iconName = QStringLiteral("timer"),
                              .label = t(QStringLiteral("Time"), QStringLiteral("时间")),
                              .value = elapsed}),
        CompletionStatStruct({.iconName = QStringLiteral("check_circle"),
                              .label = t(QStringLiteral("Cards"), QStringLiteral("卡片")),
                              .value = QString::number(reviewed)}),
        CompletionStatStruct({.iconName = QStringLiteral("star"),
                              .label = t(QStringLiteral("Total"), QStringLiteral("总数")),
                              .value = QString::number(total)})};
    if (reward.xp > 0)
        rows << CompletionStatStruct({.iconName = QStringLiteral("bolt"),
                                      .label = QStringLiteral("XP"),
                                      .value = QStringLiteral("+%1").arg(reward.xp)});
    if (reward.coins > 0)
        rows << CompletionStatStruct({.iconName = QStringLiteral("monetization_on"),
                                      .label = t(QStringLiteral("Coins"), QStringLiteral("金币")),
                                      .value = QStringLiteral("+%1").arg(reward.coins)});
    // The dialog's two actions. Each may be called after the screen has gone, hence the life
    // check, and neither suspends, so its work is done within the call.
    const auto review = [this, alive]() -> QCoro::Task<void> {
        if (alive.lock()) deck_->initializeCards();
        co_return;
    };
    const auto quiz = [this, alive]() -> QCoro::Task<void> {
        if (alive.lock()) startSessionQuiz();
        co_return;
    };
    CompletionOptions options;
    // Passed on so the dialog can tell that the award was not stored.
    options.notSaved = !reward.stored;
    // Which buttons appear: the daily challenge puts the quiz first and the review second.
    // Otherwise the review is first, and the quiz is added from a ratio of 0.6, so 3 of 5 cards
    // offer it and 2 of 5 do not.
    CompletionAction main = review;
    QString mainText = t(QStringLiteral("Review Again"), QStringLiteral("再复习一次"));
    if (o_.isDailyChallenge) {
        main = quiz;
        mainText = t(QStringLiteral("Take Quiz 🎯"), QStringLiteral("参加测验 🎯"));
        options.onSecondAction = review;
        options.secondButtonText = t(QStringLiteral("Review Again"), QStringLiteral("再复习一次"));
        // Each button with its own icon: the quiz's, and replay for another round.
        options.buttonIcon = QStringLiteral("quiz");
        options.secondButtonIcon = QStringLiteral("replay");
    } else if (ratio >= 0.6) {
        options.onSecondAction = quiz;
        options.secondButtonText = t(QStringLiteral("Quiz 🎯"), QStringLiteral("测验 🎯"));
    }
    GameContext& game = env_.game ? *env_.game : appGameContext();
    co_await showGameCompletionDialog(
        game, this, t(QStringLiteral("🎉 Well Done! 🎉"), QStringLiteral("🎉 做得好！🎉")),
        t(QStringLiteral("You reviewed all cards!"), QStringLiteral("你复习了所有卡片！")), rows, main, mainText,
        options);
    qDebug().noquote() << QStringLiteral("📊 Completion dialog dismissed");
    if (alive.lock()) deck_->setCompletionInProgress(false);
}

// Opens the quiz when the app state's card list holds at least two entries with both zi and
// pinyin. Entries are counted, not distinct values, so the same one twice passes here; the quiz
// makes its own check and reports 0 of 0 as skipped if it finds too little.
void FlipCardControl::startSessionQuiz() {
    int withPinyin = 0;
    if (env_.deck.appState)
        for (const ZiCardStruct& c : env_.deck.appState->ziCardList()) {
            for (const ZiDataStruct& z : c.ziData())
                if (!z.zi().isEmpty() && !z.pinyin().isEmpty()) ++withPinyin;
            if (withPinyin >= 2) break;
        }
    if (withPinyin >= 2) {
        showSessionQuiz_ = true;
        rebuild();
        return;
    }
    showMessage(
        QStringLiteral("🎴  ") +
            t(QStringLiteral("Not enough characters with pinyin for the quiz — please review more cards first!"),
              QStringLiteral("拼音数据不足，无法进行测验 — 请先多复习一些卡片！")),
        4000, QColor::fromRgba(0xFFF57C00));
}

// Starts from the general game context and puts the deck's own services over it, so that answers
// in the quiz reach the same progress service and app state the deck uses. A service that is not
// set leaves the context's value in place.
GameContext FlipCardControl::quizContext() const {
    GameContext c = env_.game ? *env_.game : appGameContext();
    if (env_.deck.appState) c.appState = env_.deck.appState;
    if (env_.deck.progress) c.progress = env_.deck.progress;
    if (env_.deck.delays) c.delays = env_.deck.delays;
    if (env_.mascot) c.mascot = env_.mascot;
    return c;
}

// Closes the quiz and settles its award. A skipped or empty quiz earns none; in the daily
// challenge the user is reminded that the quiz is still to be done.
void FlipCardControl::onQuizComplete(int correct, int total, bool skipped) {
    showSessionQuiz_ = false;
    rebuild();
    if (skipped || total == 0) {
        if (o_.isDailyChallenge)
            showMessage(t(QStringLiteral("Complete the quiz to finish your daily challenge! 🎯"),
                          QStringLiteral("完成测验才能完成每日挑战！🎯")),
                        3000, QColor::fromRgba(0xFFF57C00));
        return;
    }
    const double ratio = total < 1 ? 0 : double(correct) / total;
    const int stars = quizStars(ratio);
    std::weak_ptr<int> alive = life_;
    // The lambda captures nothing and gets its values as parameters, because a coroutine copies
    // its parameters into its own frame. Captures would belong to the temporary lambda object,
    // which is gone at the end of this statement while the task may still be waiting.
    [](FlipCardControl* self, std::weak_ptr<int> alive, int correct, double ratio, int stars, bool daily,
       GameProgressService* p, std::function<QCoro::Task<void>()> onDone, DelayScheduler* delays) -> QCoro::Task<void> {
        if (!p) co_return;
        co_await p->load();
        // For 4 of 5 correct the call passes 80, 3 stars and 15. The last value depends on the
        // count, not the ratio: 4 of 10 also passes 15, though with one star.
        co_await p->awardGameCompletion(QStringLiteral("flipcard_quiz"), correct * 20, stars, correct >= 4 ? 15 : 0);
        // These records do not use self, so they are made even if the screen closed during the
        // award. One correct answer is enough for the first; the other two need a ratio of 0.6.
        if (correct >= 1) p->recordDailyCharLearned(correct);
        if (ratio >= 0.6) p->recordDailyQuizCompleted();
        if (daily && ratio >= 0.6) p->recordDailyFlipCardDone();
        if (alive.lock()) co_await self->deck_->loadProgress();
        // The callback is for a daily challenge passed with at least 0.6. A failed daily quiz ends
        // here without it.
        if (!daily || ratio < 0.6 || !alive.lock() || !onDone) co_return;
        if (delays) co_await delayFor(*delays, 600);
        if (alive.lock()) co_await onDone();
    }(this, alive, correct, ratio, stars, o_.isDailyChallenge, env_.deck.progress, o_.onDailyChallengeComplete,
                                                                                                  env_.deck.delays);
    // The result is announced without waiting for the award task, which may still be loading.
    const QString score = QStringLiteral("%1/%2").arg(correct).arg(total);
    if (ratio >= 0.8)
        showMessage(
            t(QStringLiteral("🌟 Excellent! %1 correct!").arg(score), QStringLiteral("🌟 太棒了！答对 %1！").arg(score)),
            3000, QColor::fromRgba(0xFF43A047));
    else if (ratio >= 0.6)
        showMessage(
            t(QStringLiteral("👍 Good job! %1 correct!").arg(score), QStringLiteral("👍 不错！答对 %1！").arg(score)),
            3000, QColor::fromRgba(0xFFFB8C00));
    else
        showMessage(t(QStringLiteral("💪 Keep practicing! %1 correct.").arg(score),
                      QStringLiteral("💪 继续加油！答对 %1。").arg(score)),
                    3000, QColor::fromRgba(0xFFFB8C00));
}

// Each tap shows the next kind of line about the top card's first entry, and the last step of a
// round is the mascot's own reaction. The position is kept in the deck's tap count.
void FlipCardControl::onMascotTap() {
    if (!env_.mascot) return;
    MascotBuddyService& m = *env_.mascot;
    const auto& cards = deck_->cards();
    const int i = deck_->currentIndex();
    if (cards.isEmpty() || i < 0 || i >= cards.size() || cards[i].ziData().isEmpty()) {
        m.onTap();
        return;
    }
    const ZiDataStruct c = cards[i].ziData().first();
    // The word step is offered only when ci says something other than zi; otherwise the round has
    // four steps instead of five.
    const bool wordCard = !c.ci().isEmpty() && c.ci() != c.zi();
    const QStringList rotation =
        wordCard ? QStringList{QStringLiteral("character"), QStringLiteral("word"), QStringLiteral("sentence"),
                               QStringLiteral("meaning"), QStringLiteral("mascot")}
                 : QStringList{QStringLiteral("character"), QStringLiteral("sentence"), QStringLiteral("meaning"),
                               QStringLiteral("mascot")};
    PlaybackService* play = env_.back.card.playback;
    // A step without text is skipped within the same tap, for at most one round. On a word card
    // with count 2 and no context segment, the sentence step is passed over, the meaning is shown,
    // and the count ends at 4, so the next tap reaches the mascot step.
    for (int guard = 0; guard < rotation.size(); ++guard) {
        const QString step = rotation[deck_->mascotTapCount() % rotation.size()];
        deck_->setMascotTapCount(deck_->mascotTapCount() + 1);
        int closeMs = 3000;
        if (step == QLatin1String("character")) {
            m.triggerSpeaking(QStringLiteral("🔊 ") + c.zi() + QStringLiteral("  (") + marked(c.pinyin()) +
                              QLatin1Char(')'));
            if (play && !c.pinyin().isEmpty()) play->playPinyinAudio(c.pinyin());
        } else if (step == QLatin1String("word")) {
            const QString w = c.ci().isEmpty() ? c.zi() : c.ci();
            const QString py = c.ciPinyin().isEmpty() ? c.pinyin() : c.ciPinyin();
            QStringList syllables;
            // Splitting first lets each syllable be converted alone: "ni3, hao3" becomes "ni3" and
            // "hao3", and one that fails stays as typed without affecting the other.
            for (const QString& s : py.split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts))
                syllables << marked(s);
            m.triggerSpeaking(QStringLiteral("🔊 ") + w + QStringLiteral("  (") + syllables.join(QLatin1Char(' ')) +
                              QLatin1Char(')'));
            if (play) play->speakChineseText(w);
        } else if (step == QLatin1String("sentence")) {
            if (c.contextSegment().isEmpty()) continue;
            QString line = QStringLiteral("📖 ") + c.contextSegment();
            if (!c.translation().isEmpty()) line += QStringLiteral("\n🇬🇧 ") + c.translation();
            m.triggerSpeaking(line);
            const QString seg = c.contextSegment();
            // The text is already on show while the recording loads. The spoken text steps in when
            // no clip can be found or loaded.
            playSegmentFromOrigAudio(seg, [play, seg] {
                if (play) play->speakChineseText(seg);
            });
            // Longer texts stay longer: 7 s for a sentence, 5 s for a meaning, and 3 s for the
            // other spoken steps.
            closeMs = 7000;
        } else if (step == QLatin1String("meaning")) {
            if (c.translation().isEmpty()) continue;
            m.triggerSpeaking(QStringLiteral("🇬🇧 ") + c.translation());
            if (play) play->speakEnglishText(c.translation());
            closeMs = 5000;
        } else {
            m.onTap();
            return;
        }
        later(closeMs, [&m] { m.stopSpeaking(); });
        return;
    }
}

// Plays the segment from the lesson recording, or calls fallback when the lesson code, the
// timings, a matching range, the file or a player is lacking. The parameters are taken by value
// because the task outlives the caller's arguments.
QCoro::Task<void> FlipCardControl::playSegmentFromOrigAudio(QString segment, std::function<void()> fallback) {
    const CardLessonSelection sel = env_.back.selection ? env_.back.selection() : CardLessonSelection{};
    const QString level = bookNameToLevel(sel.bookName);
    const QString code = cardLessonCode(sel.selectedLesson);
    BookContentManager* content = env_.back.content;
    std::optional<ClipRange> range;
    std::optional<QString> path;
    if (!code.isEmpty() && content) {
        // The same clip rule as the card back: entries may hold several
        // characters or punctuation, so positions are not one per entry.
        if (const auto text = content->readOrigTimingJson(sel.year, level, code))
            if (const auto timings = parseClipTimings(*text)) range = findSegmentClipRange(*timings, segment);
        if (range) path = content->origAudioFilePath(sel.year, level, code);
    }
    if (!range || !path || !env_.back.makePlayer) {
        if (fallback) fallback();
        co_return;
    }
    std::weak_ptr<int> alive = life_;
    if (segmentPlayer_) segmentPlayer_->stop();
    segmentPlayer_ = env_.back.makePlayer();
    // Kept to recognise this call's player after the wait, when segmentPlayer_ may hold another.
    ClipPlayer* player = segmentPlayer_.get();
    std::optional<QString> failure;
    try {
        co_await player->load(*path, range);
        // A newer tap may have put its own player in place during the load; comparing the pointers
        // keeps the older request from starting to play.
        if (alive.lock() && segmentPlayer_.get() == player) player->play();
    } catch (const std::exception& e) {
        // The error is kept and handled after the try block, so an exception thrown by fallback
        // itself would not be mistaken for a playback failure.
        failure = QString::fromUtf8(e.what());
    }
    if (failure) {
        qDebug().noquote() << QStringLiteral("Segment playback failed: ") + *failure;
        if (fallback) fallback();
    }
}

}  // namespace quillon
