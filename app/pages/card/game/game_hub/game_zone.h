#pragma once
// The hub's six themed zones of three games each, in display order (each
// zone's games are those whose descriptor names it, in the game list's
// order), and what a tile shows of each game (emoji, title in both languages).

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

namespace quillon {

struct GameZone {
    QString emoji;
    QString titleEn;
    QString titleZh;
    QColor color;
    QColor gradientStart, gradientEnd;  // top-left to bottom-right
    QStringList gameKeys;
};

struct GameInfo {
    QString emoji;
    QString titleEn;
    QString titleZh;
};

const QList<GameZone>& gameZones();
// A key outside the table shows "🎮" and the key itself.
GameInfo gameInfo(const QString& hubKey);

}  // namespace quillon
