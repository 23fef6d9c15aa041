#pragma once
// Material Design icons by name ("mic", "delete", "settings"), painted from
// the Material Icons font of Debian's fonts-material-design-icons-iconfont.
// The font turns an icon's name into its glyph by ligature, so any name of the
// font's set works. Without the font an icon paints nothing (logged once).

#include "app/loomwork/controls/lw_icon.h"

#include <QIcon>
#include <QString>

namespace quillon::MaterialIcons {

// The font's family, registered on first use; empty when it is not installed.
QString fontFamily();
bool available();

LWIcon icon(const QString& name, const QColor& color = Qt::black, double size = 24);
// The same as a QIcon for Qt's own buttons, drawn at size x size pixels.
QIcon qicon(const QString& name, const QColor& color = Qt::black, int size = 24);

}  // namespace quillon::MaterialIcons
