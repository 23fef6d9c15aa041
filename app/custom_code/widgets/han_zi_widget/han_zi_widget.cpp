/*
 * Connects the stroke animation, the SVG generator and the box painter to a widget. The options
 * and the parsed stroke data are the state; the animation supplies the position and asks for a
 * repaint whenever it changes. Each paint rebuilds the layers from these, so an appearance option
 * needs no more than an update(). Size, speed and stroke data are also pushed on to the parts that
 * hold them, in setOptions().
 */
#include "app/custom_code/widgets/han_zi_widget/han_zi_widget.h"

#include "app/backend/sqlite/asset_files.h"
#include "app/custom_code/actions/stroke_order/han_zi_picture.h"
#include "app/loomwork/controls/qt_delay_scheduler.h"

#include <QDebug>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <cmath>

namespace quillon {

namespace {

// A read that throws is logged and becomes an empty result, so a missing grid file does not stop
// the character from being shown.
std::optional<QString> readGridAsset() {
    try {
        return QString::fromUtf8(AssetFiles::read(QString::fromLatin1(HanZiWidget::kGridAsset)));
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("Error loading SVG assets: ") + QString::fromUtf8(e.what());
        return std::nullopt;
    }
}

}  // namespace

// The order matters: the scheduler and the stroke data must be in place before the animation is
// built from them, and the speed is set before it can start.
HanZiWidget::HanZiWidget(HanZiWidgetOptions options, HanZiWidgetServices services, QWidget* parent)
    : QWidget(parent), options_(std::move(options)), services_(std::move(services)) {
    // A scheduler from the host is only pointed to and must outlive this view; the fallback is
    // owned through ownScheduler_.
    if (!services_.scheduler) {
        ownScheduler_ = std::make_unique<QtDelayScheduler>();
        services_.scheduler = ownScheduler_.get();
    }
    if (!services_.loadGrid) services_.loadGrid = readGridAsset;
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    data_ = HanZiStrokeData::parse(options_.ziData);
    // The callbacks look into options_ at the moment they fire, so handlers replaced through
    // setOptions() take effect without a new animation. Both handlers may be empty, hence the
    // checks.
    animation_ = std::make_unique<HanZiAnimation>(*services_.scheduler, data_,
                                                  HanZiAnimation::Callbacks{
                                                      .changed = [this] { update(); },
                                                      .stateChanged =
                                                          [this](bool running) {
                                                              if (options_.onAnimationStateChanged)
                                                                  options_.onAnimationStateChanged(running);
                                                          },
                                                      .strokeCompleted =
                                                          [this](int stroke) {
                                                              if (options_.onStrokeCompleted)
                                                                  options_.onStrokeCompleted(stroke);
                                                          },
                                                  });
    animation_->setSpeed(options_.animationSpeed);
    applySize();
    // The grid loads after the view is made; a view gone by then loads nothing.
    QMetaObject::invokeMethod(
        this,
        [self = QPointer<HanZiWidget>(this)] {
            if (self) self->loadGrid();
        },
        Qt::QueuedConnection);
    if (options_.isAnimationEnabled) animation_->start();
}

HanZiWidget::~HanZiWidget() {
    // No callback reaches the host from a view that is going.
    options_.onAnimationStateChanged = nullptr;
    options_.onStrokeCompleted = nullptr;
    // Destroyed by hand, while the options, stroke data and scheduler it was set up with still
    // exist.
    animation_.reset();
}

// Rounds to the nearest pixel, so 120.5 becomes 121, and fixes the size so that a layout cannot
// stretch the view.
void HanZiWidget::applySize() {
    setFixedSize(QSize(int(std::lround(options_.width)), int(std::lround(options_.height))));
}

// showGrid is read when the queued call runs, so options set between construction and that moment
// count.
void HanZiWidget::loadGrid() {
    gridSvg_ = options_.showGrid ? services_.loadGrid() : std::nullopt;
    update();
}

// Keeps the previous options to compare against, since several changes can arrive in one call. The
// new speed is set ahead of the start calls, so each of them runs at it.
void HanZiWidget::setOptions(HanZiWidgetOptions options) {
    const HanZiWidgetOptions old = std::exchange(options_, std::move(options));
    if (old.width != options_.width || old.height != options_.height) applySize();
    animation_->setSpeed(options_.animationSpeed);
    if (strokeDataDiffers(old.ziData, options_.ziData)) {
        // The new strokes are read before the reset, so the animation does not restart on the old
        // ones. With animation off it is reset and stays still.
        data_ = HanZiStrokeData::parse(options_.ziData);
        animation_->reset();
        if (options_.isAnimationEnabled) animation_->start();
    }
    if (old.isAnimationEnabled != options_.isAnimationEnabled) {
        if (options_.isAnimationEnabled)
            animation_->start();
        else
            animation_->stop();
    }
    // Tested after the on/off switch above, so a call that changes the speed and turns animation
    // off does not start it again. Going from 1.0 to 2.0 while running begins anew; an idle
    // animation just keeps the new speed.
    if (old.animationSpeed != options_.animationSpeed && animation_->isAnimating()) {
        animation_->reset();
        animation_->start();
    }
    update();
}

void HanZiWidget::toggleAnimation() { animation_->toggle(); }

// The one place where options become appearance; svgContent() and paintEvent() both use it, so
// they describe the same state.
HanZiLook HanZiWidget::look() const {
    return {.backgroundColor = options_.backgroundColor,
            .showGrid = options_.showGrid,
            .strokeColor = options_.strokeColor,
            .currentStroke = options_.currentStroke,
            .isAnimationEnabled = options_.isAnimationEnabled,
            .highlightRadical = options_.highlightRadical,
            .radicalColor = options_.radicalColor};
}

QString HanZiWidget::svgContent() const { return generateSvgContent(data_, look(), animation_->position(), gridSvg_); }

QSize HanZiWidget::sizeHint() const { return size(); }

void HanZiWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Set before drawing, because it affects only what the painter draws afterwards.
    painter.setOpacity(options_.opacity);
    box_.paint(painter, QSizeF(size()), generateSvgLayers(data_, look(), animation_->position(), gridSvg_));
}

// Ignoring the event is what makes Qt offer it to the parent widget. pressed_ records that this
// view took the press.
void HanZiWidget::mousePressEvent(QMouseEvent* event) {
    pressed_ = options_.isAnimationEnabled && event->button() == Qt::LeftButton;
    if (pressed_)
        event->accept();
    else
        event->ignore();
}

// Counts as a click only if the press was taken here and the release is still inside the view;
// dragging out cancels it.
void HanZiWidget::mouseReleaseEvent(QMouseEvent* event) {
    const bool tapped = pressed_ && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (!tapped) {
        event->ignore();
        return;
    }
    event->accept();
    // Checked again because the options may have changed between press and release.
    if (options_.isAnimationEnabled) toggleAnimation();
}

}  // namespace quillon

#include "moc_han_zi_widget.cpp"
