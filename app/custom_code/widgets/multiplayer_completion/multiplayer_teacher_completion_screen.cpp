/*
 * Builds the lead's result page: headings, podium and buttons keep their place while the
 * scoreboard scrolls between them. The rows are sorted once at construction, and the podium and
 * the scoreboard both read that one sorted list. A rebuild replaces everything in the content
 * widget except the two buttons, which keep their click connections by being moved from the old
 * content to the new. The page's layout is made once in the constructor and receives each new
 * content widget.
 */
#include "app/custom_code/widgets/multiplayer_completion/multiplayer_teacher_completion_screen.h"

#include "app/custom_code/widgets/multiplayer_completion/completion_confetti.h"
#include "app/custom_code/widgets/multiplayer_completion/podium_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace quillon {

MultiplayerTeacherCompletionScreen::MultiplayerTeacherCompletionScreen(QString gameName, QString gameEmoji,
                                                                       QList<MultiplayerScore> rows,
                                                                       std::function<void()> onPlayAgain,
                                                                       std::function<void()> onEndSession,
                                                                       const GameContext& game, QWidget* parent)
    : CompletionPage(game, CompletionConfetti::leadBurst(), parent),
      gameName_(std::move(gameName)),
      gameEmoji_(std::move(gameEmoji)),
      _sorted(sortedScores(rows)),
      onPlayAgain_(std::move(onPlayAgain)),
      onEndSession_(std::move(onEndSession)) {
    setObjectName(QStringLiteral("MultiplayerTeacherCompletionScreen"));
    // This layout stays for the life of the page. It must remain a QVBoxLayout, because
    // retranslate() casts the page's layout to that type.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    playAgain_ = new QPushButton(this);
    playAgain_->setObjectName(QStringLiteral("PlayAgain"));
    endSession_ = new QPushButton(this);
    endSession_->setObjectName(QStringLiteral("EndSession"));
    connect(playAgain_, &QPushButton::clicked, this, [this] {
        // An empty action is allowed: the click then does nothing, where calling an empty
        // std::function would throw.
        if (onPlayAgain_) onPlayAgain_();
    });
    connect(endSession_, &QPushButton::clicked, this, [this] {
        if (onEndSession_) onEndSession_();
    });
    // Comes last, since it uses both buttons and the layout made above. It lets the getters and
    // child widgets be used before the page is shown; the first show builds the content again in
    // the window's language.
    retranslate();
}

void MultiplayerTeacherCompletionScreen::retranslate() {
    // The buttons outlive the content they sit in.
    playAgain_->setParent(this);
    endSession_->setParent(this);
    // Takes the old podium, scoreboard and labels with it and drops out of the page's layout. On
    // the first build the pointer is null and nothing happens.
    delete content_;
    content_ = new QWidget(this);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(8);
    column->addWidget(label(gameEmoji_, 44, false, Qt::white, content_));
    column->addWidget(label(text(u"Game Complete!", u"游戏结束！"), 28, true, Qt::white, content_));
    column->addWidget(label(gameName_, 16, false, QColor(0xB0, 0xBE, 0xC5), content_));
    // Without any rows the podium is left out, while the scoreboard below is still made with its
    // headings.
    if (showsPodium()) column->addWidget(new PodiumView(_sorted, content_));

    auto* scroll = new QScrollArea(content_);
    scroll->setObjectName(QStringLiteral("ScoreboardScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Clears the scroll area, its viewport and the widget inside, so the page's gradient shows
    // through.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    // The scroll area takes ownership of the view, so a rebuild needs no separate clean-up. The
    // view is new each time, and with it the scroll position starts afresh.
    scroll->setWidget(new ScoreboardView(_sorted,
                                         {text(u"#", u"#"), text(u"Player", u"玩家"), text(u"Score", u"分数"),
                                          text(u"Hits", u"命中"), text(u"Combo", u"连击")},
                                         scroll));
    // Keeps a height of two rows for the scoreboard when the window is low.
    scroll->setMinimumHeight(ScoreboardView::kRowHeight * 2);
    // The only item in the column with a stretch factor, so spare height goes to the scoreboard
    // and the buttons stay at the bottom.
    column->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(12);
    playAgain_->setParent(content_);
    endSession_->setParent(content_);
    playAgain_->setText(text(u"Play Again", u"再来一局"));
    playAgain_->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    playAgain_->setStyleSheet(QStringLiteral("QPushButton { background: #4CAF50; color: white; border: none; "
                                             "border-radius: 12px; padding: 12px; font-weight: bold; font-size: 16px; }"));
    endSession_->setText(text(u"End Session", u"结束游戏"));
    endSession_->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    endSession_->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: white; "
                                              "border: 2px solid rgba(255, 255, 255, 150); border-radius: 12px; "
                                              "padding: 12px; font-weight: bold; font-size: 16px; }"));
    // Equal factors let the two buttons share the width evenly, whatever the length of their
    // texts.
    buttons->addWidget(playAgain_, 1);
    buttons->addWidget(endSession_, 1);
    column->addLayout(buttons);
    // The moves between parents hid both buttons, so they are shown again explicitly.
    playAgain_->show();
    endSession_->show();
    static_cast<QVBoxLayout*>(layout())->addWidget(content_);
    content_->show();
    // The content just added lies on top, so the confetti has to be lifted over it again.
    if (confettiLayer()) confettiLayer()->raise();
}

}  // namespace quillon

#include "moc_multiplayer_teacher_completion_screen.cpp"
