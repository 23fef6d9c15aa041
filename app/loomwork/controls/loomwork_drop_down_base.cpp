/*
 * Draws the closed drop-down box and opens its menu from a left click or a key press. A pick in
 * the menu is only passed on through the chosen signal; the box itself changes when
 * setShownIndex() is called, which LoomworkDropDown does from its controller's listener. look_ is
 * set once at construction and decides the size, the colours and where the menu appears.
 */
#include "app/loomwork/controls/loomwork_drop_down_base.h"

#include "app/loomwork/controls/drop_down_menu.h"
#include "app/loomwork/controls/lw_shape.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace quillon {

LoomworkDropDownBase::LoomworkDropDownBase(LoomworkDropDownLook look, QWidget* parent)
    : QWidget(parent), look_(std::move(look)) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

LoomworkDropDownBase::~LoomworkDropDownBase() {
    if (menu_) menu_->close();
}

QSize LoomworkDropDownBase::sizeHint() const { return {int(std::ceil(look_.width)), int(std::ceil(look_.height))}; }

// The index is checked here again because setLabels() can shorten the list without touching
// shownIndex_.
QString LoomworkDropDownBase::shownText() const {
    if (shownIndex_ >= 0 && shownIndex_ < labels_.size()) return labels_[shownIndex_];
    return look_.hintText;
}

void LoomworkDropDownBase::setLabels(const QStringList& labels) {
    labels_ = labels;
    update();
}

// An index outside the current labels becomes -1 and shows the hint, so the labels must be set
// before the index. No signal is emitted here.
void LoomworkDropDownBase::setShownIndex(int index) {
    shownIndex_ = (index >= 0 && index < labels_.size()) ? index : -1;
    update();
}

void LoomworkDropDownBase::openMenu() {
    // menu_ is a QPointer that clears itself when the menu is deleted; until then, further presses
    // open no second menu.
    if (menu_) return;
    DropDownMenu::Look menuLook;
    menuLook.fillColor = look_.fillColor;
    menuLook.textStyle = look_.textStyle;
    menuLook.itemHeight = kMenuItemHeight;
    menuLook.elevation = int(look_.elevation);
    menuLook.cornerRadius = kMenuCornerRadius;
    if (useDropdown2()) {
        // Menu mode: the items take the start and end parts of the control's margin.
        menuLook.startInset = std::max(look_.margin.left(), 0.0);
        menuLook.endInset = std::max(look_.margin.right(), 0.0);
    } else {
        // Form-field mode: the items have no insets of their own; the menu's standard padding applies.
        menuLook.startInset = 16;
        menuLook.endInset = 16;
    }
    auto* menu = new DropDownMenu(labels_, shownIndex_, menuLook, this);
    menu->setObjectName(QStringLiteral("dropDownMenu"));
    // Counts the menu's height beyond its rows as two equal bands, above and below. Three rows of
    // 48 make 144, so a menu 160 high gives a shadow of 8.
    const int shadow = (menu->height() - int(std::lround(labels_.size() * kMenuItemHeight))) / 2;
    // The same band is added on both sides, so that the part between the bands is as wide as the
    // control.
    menu->resize(width() + 2 * shadow, menu->height());
    QPoint topLeft;
    if (useDropdown2()) {
        topLeft = mapToGlobal(QPoint(0, height())) - QPoint(shadow, 0);
    } else {
        // Over the control, with the chosen item lying on top of it.
        const int row = std::max(0, shownIndex_);
        const int itemTop = int(std::lround(row * kMenuItemHeight));
        // Centres a row on the control. At height 56 the offset is 4; with row 2 chosen, itemTop
        // is 96, so the rows start 92 above the control's top edge and row 2 begins 4 below it.
        const int centreOffset = int(std::lround((height() - kMenuItemHeight) / 2));
        topLeft = mapToGlobal(QPoint(0, centreOffset - itemTop)) - QPoint(shadow, shadow);
    }
    menu->move(topLeft);
    connect(menu, &DropDownMenu::picked, this, [this](int i) { emit chosen(i); });
    menu_ = menu;
    menu->show();
    menu->setFocus();
}

void LoomworkDropDownBase::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        openMenu();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void LoomworkDropDownBase::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        openMenu();
        return;
    }
    QWidget::keyPressEvent(event);
}

void LoomworkDropDownBase::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const LWBorderSide border{look_.borderColor, look_.borderWidth};
    paintShape(p, QRectF(rect()), LWCornerRadii::all(kCornerRadius), look_.fillColor,
               look_.borderWidth > 0 ? &border : nullptr);

    const QRectF inner = QRectF(rect()).marginsRemoved(look_.margin);
    const double arrowSize = useDropdown2() ? kMenuModeArrowSize : look_.icon.size;
    const QRectF arrowArea(inner.right() - arrowSize, inner.top(), arrowSize, inner.height());
    if (!look_.icon.isNull()) {
        // The icon is copied because its size is overridden for this paint while look_ stays as
        // given.
        LWIcon icon = look_.icon;
        icon.size = arrowSize;
        icon.paint(p, arrowArea);
    }
    const QFont font = look_.textStyle.toFont(this->font());
    const QColor color = look_.textStyle.color.value_or(palette().color(QPalette::WindowText));
    p.setFont(font);
    p.setPen(color);
    // For a width of 200, side margins of 12 and an arrow of 24, the arrow starts at 164 and the
    // text gets 152. The arrow's space is kept even when the icon is null, and the width never
    // goes below 0.
    const QRectF textArea(inner.left(), inner.top(), std::max(0.0, arrowArea.left() - inner.left()), inner.height());
    const QString shown = QFontMetricsF(font).elidedText(shownText(), Qt::ElideRight, textArea.width());
    p.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

}  // namespace quillon

#include "moc_loomwork_drop_down_base.cpp"
