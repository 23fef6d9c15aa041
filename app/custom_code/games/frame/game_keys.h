#pragma once
// The three names of every game, as its descriptor has them: its hub key (its
// tile and page), the reward key under which it reports results and keeps its
// best score, and its room id in the game registry; plus its full name in
// both languages. A key no game has is its own name and reward key.

#include <QString>
#include <QStringList>

namespace quillon {

struct GameKeys {
    // Every game's hub key, in the game list's (the hub's zone) order.
    static const QStringList& hubKeys();
    // The key a game's results and best score are stored under; empty for the
    // games that record no score (treasure island, reading comprehension).
    static QString rewardKey(const QString& hubKey);
    static QString roomId(const QString& hubKey);
    static QString nameEn(const QString& hubKey);
    static QString nameZh(const QString& hubKey);
};

}  // namespace quillon
