#include "app/pages/classroom/multiplayer_game_page.h"

namespace quillon {

namespace {
QString gameId(const std::shared_ptr<MultiplayerGame>& game) { return game ? game->id() : QString(); }
}  // namespace

MultiplayerGamePage::MultiplayerGamePage(std::shared_ptr<MultiplayerGame> game, GameRole role,
                                         ClassroomSessionService* session, QWidget* parent)
    : ClassroomStandInPage(
          QStringLiteral("Room game: ") + gameId(game), QStringLiteral("课堂游戏：") + gameId(game),
          role == GameRole::lead
              ? QStringLiteral("The room plays this game together. Here the lead will see the round, "
                               "every pupil's score and the controls to run the rounds.")
              : QStringLiteral("The room plays this game together. Here you will play the round and see "
                               "the room's scores."),
          role == GameRole::lead
              ? QStringLiteral("全班一起玩这个游戏。这里将显示当前回合、每位学生的分数和控制回合的按钮。")
              : QStringLiteral("全班一起玩这个游戏。你将在这里参加回合并看到全班的分数。"),
          parent),
      game_(std::move(game)),
      role_(role),
      session_(session) {
    setObjectName(QStringLiteral("MultiplayerGamePage"));
}

}  // namespace quillon

#include "moc_multiplayer_game_page.cpp"
