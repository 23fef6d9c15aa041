#pragma once
// The write pad's canvas: the area the screen leaves between its bars. It
// lays out the writing box for its own size (WritePadCanvasLayout: landscape
// when wider than high), draws the box's frames around the writing surface
// and, in the portrait arrangement, the pinyin row under the box (speaker,
// tone-marked pinyin, the stroke counter), which plays the pinyin when
// tapped. A pan that starts anywhere on the area but the writing surface is a
// swipe: its end velocity may move to the next or previous character.

#include "app/custom_code/widgets/write_pad_control/swipe_velocity.h"
#include "app/custom_code/widgets/write_pad_control/write_pad_layout.h"
#include "app/custom_code/widgets/han_zi_widget/han_zi_widget.h"

#include <QWidget>

#include <functional>

namespace quillon {

class WritePadSession;
class WritePadSurface;

class WritePadCanvasArea : public QWidget {
    Q_OBJECT
public:
    WritePadCanvasArea(WritePadSession& session, HanZiWidgetServices views, QWidget* parent = nullptr);

    std::function<void(SwipeAction)> onSwipe;
    std::function<void()> onPinyinTap;

    WritePadSurface* surface() const { return surface_; }
    const WritePadCanvasLayout& layout() const { return layout_; }
    // The writing box and the pinyin row, in the area's coordinates (the row is empty when not shown).
    QRectF boxRect() const { return box_; }
    QRectF pinyinRowRect() const { return pinyinRow_; }
    void setDark(bool dark);
    // Shows the session's state.
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void relayout();
    bool hasPinyinRow() const;

    WritePadSession& session_;
    WritePadSurface* surface_ = nullptr;
    WritePadCanvasLayout layout_;
    QRectF box_;
    QRectF pinyinRow_;
    bool dark_ = false;
    bool pressed_ = false;
    bool panning_ = false;
    QPointF pressAt_;
    SwipeVelocityTracker tracker_;
};

}  // namespace quillon
