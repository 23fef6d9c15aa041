/*
 * Fills the page with the theme's background and draws the route name centred on it; the theme is
 * looked up at each paint, so a repaint picks up a changed one.
 */
#include "app/pages/placeholder/placeholder_page.h"

#include "app/loomwork/theme/loomwork_theme.h"

#include <QPainter>

namespace quillon {

PlaceholderPage::PlaceholderPage(const QString& routeName, const QString& pageName, QWidget* parent)
    : QWidget(parent), routeName_(routeName), pageName_(pageName) {
    setObjectName(pageName);
    setAccessibleName(routeName);
}

void PlaceholderPage::paintEvent(QPaintEvent*) {
    const LoomworkTheme theme = LoomworkTheme::of(this);
    QPainter p(this);
    p.fillRect(rect(), theme.primaryBackground());
    const TextStyle style = theme.headlineMedium();
    p.setFont(style.toFont(font()));
    // A style without a colour falls back to the primary text colour.
    p.setPen(style.color.value_or(theme.primaryText()));
    p.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, routeName_);
}

}  // namespace quillon

#include "moc_placeholder_page.cpp"
