/*
 * Overrides a label's minimum width and painting so that a layout can shrink it, while the
 * preferred width still comes from QLabel. shownText cuts the text to the current width, and
 * paintEvent draws that result through the style.
 */
#include "app/loomwork/controls/elided_label.h"

#include <QPainter>
#include <QStyle>

namespace quillon {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
    // The text is cut as plain characters, so markup must not be interpreted.
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QSize ElidedLabel::minimumSizeHint() const {
    const QSize full = QLabel::minimumSizeHint();
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) + 2 * margin(), full.height()};
}

QString ElidedLabel::shownText() const {
    // The same box as in paintEvent; if the two differed, the cut would not match the drawn area.
    const QRect box = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    return fontMetrics().elidedText(text(), Qt::ElideRight, box.width());
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect box = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&p, box, int(alignment()), palette(), isEnabled(), shownText(), foregroundRole());
}

}  // namespace quillon

#include "moc_elided_label.cpp"
