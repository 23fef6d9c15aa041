/*
 * Builds the pupil's result page as one scrolling column and rebuilds it whole whenever the
 * language may have changed. The numbers are fixed at construction; the texts are worked out from
 * them again on each build. Only the "Continue" button survives a rebuild, so it is moved out of
 * the old column before that is deleted and into the new one afterwards. The label pointers always
 * refer to the latest build.
 */
#include "app/custom_code/widgets/multiplayer_completion/multiplayer_student_completion_screen.h"

#include "app/custom_code/widgets/multiplayer_completion/completion_confetti.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillon {

namespace {


// Hands back the label it was given, so a label can be made and styled in one expression.
QLabel* framed(QLabel* l, const QString& css) {
    l->setStyleSheet(css);
    return l;
}

}  // namespace

// ---------------------------------------------------------------- pupil

MultiplayerStudentCompletionScreen::MultiplayerStudentCompletionScreen(int score, int place, int playerCount,
                                                                       std::function<void()> onDone, int xpEarned,
                                                                       int coinsEarned, const GameContext& game,
                                                                       QWidget* parent)
    : CompletionPage(game, CompletionConfetti::pupilBurst(), parent),
      score_(score),
      place_(place),
      playerCount_(playerCount),
      xp_(xpEarned),
      coins_(coinsEarned),
      onDone_(std::move(onDone)) {
    setObjectName(QStringLiteral("MultiplayerStudentCompletionScreen"));
    // The button must exist before retranslate(), which moves it about without a null test. It is
    // given the member, since the constructor's parameter has been moved from.
    continue_ = actionButton("Continue", onDone_);
    retranslate();
}

QString MultiplayerStudentCompletionScreen::medalText() const { return medal_ ? medal_->text() : QString(); }
QString MultiplayerStudentCompletionScreen::placementText() const {
    return placement_ ? placement_->text() : QString();
}
QString MultiplayerStudentCompletionScreen::encouragementText() const {
    return encouragement_ ? encouragement_->text() : QString();
}

void MultiplayerStudentCompletionScreen::retranslate() {
    // Moved back to the page first, or deleting the content would delete the button with it.
    continue_->setParent(this);
    delete content_;
    // Cleared because the label went with the old content and a place below 1 makes no new one;
    // placementText() then answers an empty string.
    placement_ = nullptr;
    QVBoxLayout* column = scrollingColumn(content_);
    // The column's holder is the parent of everything below, so one delete of the scroll area
    // clears it all at the next build.
    QWidget* holder = column->parentWidget();
    medal_ = label(placeMedal(place_), 64, false, Qt::white, holder);
    column->addWidget(medal_);
    column->addWidget(label(text(u"Game Complete!", u"游戏结束！"), 28, true, Qt::white, holder));
    if (const auto line = placementLine(place_, playerCount_, chinese())) {
        placement_ = framed(label(*line, 18, true, Qt::white, holder),
                            QStringLiteral("QLabel { border: 1px solid rgba(255, 255, 255, 90); border-radius: 12px; "
                                           "background: rgba(255, 255, 255, 20); padding: 10px; }"));
        column->addWidget(placement_);
    }
    encouragement_ = label(encouragement(place_, playerCount_, chinese()), 16, false, QColor::fromRgba(kCompletionAmber), holder);
    column->addWidget(encouragement_);
    column->addWidget(scoreBox(score_, 44, QColor::fromRgba(kCompletionDim), QStringLiteral("#ScoreBox { border: 2px solid rgba(255, 255, 255, 110); border-radius: 16px; "
                                      "background: rgba(255, 255, 255, 25); }"), holder));
    // The row is added even when nothing was earned; it then holds no chips.
    column->addWidget(chipRow(chips(), holder));
    column->addWidget(label(text(u"Waiting for room lead…", u"等待房间主理人…"), 13, false, QColor::fromRgba(kCompletionDim), holder));
    continue_->setParent(holder);
    continue_->setText(text(u"Continue", u"继续"));
    continue_->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: white; "
                                            "border: 2px solid rgba(255, 255, 255, 160); border-radius: 12px; "
                                            "padding: 12px 32px; font-weight: bold; font-size: 16px; }"));
    column->addWidget(continue_, 0, Qt::AlignHCenter);
    // setParent() hides a widget, so the button has to be shown again after each move.
    continue_->show();
    column->addStretch(1);
    content_->show();
    // The new scroll area lies above the confetti until the layer is raised.
    confettiLayer()->raise();
}

}  // namespace quillon

#include "moc_multiplayer_student_completion_screen.cpp"
