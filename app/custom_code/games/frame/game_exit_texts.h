#pragma once
// What each game passes to the exit question: its emoji, its accent colour
// and its texts in both languages. Keyed by the game's hub key ("bird",
// "space_shooter", ...); roomLead() is the question a room's lead is asked
// before ending a game for everybody (English only).

#include <QColor>
#include <QString>

namespace quillon {

struct GameExitTexts {
    QString emoji;
    QColor accent;
    QString titleEn, titleZh;
    QString messageEn, messageZh;
    QString stayEn, stayZh;
    QString confirmEn, confirmZh;

    static GameExitTexts forGame(const QString& hubKey);
    static GameExitTexts roomLead();
};

}  // namespace quillon
