/*
 * Paints one choice of a picker entirely by hand on top of a push button, which supplies the
 * clicks and keyboard handling. Two values describe the choice: marked_ switches at once, while
 * highlight_ follows it between 0 and 1 through the animation and drives the tint, the frame and
 * the mark. Each animation step stores highlight_ and asks for a repaint, so paintEvent() needs no
 * knowledge of the animation.
 */
#include "app/loomwork/theme/colour_mix.h"
#include "app/pages/settings/picker_line.h"

#include "app/loomwork/controls/material_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace quillon {

namespace {
constexpr int kHighlightMs = 150;

}  // namespace

// A line created as marked starts at full highlight, without animating. The look has been moved
// into look_ by the time the body runs, and sizeHint() reads look_ and subtitle_, so both must be
// set before the minimum height is taken.
PickerLine::PickerLine(Look look, const QString& title, const QString& subtitle, bool marked, QWidget* parent)
    : QPushButton(parent),
      look_(std::move(look)),
      title_(title),
      subtitle_(subtitle),
      marked_(marked),
      highlight_(marked ? 1 : 0) {
    setText(subtitle.isEmpty() ? title : title + QLatin1Char('\n') + subtitle);
    setProperty("marked", marked);
    setCursor(Qt::PointingHandCursor);
    setFlat(true);
    setMinimumHeight(sizeHint().height());
    animation_ = new QVariantAnimation(this);
    animation_->setDuration(kHighlightMs);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        highlight_ = v.toDouble();
        update();
    });
}

// The run starts from the present highlight_, so a change made halfway turns back from there
// instead of jumping. Both end values are doubles because the animation interpolates between
// values of one type.
void PickerLine::setMarked(bool marked) {
    if (marked == marked_) return;
    marked_ = marked;
    setProperty("marked", marked);
    animation_->stop();
    animation_->setStartValue(highlight_);
    animation_->setEndValue(marked ? 1.0 : 0.0);
    animation_->start();
}

// A card with a subtitle is 28 + 2 * 20 = 68 high, a plain line without one 16 + 20 = 36.
QSize PickerLine::sizeHint() const {
    const int lines = subtitle_.isEmpty() ? 1 : 2;
    return {320, (look_.card ? 28 : 16) + lines * 20};
}

void PickerLine::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1);

    if (look_.card) {
        QPainterPath frame;
        frame.addRoundedRect(area, 12, 12);
        QColor tint = look_.accent;
        tint.setAlphaF(0.08 * highlight_);
        p.fillPath(frame, tint);
        // The frame grows from 1 to 2 pixels; the inset of area by 1 keeps its outer half inside
        // the widget.
        const double width = 1 + highlight_;
        p.setPen(QPen(mixColours(look_.border, look_.accent, highlight_), width));
        p.drawPath(frame);
    } else if (isDown() || underMouse()) {
        QColor hover = look_.accent;
        hover.setAlphaF(0.06);
        p.fillRect(area, hover);
    }

    const double pad = look_.card ? 14 : 8;
    QRectF lead(area.left() + pad, area.center().y() - 14, 28, 28);
    if (!look_.emoji.isEmpty()) {
        QFont f = font();
        f.setPointSizeF(look_.emojiPoints);
        p.setFont(f);
        p.setPen(look_.text);
        p.drawText(lead.adjusted(-6, -6, 6, 6), Qt::AlignCenter, look_.emoji);
    } else if (!look_.icon.isNull()) {
        const QColor c = marked_ ? look_.markedIcon : look_.idleIcon;
        look_.icon.painter(p, lead.adjusted(2, 2, -2, -2), c);
    }

    const double markWidth = 28;
    // Room for the mark is kept even on an unmarked line, so the text does not shift when the
    // choice changes. For a card 320 wide the text runs from 55 to 277 and the mark starts at 281.
    QRectF texts(lead.right() + 12, area.top() + pad / 2, area.right() - pad - markWidth - lead.right() - 12,
                 area.height() - pad);
    QFont titleFont = font();
    titleFont.setPixelSize(15);
    titleFont.setWeight(look_.card ? QFont::DemiBold : QFont::Medium);
    QFont subFont = font();
    subFont.setPixelSize(12);
    if (subtitle_.isEmpty()) {
        p.setFont(titleFont);
        p.setPen(look_.text);
        p.drawText(texts, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, title_);
    } else {
        // The two lines meet at the vertical centre: the title sits on it from above, and the
        // subtitle hangs one pixel below.
        const QRectF top(texts.left(), texts.center().y() - 20, texts.width(), 20);
        const QRectF bottom(texts.left(), texts.center().y() + 1, texts.width(), 18);
        p.setFont(titleFont);
        p.setPen(look_.text);
        p.drawText(top, Qt::AlignBottom | Qt::AlignLeft | Qt::TextSingleLine,
                   QFontMetrics(titleFont).elidedText(title_, Qt::ElideRight, int(top.width())));
        p.setFont(subFont);
        p.setPen(look_.secondaryText);
        p.drawText(bottom, Qt::AlignTop | Qt::AlignLeft | Qt::TextSingleLine,
                   QFontMetrics(subFont).elidedText(subtitle_, Qt::ElideRight, int(bottom.width())));
    }

    if (highlight_ > 0.01) {
        const QRectF mark(area.right() - pad - 24, area.center().y() - 12, 24, 24);
        QColor c = look_.accent;
        c.setAlphaF(highlight_);
        MaterialIcons::icon(look_.card ? QStringLiteral("check_circle") : QStringLiteral("check")).painter(p, mark, c);
    }
}

}  // namespace quillon

#include "moc_picker_line.cpp"
