/*
 * Builds a small page with an emoji, a title, a note and three buttons, and turns each button into
 * a fixed quiz result. The clicks all go through endQuiz(), a coroutine that either shows a
 * notice, stops quietly, or records the flip-card mission and then awaits the caller's completion
 * callback. Since the deck can be destroyed while that coroutine waits, it checks a QPointer
 * before it reads members again. retranslate() fills in the wording and colours, at construction
 * and again on each show and language change.
 */
#include "app/custom_code/widgets/daily_challenge_control/daily_flip_deck_stand_in.h"

#include "app/custom_code/games/frame/delay_wait.h"
#include "app/custom_code/games/frame/floating_notice.h"
#include "app/custom_code/games/frame/game_text.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/loomwork/theme/loomwork_theme.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillon {

DailyFlipDeckStandIn::DailyFlipDeckStandIn(const GameContext& game, DailyDeckArgs args, QWidget* parent)
    : QWidget(parent), game_(game), args_(std::move(args)) {
    setObjectName(QStringLiteral("DailyFlipDeckStandIn"));
    // args was moved from in the initialiser list, so args_ is the one to read here. A default
    // QSize is invalid and leaves the widget's size alone.
    if (args_.size.isValid()) resize(args_.size);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 72, 24, 24);
    column->setSpacing(12);
    auto* emoji = new QLabel(QStringLiteral("🎴"), this);
    emoji->setAlignment(Qt::AlignCenter);
    QFont ef = emoji->font();
    ef.setPixelSize(64);
    emoji->setFont(ef);
    title_ = new QLabel(this);
    title_->setAlignment(Qt::AlignCenter);
    title_->setWordWrap(true);
    QFont tf = title_->font();
    tf.setPixelSize(26);
    tf.setBold(true);
    title_->setFont(tf);
    note_ = new QLabel(this);
    note_->setAlignment(Qt::AlignCenter);
    note_->setWordWrap(true);
    pass_ = new QPushButton(this);
    pass_->setObjectName(QStringLiteral("passQuizButton"));
    fail_ = new QPushButton(this);
    fail_->setObjectName(QStringLiteral("failQuizButton"));
    skip_ = new QPushButton(this);
    skip_->setObjectName(QStringLiteral("skipQuizButton"));
    column->addStretch(1);
    column->addWidget(emoji);
    column->addWidget(title_);
    column->addWidget(note_);
    for (QPushButton* b : {pass_, fail_, skip_}) {
        b->setMinimumHeight(44);
        b->setMaximumWidth(420);
        column->addWidget(b, 0, Qt::AlignHCenter);
    }
    column->addStretch(2);
    // 4 of 5 passes the check in endQuiz() and 2 of 5 fails it; these numbers must agree with the
    // button labels set in retranslate().
    connect(pass_, &QPushButton::clicked, this, [this] { endQuiz(4, 5); });
    connect(fail_, &QPushButton::clicked, this, [this] { endQuiz(2, 5); });
    connect(skip_, &QPushButton::clicked, this, [this] { endQuiz(0, 0, true); });
    retranslate();
}

QString DailyFlipDeckStandIn::text(const char16_t* en, const char16_t* zh) const {
    return gameText(this, QString::fromUtf16(en), QString::fromUtf16(zh));
}

void DailyFlipDeckStandIn::retranslate() {
    title_->setText(text(u"Flash cards: learn & quiz", u"翻牌：学习并测验"));
    note_->setText(text(u"Learn the lesson's cards, then take the quiz at the end of the deck.",
                        u"学习本课的卡片，然后完成卡片最后的测验。"));
    pass_->setText(text(u"Finish the quiz: 4 of 5 right", u"完成测验：答对 4/5"));
    fail_->setText(text(u"Finish the quiz: 2 of 5 right", u"完成测验：答对 2/5"));
    skip_->setText(text(u"Skip the quiz", u"跳过测验"));
    const LoomworkTheme theme = LoomworkTheme::of(this);
    setStyleSheet(QStringLiteral("QLabel { color: %1; }"
                                 "QPushButton { background: %2; color: white; border: none; border-radius: 22px;"
                                 " padding: 8px 20px; font-size: 16px; font-weight: bold; }")
                      .arg(theme.primaryText().name(), theme.primary().name()));
}

void DailyFlipDeckStandIn::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Reacts to LanguageChange alone: retranslate() sets a style sheet, which raises a StyleChange
    // event here, so answering that one too would loop.
    if (event->type() == QEvent::LanguageChange) retranslate();
}

void DailyFlipDeckStandIn::showEvent(QShowEvent* event) {
    // Theme colours are read in retranslate(), so this picks up a theme that changed while the
    // deck was hidden.
    retranslate();
    QWidget::showEvent(event);
}

QCoro::Task<void> DailyFlipDeckStandIn::endQuiz(int correct, int total, bool skipped) {
    QPointer<DailyFlipDeckStandIn> self(this);
    if (skipped || total <= 0) {
        if (game_.delays)
            FloatingNotice::show(
                this, text(u"Complete the quiz to finish your daily challenge! 🎯", u"完成测验才能完成每日挑战！🎯"),
                3000, *game_.delays);
        co_return;
    }
    // The 60 % rule in whole numbers, free of rounding: 3 of 5 gives 30 < 30, which is false, so
    // it passes; 2 of 5 gives 20 < 30 and ends here without a notice.
    if (correct * 10 < total * 6) co_return;
    if (game_.progress) {
        // Recorded before the first wait, so closing the deck during the reload or the delay does
        // not skip this call.
        game_.progress->recordDailyFlipCardDone();
        co_await game_.progress->load();
    }
    // The next line reads the member game_, so the deck must still exist after the reload.
    if (!self) co_return;
    if (game_.delays) co_await delayFor(*game_.delays, 600);
    // The deck may have gone or been hidden during the delay; a hidden deck must not report
    // completion.
    if (!self || !self->isVisible()) co_return;
    // A copy: the callback may close the page and this deck with it.
    const auto onComplete = self->args_.onDailyComplete;
    if (onComplete) co_await onComplete();
}

}  // namespace quillon

#include "moc_daily_flip_deck_stand_in.cpp"
