/*
 * Turns a background mode and a dark or light theme into a description of what to paint.
 * decorationAt reads the mode and theme and leaves the choice to decorationFor, which depends on
 * its arguments alone. plainModeTextColor pairs with the plain case, where a dark theme gives a
 * black page.
 */
#include "app/components/page_background/page_background.h"

#include "app/app_state/lw_app_state.h"
#include "app/loomwork/theme/loomwork_theme.h"

namespace quillon {

BackgroundDecoration PageBackground::decorationFor(BackgroundMode mode, const QString& cartoonAsset, bool dark) {
    BackgroundDecoration d;
    switch (mode) {
    case BackgroundMode::plain:
        d.kind = BackgroundDecoration::Kind::solid;
        d.color = dark ? QColor(Qt::black) : QColor(Qt::white);
        break;
    case BackgroundMode::randomColor:
        d.kind = BackgroundDecoration::Kind::gradient;
        // Both lists run from the deepest blue to the lightest.
        d.gradient =
            dark ? QList<QColor>{QColor(7, 26, 62), QColor(14, 47, 128), QColor(26, 86, 204), QColor(43, 127, 232)}
                 : QList<QColor>{QColor(74, 144, 226), QColor(123, 179, 241), QColor(184, 216, 245),
                                 QColor(240, 246, 255)};
        break;
    case BackgroundMode::cartoonImage:
        d.kind = BackgroundDecoration::Kind::image;
        d.imageAsset = cartoonAsset;
        d.imageOpacity = dark ? 0.08 : 0.2;
        // The picture is at 0.08 opacity here, so the underlay supplies most of the colour; on a
        // light theme the underlay stays unset.
        if (dark) d.underlay = QColor(13, 27, 42);
        break;
    }
    return d;
}

BackgroundDecoration PageBackground::decorationAt(const LWAppState& state, const QWidget* context) {
    const BackgroundMode mode = state.backgroundMode();
    // The cartoon picture is asked for in cartoon mode alone; other modes pass an empty name,
    // which decorationFor ignores.
    const QString cartoon =
        mode == BackgroundMode::cartoonImage ? LWAppState::getCurrentCartoonBackground() : QString();
    return decorationFor(mode, cartoon, LoomworkTheme::isDarkAt(context));
}

QColor PageBackground::plainModeTextColor(const LWAppState& state, const QWidget* context) {
    // Other modes keep black text even on a dark theme.
    if (state.backgroundMode() == BackgroundMode::plain && LoomworkTheme::isDarkAt(context)) return Qt::white;
    return Qt::black;
}

}  // namespace quillon
