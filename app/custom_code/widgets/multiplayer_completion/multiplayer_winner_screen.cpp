/*
 * Builds the winner's result page in the shared scrolling column. The score, player count and
 * rewards are stored once, and each build makes its labels anew from them in the current language.
 * The "Continue" button is made once and carried from one build to the next, so its click
 * connection holds. The layer of confetti is raised last, over the finished content.
 */
#include "app/custom_code/widgets/multiplayer_completion/multiplayer_winner_screen.h"

#include "app/custom_code/widgets/multiplayer_completion/completion_confetti.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillon {

// ---------------------------------------------------------------- winner

MultiplayerWinnerScreen::MultiplayerWinnerScreen(int score, int playerCount, std::function<void()> onDone,
                                                 int xpEarned, int coinsEarned, int winnerBonus,
                                                 const GameContext& game, QWidget* parent)
    : CompletionPage(game, CompletionConfetti::winnerBurst(), parent),
      score_(score),
      playerCount_(playerCount),
      xp_(xpEarned),
      coins_(coinsEarned),
      bonus_(winnerBonus),
      onDone_(std::move(onDone)) {
    setObjectName(QStringLiteral("MultiplayerWinnerScreen"));
    // The button is made before retranslate() because that call uses it at once, and it gets the
    // stored action, as the parameter is already moved from.
    continue_ = actionButton("Continue", onDone_);
    retranslate();
}

// The null test covers the time before the first build; afterwards the pointer follows the newest
// label.
QString MultiplayerWinnerScreen::bonusText() const { return bonusLabel_ ? bonusLabel_->text() : QString(); }

void MultiplayerWinnerScreen::retranslate() {
    // Takes the button out of the old content, which the next line deletes with all its children.
    continue_->setParent(this);
    delete content_;
    QVBoxLayout* column = scrollingColumn(content_);
    QWidget* holder = column->parentWidget();
    column->addWidget(label(QStringLiteral("👑"), 64, false, Qt::white, holder));
    column->addWidget(label(text(u"🏆 You Won! 🏆", u"🏆 你赢了！🏆"), 30, true, QColor::fromRgba(kCompletionAmber), holder));
    // The place is fixed in the sentence, since this screen is given no place, only the player
    // count.
    column->addWidget(label(chinese() ? QStringLiteral("%1 名玩家中排名第一！").arg(playerCount_)
                                      : QStringLiteral("1st place out of %1 players!").arg(playerCount_),
                            17, false, Qt::white, holder));
    column->addWidget(scoreBox(score_, 48, Qt::white, QStringLiteral("#ScoreBox { border-radius: 16px; border-bottom: 4px solid rgba(255, 193, 7, 120); "
                                      "background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #FFD700, "
                                      "stop:1 #FF8C00); }"), holder));
    // The coins chip already has the bonus in it: 20 coins and a bonus of 10 show "+30", and the
    // line below explains it as "(includes 10 winner bonus!)".
    column->addWidget(chipRow(chips(), holder));
    bonusLabel_ = label(chinese() ? QStringLiteral("(含 %1 冠军奖励！)").arg(bonus_)
                                   : QStringLiteral("(includes %1 winner bonus!)").arg(bonus_),
                         13, false, QColor::fromRgba(kCompletionAmber), holder);
    // The label's own font is changed and set back, so its size survives and only the slant is
    // new.
    QFont f = bonusLabel_->font();
    f.setItalic(true);
    bonusLabel_->setFont(f);
    column->addWidget(bonusLabel_);
    continue_->setParent(holder);
    continue_->setText(text(u"Continue", u"继续"));
    continue_->setStyleSheet(QStringLiteral("QPushButton { background: #FFC107; color: #3E2723; border: none; "
                                            "border-radius: 12px; padding: 12px 32px; font-weight: bold; "
                                            "font-size: 16px; }"));
    // Aligned to the centre, the button keeps its natural width instead of filling the column.
    column->addWidget(continue_, 0, Qt::AlignHCenter);
    // Needed on every build, as changing the parent leaves a widget hidden.
    continue_->show();
    // Matches the stretch scrollingColumn() put at the top, which centres the content when the
    // page is taller than it.
    column->addStretch(1);
    content_->show();
    confettiLayer()->raise();
}

}  // namespace quillon

#include "moc_multiplayer_winner_screen.cpp"
