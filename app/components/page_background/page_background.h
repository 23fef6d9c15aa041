#pragma once
// The page background the app state's background mode asks for, as the theme
// shown at a widget sees it, and the heading colour that goes with it. The app
// state keeps the mode and the cartoon draw; the painting happens here, on the
// widget side, through the theme's BackgroundDecoration.

#include "app/app_state/app_enums.h"
#include "app/loomwork/theme/background_decoration.h"

#include <QColor>
#include <QString>

class QWidget;

namespace quillon {

class LWAppState;

class PageBackground {
public:
    // The decoration of a mode on a dark or light theme; cartoonAsset names
    // the picture shown in cartoon mode.
    static BackgroundDecoration decorationFor(BackgroundMode mode, const QString& cartoonAsset, bool dark);
    // The decoration of the app state's current mode and cartoon picture at the widget.
    static BackgroundDecoration decorationAt(const LWAppState& state, const QWidget* context);
    // White in the app state's plain mode with a dark theme, black otherwise.
    static QColor plainModeTextColor(const LWAppState& state, const QWidget* context);
};

}  // namespace quillon
