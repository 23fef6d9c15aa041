#include "app/custom_code/games/frame/game_text.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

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

QFont gameFont(double pixelSize, bool bold) {
    QFont f;
    f.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    f.setBold(bold);
    return f;
}

void drawFittedText(QPainter& painter, const QRectF& r, const QString& text, int flags) {
    painter.drawText(r, flags, painter.fontMetrics().elidedText(text, Qt::ElideRight, int(r.width())));
}

}  // namespace quillon
