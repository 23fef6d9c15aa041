/*
 * Builds the two parts of a page's top bar: a coloured frame of fixed height with a shadow below
 * it, and a white title label. Both belong to the parent passed in, and the caller positions them.
 */
#include "app/pages/shells/page_app_bar.h"

#include "app/loomwork/theme/text_style.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QLabel>

namespace quillon {

QFrame* makePageAppBar(QWidget* parent, const QColor& colour, int height, double shadowBlur) {
    auto* appBar = new QFrame(parent);
    appBar->setObjectName(QStringLiteral("appBar"));
    // Without this the frame would not paint the palette's window colour.
    appBar->setAutoFillBackground(true);
    QPalette barPalette = appBar->palette();
    barPalette.setColor(QPalette::Window, colour);
    appBar->setPalette(barPalette);
    appBar->setFixedHeight(height);
    auto* shadow = new QGraphicsDropShadowEffect(appBar);
    shadow->setBlurRadius(shadowBlur);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(0, 0, 0, 70));
    appBar->setGraphicsEffect(shadow);
    return appBar;
}

QLabel* makeAppBarTitle(const QString& text, TextStyle style, QWidget* bar) {
    auto* title = new QLabel(text, bar);
    title->setObjectName(QStringLiteral("appBarTitle"));
    title->setTextFormat(Qt::PlainText);
    // The style is a copy, so the caller's keeps its colour. A QFont carries no colour, so the
    // palette below is what turns the text white.
    style.color = QColor(Qt::white);
    title->setFont(style.toFont(title->font()));
    QPalette titlePalette = title->palette();
    titlePalette.setColor(QPalette::WindowText, Qt::white);
    title->setPalette(titlePalette);
    return title;
}

}  // namespace quillon
