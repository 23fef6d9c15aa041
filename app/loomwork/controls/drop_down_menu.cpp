/*
 * Shows labels as rows of a popup and reports the chosen row. Mouse and keyboard share
 * highlighted_, and both end in choose, which emits picked and closes the menu. itemRect is the
 * one source of row geometry for hit testing and painting, and it leaves a margin of shadow()
 * pixels on each side, which the constructor also adds to the height.
 */
#include "app/loomwork/controls/drop_down_menu.h"

#include "app/loomwork/controls/lw_shape.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace quillon {

DropDownMenu::DropDownMenu(const QStringList& labels, int currentIndex, Look look, QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint),
      labels_(labels),
      highlighted_(currentIndex),
      look_(std::move(look)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    const int s = shadow();
    resize(200, int(std::ceil(labels_.size() * look_.itemHeight)) + 2 * s);
}

// Half the elevation, kept within 0 to 6: elevation 8 gives a 4 px margin, 20 gives 6.
int DropDownMenu::shadow() const { return std::clamp(look_.elevation / 2, 0, 6); }

QRect DropDownMenu::itemRect(int index) const {
    const int s = shadow();
    // The offset is rounded from the full product, so fractional heights do not add up errors: at
    // 30.4, row 5 starts 152 px below the margin, not 150.
    return QRect(s, s + int(std::lround(index * look_.itemHeight)), width() - 2 * s,
                 int(std::lround(look_.itemHeight)));
}

int DropDownMenu::indexAt(const QPoint& pos) const {
    for (int i = 0; i < labels_.size(); ++i)
        if (itemRect(i).contains(pos)) return i;
    return -1;
}

void DropDownMenu::choose(int index) {
    // Return with nothing highlighted passes -1 here and leaves the menu open.
    if (index < 0 || index >= labels_.size()) return;
    // Emitted before close(), which also sets off the menu's deletion.
    emit picked(index);
    close();
}

void DropDownMenu::mouseMoveEvent(QMouseEvent* event) {
    const int i = indexAt(event->position().toPoint());
    // Over the shadow margin indexAt gives -1, and the last highlight stays.
    if (i != highlighted_ && i >= 0) {
        highlighted_ = i;
        update();
    }
}

void DropDownMenu::mouseReleaseEvent(QMouseEvent* event) {
    const int i = indexAt(event->position().toPoint());
    if (i >= 0) choose(i);
}

void DropDownMenu::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Down:
        // Stops at the last row without wrapping; from -1 it moves to row 0.
        highlighted_ = std::min(int(labels_.size()) - 1, highlighted_ + 1);
        update();
        break;
    case Qt::Key_Up:
        highlighted_ = std::max(0, highlighted_ - 1);
        update();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: choose(highlighted_); break;
    case Qt::Key_Escape: close(); break;
    default: QWidget::keyPressEvent(event);
    }
}

void DropDownMenu::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int s = shadow();
    // With a margin of 4, the loop below paints four faint shapes reaching 4, 3, 2 and 1 px out,
    // each moved 1 px down. They overlap, so the shadow darkens towards the panel.
    const QRectF panel = QRectF(rect()).adjusted(s, s, -s, -s);
    // A soft stepped shadow for the elevation.
    for (int i = s; i > 0; --i)
        paintShape(p, panel.adjusted(-i, -i + 1, i, i + 1), LWCornerRadii::all(look_.cornerRadius + i),
                   QColor(0, 0, 0, 10), nullptr);
    paintShape(p, panel, LWCornerRadii::all(look_.cornerRadius), look_.fillColor, nullptr);

    TextStyle style = look_.textStyle;
    const QFont font = style.toFont(this->font());
    const QColor color = style.color.value_or(palette().color(QPalette::WindowText));
    p.setFont(font);
    for (int i = 0; i < labels_.size(); ++i) {
        const QRect r = itemRect(i);
        if (i == highlighted_) {
            p.save();
            // Without the clip, the square highlight of the first or last row would cover the
            // panel's rounded corners.
            p.setClipPath(roundedRectPath(panel, LWCornerRadii::all(look_.cornerRadius)));
            p.fillRect(r, QColor(0, 0, 0, 20));
            p.restore();
        }
        p.setPen(color);
        // The insets narrow the text only; the highlight and the clickable area keep the full row.
        const QRectF textArea = QRectF(r).adjusted(look_.startInset, 0, -look_.endInset, 0);
        const QString shown = QFontMetricsF(font).elidedText(labels_[i], Qt::ElideRight, textArea.width());
        p.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }
}

}  // namespace quillon

#include "moc_drop_down_menu.cpp"
