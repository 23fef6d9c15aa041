/*
 * Picks between English and Chinese for a widget; the texts here all go through gameText(), and so
 * through localizationsAt().
 */
#include "app/custom_code/games/frame/game_text.h"

#include "app/custom_code/games/frame/game_titles.h"

#include <QWidget>

#include <stdexcept>

namespace quillon {

LWLocalizations localizationsAt(const QWidget* context) {
    // A null context and a std::logic_error from of() both end at current(); other exceptions
    // reach the caller.
    try {
        if (context) return LWLocalizations::of(context);
    } catch (const std::logic_error&) {}
    return LWLocalizations::current();
}

QString gameText(const QWidget* context, const QString& en, const QString& zh) {
    return localizationsAt(context).getVariableText(en, zh);
}

QString watchingNoteText(const QWidget* context) {
    return gameText(context, QString::fromUtf8("👁️ Monitoring"), QString::fromUtf8("👁️ 监控中"));
}

QString gameTitleAt(const QWidget* context, const QString& hubKey) {
    const GameTitle title = gameTitle(hubKey);
    return gameText(context, title.en, title.zh);
}

}  // namespace quillon
