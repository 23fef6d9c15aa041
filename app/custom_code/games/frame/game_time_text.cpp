/*
 * Formats milliseconds as minutes and seconds, dropping any part of a second: 187999 gives
 * "03:07".
 */
#include "app/custom_code/games/frame/game_time_text.h"

namespace quillon {

QString gameTimeText(long long elapsedMs) {
    const long long seconds = elapsedMs > 0 ? elapsedMs / 1000 : 0;
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace quillon
