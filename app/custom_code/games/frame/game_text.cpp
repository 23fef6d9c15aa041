#include "app/custom_code/games/frame/game_text.h"

#include <QWidget>

#include <stdexcept>

namespace quillon {

LWLocalizations localizationsAt(const QWidget* context) {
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

}  // namespace quillon
