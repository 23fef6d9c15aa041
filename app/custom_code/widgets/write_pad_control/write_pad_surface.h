#pragma once
// The write pad's writing surface (D x D) over a session, bottom to top: the
// grid, the faint guide (the whole character at 15 %), the done strokes
// (grey while a stroke is revealed), or during a hint the done strokes in
// black with the hinted stroke animated alone in blue at speed 0.5; then the
// ink being written, the feedback thumb and the stroke progress bar.
//
// A pan on the surface (mouse or touch) is ink: press starts the stroke, every move report is
// kept as it comes (no spacing, smoothing or clipping), release hands the
// stroke to the session. While the session takes no input, pans draw nothing.

#include "app/custom_code/widgets/han_zi_widget/han_zi_widget.h"

#include <QPointer>
#include <QWidget>

namespace quillon {

class WritePadSession;

class WritePadSurface : public QWidget {
    Q_OBJECT
public:
    WritePadSurface(WritePadSession& session, HanZiWidgetServices views, QWidget* parent = nullptr);

    // Sizes the surface for a writing box of side S and tells the session.
    void setBoxSide(double boxSide);
    // Shows the session's state (call after every change it reports).
    void refresh();
    // The feedback thumb's scale (its elastic pop-in, 0 to about 1.1).
    void setFeedbackScale(double scale);
    QWidget* inkLayer() const { return ink_; }

    HanZiWidget* guideView() const { return guide_; }
    HanZiWidget* doneView() const { return done_; }
    HanZiWidget* hintView() const { return hint_; }

    // The grid: the centre cross in rgb(224, 224, 224), the diagonals in rgb(238, 238, 238), 1 wide.
    static void paintGrid(QPainter& painter, const QSizeF& size);
    // Ink: 6 wide, round caps, a straight line between successive points; fewer than 2 points draw nothing.
    static void paintInk(QPainter& painter, const QList<QList<QPointF>>& strokes, const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class InkLayer;
    HanZiWidgetOptions modelView(const QColor& color, int currentStroke) const;
    HanZiWidgetOptions guideOptions() const;

    WritePadSession& session_;
    HanZiWidgetServices views_;
    HanZiWidget* guide_ = nullptr;
    HanZiWidget* done_ = nullptr;
    QPointer<HanZiWidget> hint_;
    int hintFor_ = -1;
    QWidget* ink_ = nullptr;
};

}  // namespace quillon
