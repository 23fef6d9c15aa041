/*
 * Lays out, paints and runs a push button around one busy flag. A click starts press(), which
 * turns the flag on through setLoading(), awaits the handler and turns it off again. Sizing and
 * painting both derive from the options, the text, the icon and that flag, so a setter stores its
 * new state first, then calls applySize() and update(). form() decides what is drawn, and
 * labelRect() gives font fitting and painting the same horizontal room.
 */
#include "app/loomwork/controls/lw_button_widget.h"

#include "app/loomwork/controls/auto_size_text.h"
#include "app/loomwork/controls/press_failure_log.h"
#include "app/loomwork/controls/turning_circle_indicator.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>

#include <cmath>

namespace quillon {

namespace {
constexpr double kSpinnerSide = 23;
constexpr double kMinLabelSize = 12;
constexpr double kIconLabelGap = 8;

}  // namespace

LWButtonWidget::LWButtonWidget(std::optional<QString> text, std::optional<LWIcon> icon, PressHandler onPressed,
                               LWButtonOptions options, QWidget* parent)
    : QAbstractButton(parent),
      text_(std::move(text)),
      icon_(std::move(icon)),
      onPressed_(std::move(onPressed)),
      options_(std::move(options)),
      spinner_(new TurningCircleIndicator(Qt::white, kSpinnerSide, 1200, 0, this)) {
    // An icon without a painter counts as no icon, so later code need only test the optional.
    if (icon_ && icon_->isNull()) icon_.reset();
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    spinner_->hide();
    // Clicks on the spinner fall through to the button, where press() ignores them while busy.
    spinner_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Nobody keeps the task that logPressFailure() returns: a QCoro task starts at once and runs
    // on after its handle is dropped.
    connect(this, &QAbstractButton::clicked, this,
            [this] { logPressFailure(press(), QStringLiteral("LWButtonWidget")); });
    applySize();
}

std::optional<QString> LWButtonWidget::labelText() const {
    if (options_.textStyle.fontSize && *options_.textStyle.fontSize == 0) return std::nullopt;
    return text_;
}

LWButtonWidget::Form LWButtonWidget::form() const {
    // Busy wins over the icon, so paint code that sees another form can rely on icon_ being set.
    if (!icon_ || loading_) return Form::raised;
    return labelText() ? Form::iconAndLabel : Form::iconOnly;
}

void LWButtonWidget::setOptions(const LWButtonOptions& options) {
    options_ = options;
    applySize();
    update();
}

void LWButtonWidget::setButtonText(std::optional<QString> text) {
    text_ = std::move(text);
    applySize();
    update();
}

QColor LWButtonWidget::foreground() const {
    return options_.textStyle.color ? *options_.textStyle.color : QColor(Qt::white);
}

QFont LWButtonWidget::labelFont(double size) const {
    TextStyle style = options_.textStyle;
    // The colour is applied through the painter's pen, so the font is built without it.
    style.color.reset();
    QFont f = style.toFont(font());
    // QFont rejects pixel sizes of zero or less, hence the floor of 1; a size of 13.6 becomes 14.
    f.setPixelSize(std::max(1, int(std::lround(size))));
    return f;
}

double LWButtonWidget::labelWidth() const {
    const auto label = labelText();
    if (!label || label->isEmpty()) return 0;
    const double size = options_.textStyle.fontSize.value_or(14);
    return QFontMetricsF(labelFont(size)).horizontalAdvance(*label);
}

double LWButtonWidget::iconBlockWidth() const {
    if (!icon_) return 0;
    const QMarginsF pad = options_.iconPadding.value_or(QMarginsF());
    return pad.left() + icon_->size + pad.right();
}

// A set width is taken as the whole width, padding included. Otherwise, when idle, a 60 wide
// label, a 24 icon without padding and content padding of 16 on both sides give 16 + 24 + 8 + 60 +
// 16 = 124.
QSize LWButtonWidget::sizeHint() const {
    const QMarginsF& pad = options_.contentPadding;
    double w;
    if (options_.width) {
        w = *options_.width;
    } else {
        // The busy form keeps the label's width, so the width never changes with the state.
        double content = labelWidth();
        if (icon_ && !loading_) {
            content += iconBlockWidth();
            if (labelText()) content += kIconLabelGap;
        }
        // A label narrower than the spinner, or none at all, still leaves room for its 23 pixels.
        if (loading_) content = std::max(content, kSpinnerSide);
        w = pad.left() + content + pad.right();
    }
    return {int(std::ceil(w)), int(std::ceil(options_.height))};
}

// Reads the size from sizeHint(), which depends on loading_, so the flag must be set before this
// runs.
void LWButtonWidget::applySize() {
    const QSize s = sizeHint();
    if (options_.width) {
        setFixedSize(s);
    } else {
        // With a free width the content sets only the minimum, and a layout may stretch the
        // button. The maximum is lifted again because an earlier fixed width would have left it
        // locked, and the resize only ever widens.
        setFixedHeight(s.height());
        setMinimumWidth(s.width());
        setMaximumWidth(QWIDGETSIZE_MAX);
        resize(std::max(width(), s.width()), s.height());
    }
    updateGeometry();
}

// In a 200 wide button with side padding of 16 and a 24 icon, the label starts at 16 + 24 + 8 = 48
// and has 136 left.
QRectF LWButtonWidget::labelRect() const {
    const QMarginsF& pad = options_.contentPadding;
    QRectF area = QRectF(rect()).marginsRemoved(pad);
    if (form() == Form::iconAndLabel) area.setLeft(area.left() + iconBlockWidth() + kIconLabelGap);
    return area;
}

double LWButtonWidget::labelFontSize() const {
    const auto label = labelText();
    const double size = options_.textStyle.fontSize.value_or(14);
    if (!label) return size;
    TextStyle style = options_.textStyle;
    style.color.reset();
    return AutoSizeText::fitFontSize(*label, style.toFont(font()), size, kMinLabelSize, 1, labelRect().width());
}

void LWButtonWidget::setLoading(bool loading) {
    loading_ = loading;
    if (loading) {
        spinner_->setColor(foreground());
        // Centres the spinner: at width 120, (120 - 23) / 2 = 48.5 rounds to 49.
        spinner_->move(int(std::lround((width() - kSpinnerSide) / 2)), int(std::lround((height() - kSpinnerSide) / 2)));
        spinner_->show();
        spinner_->raise();
    } else {
        spinner_->hide();
    }
    applySize();
    update();
}

void LWButtonWidget::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    // Repeated here because the button can change size while the spinner shows.
    spinner_->move(int(std::lround((width() - kSpinnerSide) / 2)), int(std::lround((height() - kSpinnerSide) / 2)));
}

QCoro::Task<void> LWButtonWidget::press() {
    if (loading_ || !onPressed_) co_return;
    // The handler is copied: the button (and its stored handler) may go while it runs.
    PressHandler handler = onPressed_;
    // Becomes null if the button is deleted during the await, which is tested before any member is
    // touched again.
    QPointer<LWButtonWidget> self(this);
    setLoading(true);
    // The exception is held back so that the busy state is cleared on success and failure alike
    // before it is rethrown.
    std::exception_ptr failure;
    try {
        co_await handler();
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) self->setLoading(false);
    if (failure) std::rethrow_exception(failure);
}

void LWButtonWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QRectF face(rect());
    // The face gives up at most 3 pixels to the shadow, whose opacity also has a cap: elevation 2
    // gives a lift of 2 and alpha 50, elevation 8 a lift of 3 and alpha 90.
    const double lift = std::min(options_.elevation, 3.0);
    if (lift > 0) {
        // The elevation shadow sits under the face, inside the button's own height.
        face.setBottom(face.bottom() - lift);
        QColor shadow(0, 0, 0, int(std::min(90.0, 30 + options_.elevation * 10)));
        paintShape(p, face.translated(0, lift), options_.borderRadius, shadow, nullptr);
    }
    const QColor fill = options_.color.value_or(QColor(Qt::transparent));
    paintShape(p, face, options_.borderRadius, fill, options_.borderSide ? &*options_.borderSide : nullptr);
    if (hasFocus()) paintShape(p, face, options_.borderRadius, QColor(255, 255, 255, 28), nullptr);

    if (loading_) return;  // the spinner child shows instead of the content

    const QMarginsF& pad = options_.contentPadding;
    const QRectF content = face.marginsRemoved(pad);
    const QColor fg = foreground();
    const Form f = form();
    if (f == Form::iconOnly) {
        // An icon on its own is placed by the icon padding alone; the content padding plays no
        // part.
        const QRectF iconArea = face.marginsRemoved(options_.iconPadding.value_or(QMarginsF()));
        icon_->paint(p, iconArea);
        return;
    }
    const auto label = labelText();
    QRectF textArea = labelRect();
    // labelRect() works from the full widget height, so the vertical bounds are taken from the
    // face, which is shorter when there is a shadow.
    textArea.setTop(content.top());
    textArea.setBottom(content.bottom());
    if (f == Form::iconAndLabel) {
        const QMarginsF ip = options_.iconPadding.value_or(QMarginsF());
        const double blockW = iconBlockWidth();
        // Icon and label are centred together within the content area.
        const double total = blockW + kIconLabelGap + std::min(labelWidth(), textArea.width());
        // With content from 16 to 184, a 24 icon and a 60 wide label, the total is 92, so the icon
        // starts at 16 + 38 = 54 and the label at 86. A total wider than the content starts at its
        // left edge.
        const double start = content.left() + std::max(0.0, (content.width() - total) / 2);
        const QRectF iconArea(start + ip.left(), content.top() + ip.top(), icon_->size,
                              content.height() - ip.top() - ip.bottom());
        icon_->paint(p, iconArea);
        textArea.setLeft(start + blockW + kIconLabelGap);
    }
    const QString shown = label.value_or(QString());
    if (shown.isEmpty()) return;
    const QFont font = labelFont(labelFontSize());
    p.setFont(font);
    p.setPen(fg);
    // Catches a label that is still too wide at the fitted font size.
    const QString elided = QFontMetricsF(font).elidedText(shown, Qt::ElideRight, textArea.width());
    // Beside an icon the label is left-aligned, since the pair has already been centred as a unit.
    const int align = (f == Form::iconAndLabel ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter;
    p.drawText(textArea, align | Qt::TextSingleLine, elided);
}

}  // namespace quillon

#include "moc_lw_button_widget.cpp"
