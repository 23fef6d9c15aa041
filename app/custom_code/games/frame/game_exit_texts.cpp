/*
 * Builds the wording of the exit question in layers: forGame() starts from a complete set of
 * defaults and lets the game's catalog descriptor replace parts of it. A key the catalog does not
 * know still gets a full question, with a generic emoji and a green accent. roomLead() takes
 * nothing from those defaults and fills every field itself, the same English string in both
 * language slots.
 */
#include "app/custom_code/games/frame/game_exit_texts.h"

#include "app/custom_code/games/registry/game_catalog.h"

namespace quillon {

namespace {

constexpr QRgb kGreen = 0xFF4CAF50, kDeepOrange = 0xFFFF5722;

GameExitTexts usual() {
    GameExitTexts t;
    t.titleEn = QStringLiteral("Quit Game?");
    t.titleZh = QStringLiteral("退出游戏？");
    t.confirmEn = QStringLiteral("Quit");
    t.confirmZh = QStringLiteral("退出");
    t.stayEn = QStringLiteral("Keep Playing");
    t.stayZh = QStringLiteral("继续玩");
    t.messageEn = QStringLiteral("Your progress will be lost.");
    t.messageZh = QStringLiteral("当前游戏进度将丢失。");
    return t;
}

}  // namespace

GameExitTexts GameExitTexts::forGame(const QString& hubKey) {
    GameExitTexts t = usual();
    const GameDescriptor* game = GameCatalog::byHubKey(hubKey);
    if (!game) {
        t.emoji = QStringLiteral("🎮");
        t.accent = QColor::fromRgba(kGreen);
        return t;
    }
    const GameExitFacts& exit = game->exit;
    // Emoji and accent are copied unconditionally, so every descriptor has to supply both.
    t.emoji = exit.emoji;
    t.accent = exit.accent;
    if (exit.message == GameExitFacts::Message::currentGame) {
        t.messageEn = QStringLiteral("Current game progress will be lost.");
        t.messageZh = QStringLiteral("当前游戏进度将会丢失。");
    }
    // Checked after the currentGame wording, so a game that sets both shows its own message.
    if (!exit.ownMessage.isEmpty()) {
        t.messageEn = exit.ownMessage.en;
        t.messageZh = exit.ownMessage.zh;
    }
    if (!exit.title.isEmpty()) {
        t.titleEn = exit.title.en;
        t.titleZh = exit.title.zh;
    }
    // The confirm label has no such override and stays as usual() set it.
    if (!exit.stay.isEmpty()) {
        t.stayEn = exit.stay.en;
        t.stayZh = exit.stay.zh;
    }
    return t;
}

GameExitTexts GameExitTexts::roomLead() {
    GameExitTexts t;
    t.emoji = QStringLiteral("📣");
    t.accent = QColor::fromRgba(kDeepOrange);
    t.titleEn = t.titleZh = QStringLiteral("End Game?");
    t.messageEn = t.messageZh = QStringLiteral("This will end the game for everyone in the room.");
    t.confirmEn = t.confirmZh = QStringLiteral("End Game");
    t.stayEn = t.stayZh = QStringLiteral("Keep Playing");
    return t;
}

}  // namespace quillon
