#pragma once
// Bilingual texts of the game layer, picked by the language shown at a widget.

#include "app/loomwork/localization/lw_localizations.h"

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;
class QWidget;

namespace quillon {

// The localisations shown at context, or the app's current ones outside a scope.
LWLocalizations localizationsAt(const QWidget* context);
// The English or the Chinese text, by the language shown at context.
QString gameText(const QWidget* context, const QString& en, const QString& zh);

// The default font at a pixel size (at least 1), bold or not.
QFont gameFont(double pixelSize, bool bold);
// A text drawn inside r with the painter's font, cut with "…" when it does not fit.
void drawFittedText(QPainter& painter, const QRectF& r, const QString& text, int flags = Qt::AlignCenter);

}  // namespace quillon
