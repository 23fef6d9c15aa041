#include "app/custom_code/games/frame/game_exit_texts.h"

#include <QHash>

namespace quillon {

namespace {

enum class Message { yourProgress, currentGame };

struct ExitTextRow {
    const char* key;
    const char16_t* emoji;
    QRgb accent;
    Message message;
    const char16_t* stayEn = nullptr;
    const char16_t* stayZh = nullptr;
};

constexpr QRgb kGreen = 0xFF4CAF50, kBlue = 0xFF2196F3, kLightBlue = 0xFF03A9F4, kTeal = 0xFF009688, kCyan = 0xFF00BCD4,
               kDeepPurple = 0xFF5E35B1, kPurple = 0xFF9C27B0, kSkyBlue = 0xFF4FC3F7, kDeepOrange = 0xFFFF5722;

const ExitTextRow kExitTextRows[] = {
    {"whack_bunny", u"🐰", kGreen, Message::yourProgress},
    {"pacman", u"👾", kGreen, Message::currentGame},
    {"snake", u"🐍", kGreen, Message::yourProgress},
    {"flappy_bird", u"🐦", kGreen, Message::currentGame},
    {"pinyin_rain", u"🌧️", kBlue, Message::yourProgress},
    {"bubble_pop", u"🫧", kLightBlue, Message::yourProgress},
    {"character_finder", u"🔎", kTeal, Message::yourProgress, u"Keep Finding", u"继续找"},
    {"treasure_island", u"🏝️", kCyan, Message::yourProgress, u"Keep Exploring", u"继续探索"},
    {"bird", u"🐣", kGreen, Message::currentGame},
    {"egg_catch", u"🥚", kBlue, Message::yourProgress},
    {"crossword", u"🧩", kBlue, Message::yourProgress},
    {"sentence_builder", u"📝", kGreen, Message::currentGame},
    {"stroke_order", u"✍️", kDeepPurple, Message::yourProgress},
    {"flip", u"🃏", kGreen, Message::currentGame},
    {"tetris", u"🧱", kPurple, Message::yourProgress},
    {"reading_comprehension", u"📚", kGreen, Message::currentGame},
    {"pinyin_builder", u"🎹", kBlue, Message::yourProgress},
};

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
    t.emoji = QStringLiteral("🎮");
    t.accent = QColor::fromRgba(kGreen);
    if (hubKey == QLatin1String("space_shooter")) {
        t.emoji = QStringLiteral("🚀");
        t.accent = QColor::fromRgba(kSkyBlue);
        t.titleEn = QStringLiteral("Quit Mission?");
        t.titleZh = QStringLiteral("退出任务？");
        t.messageEn = QStringLiteral("Current mission progress will be lost.");
        t.messageZh = QStringLiteral("当前任务进度将会丢失。");
        return t;
    }
    for (const ExitTextRow& row : kExitTextRows) {
        if (hubKey != QLatin1String(row.key)) continue;
        t.emoji = QString::fromUtf16(row.emoji);
        t.accent = QColor::fromRgba(row.accent);
        if (row.message == Message::currentGame) {
            t.messageEn = QStringLiteral("Current game progress will be lost.");
            t.messageZh = QStringLiteral("当前游戏进度将会丢失。");
        }
        if (row.stayEn) {
            t.stayEn = QString::fromUtf16(row.stayEn);
            t.stayZh = QString::fromUtf16(row.stayZh);
        }
        break;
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
