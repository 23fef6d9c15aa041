/*
 * Shows a writing session as a stack of child widgets and feeds pointer input back into it. The
 * ink layer sends points to the session and paints them from there, so the session holds the
 * stroke and the widgets hold only display state. refresh() carries the session's progress the
 * other way, into the character views for the guide, the done strokes and the hint. Those views
 * let the mouse through, and the ink layer is raised above them again on each refresh.
 */
#include "app/custom_code/widgets/write_pad_control/write_pad_surface.h"

#include "app/custom_code/actions/stroke_order/single_stroke_zi_data.h"
#include "app/custom_code/actions/write_pad/write_pad_session.h"
#include "app/loomwork/controls/material_icons.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTouchEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace quillon {

// The top layer: ink, thumb and progress bar, and the pan capture.
class WritePadSurface::InkLayer : public QWidget {
public:
    InkLayer(WritePadSession& session, QWidget* parent) : QWidget(parent), session_(session) {
        setAttribute(Qt::WA_TranslucentBackground, true);
        // Without this attribute Qt would deliver touches as mouse events and the touch cases in
        // event() would not run.
        setAttribute(Qt::WA_AcceptTouchEvents, true);
    }
    // The setting belongs to the whole application, so a layer destroyed in mid-stroke still has
    // to put it back.
    ~InkLayer() override { keepEveryReport(false); }

    double feedbackScale = 1;

    // While a stroke is drawn, the platform must not merge pointer moves that
    // arrive faster than they are handled (X11 does by default), so that every
    // report reaches the stroke; the setting is put back when the stroke ends.
    void keepEveryReport(bool on) {
        // Repeated calls must do nothing: a second "on" would save the already changed value as
        // merged_, and the end of the stroke would then restore the wrong setting.
        if (on == keeping_) return;
        keeping_ = on;
        if (on) {
            merged_ = QCoreApplication::testAttribute(Qt::AA_CompressHighFrequencyEvents);
            QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
        } else {
            QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, merged_);
        }
    }

protected:
    // Mouse and touch alike: the first report starts the stroke, every later
    // one is kept as it comes, the end hands the stroke to the session.
    void begin(QPointF at) {
        // Remembers whether this press was accepted. If it was refused, later moves are ignored
        // even when the session begins to take input before the release.
        panning_ = session_.takesInput();
        if (!panning_) return;
        keepEveryReport(true);
        // Replaces any earlier points. A lone point shows nothing until the first move supplies a
        // second one.
        session_.setCurrentStrokePoints({at});
        update();
    }
    void move(QPointF at) {
        // The session is asked again on each move, because it may stop taking input while the
        // stroke is under way.
        if (!panning_ || !session_.takesInput()) return;
        session_.addStrokePoint(at);
        update();
    }
    void end() {
        // Runs before the early return, so the event setting is restored whether or not the press
        // had started a stroke.
        keepEveryReport(false);
        if (!panning_) return;
        // Cleared before the session is told, so whatever the completion sets off finds no stroke
        // in progress.
        panning_ = false;
        if (session_.takesInput()) session_.onStrokeComplete();
        update();
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) begin(event->position());
    }
    void mouseMoveEvent(QMouseEvent* event) override { move(event->position()); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) end();
    }
    bool event(QEvent* event) override {
        switch (event->type()) {
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd: {
            auto* touch = static_cast<QTouchEvent*>(event);
            // A touch event without points is consumed and changes nothing.
            if (touch->points().isEmpty()) return true;
            // Only the first listed point is read, so further fingers add no ink.
            const QEventPoint& first = touch->points().front();
            if (event->type() == QEvent::TouchBegin)
                begin(first.position());
            else if (event->type() == QEvent::TouchUpdate)
                move(first.position());
            else
                end();
            // Accepting the touch keeps Qt from sending it again as mouse events, which would feed
            // the same stroke in twice.
            return true;
        }
        // A cancelled touch discards the stroke: its points are emptied and onStrokeComplete() is
        // not called.
        case QEvent::TouchCancel:
            keepEveryReport(false);
            panning_ = false;
            session_.setCurrentStrokePoints({});
            update();
            return true;
        default: return QWidget::event(event);
        }
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        paintInk(p, {session_.currentStrokePoints()}, Qt::black);
        if (session_.showFeedback() && feedbackScale > 0) {
            const bool up = session_.feedbackCorrect();
            // The thumb's 40 x 40 box ends 12 from the right edge; on a surface 573 wide its left
            // side is at 521. Moving the origin to its centre before scaling makes it grow in
            // place.
            const QRectF thumb(width() - 12 - 40, 50, 40, 40);
            p.save();
            p.translate(thumb.center());
            p.scale(feedbackScale, feedbackScale);
            const QRectF box(-20, -20, 40, 40);
            const QColor colour = up ? QColor(0x43, 0xA0, 0x47) : QColor(0xE5, 0x39, 0x35);
            if (MaterialIcons::available()) {
                MaterialIcons::icon(up ? QStringLiteral("thumb_up") : QStringLiteral("thumb_down"), colour, 40)
                    .paint(p, box);
            } else {
                p.setPen(Qt::NoPen);
                p.setBrush(colour);
                p.drawEllipse(box.adjusted(6, 6, -6, -6));
            }
            p.restore();
        }
        if (session_.currentZi()) {
            const int count = session_.strokeCount();
            // With 3 of 12 strokes revealed the value is 0.25. A count below 1 gives an empty bar
            // and avoids dividing by zero.
            const double value = count < 1 ? 0 : std::clamp(double(session_.revealedStrokeCount()) / count, 0.0, 1.0);
            const QRectF track(0, height() - 5, width(), 5);
            QPainterPath trackPath;
            trackPath.addRoundedRect(track, 2.5, 2.5);
            p.fillPath(trackPath, QColor(0, 0, 0, 31));
            QPainterPath bar;
            bar.addRoundedRect(QRectF(track.topLeft(), QSizeF(track.width() * value, 5)), 2.5, 2.5);
            p.fillPath(bar, QColor(51, 178, 118));
        }
    }

private:
    WritePadSession& session_;
    bool panning_ = false;
    bool keeping_ = false;
    bool merged_ = false;
};

WritePadSurface::WritePadSurface(WritePadSession& session, HanZiWidgetServices views, QWidget* parent)
    : QWidget(parent), session_(session), views_(std::move(views)) {
    setObjectName(QStringLiteral("writingSurface"));
    guide_ = new HanZiWidget(guideOptions(), views_, this);
    guide_->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    done_ = new HanZiWidget(modelView(Qt::black, 0), views_, this);
    done_->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    ink_ = new InkLayer(session_, this);
    // Must come last, since it runs refresh(), which uses both views and the ink layer.
    setBoxSide(600);
}

HanZiWidgetOptions WritePadSurface::modelView(const QColor& color, int currentStroke) const {
    // The side is kept at 1 or more, and a session without a character yields default data, so the
    // views get usable options in both cases.
    const double side = width() > 0 ? width() : 1;
    return {.ziData = session_.currentZi().value_or(ZiDataStruct()),
            .width = side,
            .height = side,
            .backgroundColor = QColor(0, 0, 0, 0),
            .showGrid = false,
            .strokeColor = color,
            .currentStroke = currentStroke};
}

HanZiWidgetOptions WritePadSurface::guideOptions() const {
    HanZiWidgetOptions o = modelView(QColor(158, 158, 158), -1);
    o.opacity = 0.15;
    return o;
}

void WritePadSurface::setBoxSide(double boxSide) {
    const double side = boxSide - 27;  // inside the box's frames and padding
    // The side is cut to whole pixels: a box of 376.5 gives a surface of 349.
    setFixedSize(QSize(int(side), int(side)));
    session_.setCanvasSize(boxSide);
    refresh();
}

void WritePadSurface::setFeedbackScale(double scale) {
    static_cast<InkLayer*>(ink_)->feedbackScale = scale;
    ink_->update();
}

void WritePadSurface::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The ink layer covers the whole surface, so its pointer positions are surface coordinates as
    // they stand.
    ink_->setGeometry(rect());
}

void WritePadSurface::refresh() {
    const bool hinting = session_.isShowingHint();
    const int revealed = session_.revealedStrokeCount();
    guide_->setOptions(guideOptions());
    done_->setOptions(
        modelView(hinting || !session_.isRevealingStroke() ? QColor(Qt::black) : QColor(117, 117, 117), revealed - 1));
    // With 3 strokes revealed the view gets index 2. With none it would get -1, the value the
    // guide uses for the whole character, so it is hidden instead.
    done_->setVisible(session_.currentZi().has_value() && revealed > 0);
    // The hinted stroke gets a fresh view of its own, so its animation starts at once.
    const int hinted = hinting ? session_.hintStrokeIndex() : -1;
    // The view is rebuilt only when the hinted stroke changes or no view exists, so repeated
    // refreshes during one hint leave the running animation alone. The QPointer becomes null on
    // deletion, and when no single-stroke data can be made the next refresh tries again.
    if (hinted != hintFor_ || !hint_) {
        delete hint_.data();
        hintFor_ = hinted;
        if (hinted >= 0 && session_.currentZi()) {
            if (const auto one = createSingleStrokeZiData(*session_.currentZi(), hinted)) {
                // The index is 0 because the data set on the next line holds the hinted stroke
                // alone, whatever its place in the character.
                HanZiWidgetOptions o = modelView(QColor(25, 118, 210), 0);
                o.ziData = *one;
                o.isAnimationEnabled = true;
                o.animationSpeed = 0.5;
                hint_ = new HanZiWidget(o, views_, this);
                hint_->setObjectName(QStringLiteral("animated_stroke_%1").arg(hinted));
                hint_->setAttribute(Qt::WA_TransparentForMouseEvents, true);
                // A child created after its parent is already visible stays hidden until it is
                // shown explicitly.
                hint_->show();
            }
        }
    }
    // A new hint view is stacked on top of its siblings, so the ink layer has to be lifted above
    // it again.
    ink_->raise();
    update();
    ink_->update();
}

void WritePadSurface::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0xFF, 0xFD, 0xF5));
    paintGrid(p, QSizeF(size()));
}

void WritePadSurface::paintGrid(QPainter& painter, const QSizeF& size) {
    const double w = size.width(), h = size.height();
    painter.save();
    painter.setPen(QPen(QColor(224, 224, 224), 1));
    painter.drawLine(QPointF(w / 2, 0), QPointF(w / 2, h));
    painter.drawLine(QPointF(0, h / 2), QPointF(w, h / 2));
    painter.setPen(QPen(QColor(238, 238, 238), 1));
    painter.drawLine(QPointF(0, 0), QPointF(w, h));
    painter.drawLine(QPointF(w, 0), QPointF(0, h));
    painter.restore();
}

void WritePadSurface::paintInk(QPainter& painter, const QList<QList<QPointF>>& strokes, const QColor& color) {
    painter.save();
    // Each segment is drawn as a separate line, so it is the round caps that close the corners
    // between them.
    painter.setPen(QPen(color, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const QList<QPointF>& stroke : strokes)
        for (qsizetype i = 1; i < stroke.size(); ++i) painter.drawLine(stroke[i - 1], stroke[i]);
    painter.restore();
}

}  // namespace quillon

#include "moc_write_pad_surface.cpp"
