#pragma once
// HanZiWidget draws one character from its stroke data and, in animation
// mode, animates its strokes in writing order (han_zi_animation.h). Every
// paint writes the SVG document of the current appearance
// (han_zi_document.h) and draws it into the view's box (han_zi_picture.h).
//
// Options are the view's parameters; setOptions() is a rebuild with new
// ones: changed stroke data is read again, reset, and started when animation
// is on; switching animation on starts, off stops; a new speed while running
// restarts. Colours, grid, currentStroke and radical highlighting are read at
// every paint. The grid document "assets/images/crosshair.svg" is loaded
// once, after the view is made, when showGrid is true; until then, or when it
// cannot be read, two default guide lines are drawn.
//
// A press is taken only in animation mode, where a click toggles the
// animation; otherwise it passes to the enclosing control.

#include "app/backend/schema/structs/zi_data_struct.h"
#include "app/custom_code/actions/stroke_order/han_zi_animation.h"
#include "app/custom_code/actions/stroke_order/han_zi_document.h"
#include "app/custom_code/actions/stroke_order/han_zi_stroke_data.h"
#include "app/custom_code/actions/stroke_order/han_zi_picture.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace quillon {

class DelayScheduler;

struct HanZiWidgetOptions {
    ZiDataStruct ziData = {};
    double width = 0;
    double height = 0;
    // The fully transparent colour (all four channels 0) means no fill.
    QColor backgroundColor = QColor(0, 0, 0, 0);
    bool showGrid = false;
    QColor strokeColor = Qt::black;
    int currentStroke = -1;
    bool isAnimationEnabled = false;
    double animationSpeed = 1.0;
    bool highlightRadical = false;
    std::optional<QColor> radicalColor = std::nullopt;
    // The whole view drawn at this opacity (the write pad's faint guide);
    // cheaper than an opacity effect, which draws the view twice.
    double opacity = 1.0;
    std::function<void(bool running)> onAnimationStateChanged = nullptr;
    std::function<void(int stroke)> onStrokeCompleted = nullptr;
};

// What the view runs on; empty members take the app's own (real timers, the
// shipped grid asset).
struct HanZiWidgetServices {
    DelayScheduler* scheduler = nullptr;
    // The grid document's text; none when it cannot be read.
    std::function<std::optional<QString>()> loadGrid = nullptr;
};

class HanZiWidget : public QWidget {
    Q_OBJECT
public:
    explicit HanZiWidget(HanZiWidgetOptions options, HanZiWidgetServices services = {}, QWidget* parent = nullptr);
    ~HanZiWidget() override;

    void setOptions(HanZiWidgetOptions options);
    const HanZiWidgetOptions& options() const { return options_; }

    void toggleAnimation();
    bool isAnimating() const { return animation_->isAnimating(); }
    HanZiAnimationPosition animationPosition() const { return animation_->position(); }
    const HanZiStrokeData& strokeData() const { return data_; }
    bool gridLoaded() const { return gridSvg_.has_value(); }

    // The document the next paint draws.
    QString svgContent() const;

    QSize sizeHint() const override;

    static constexpr const char* kGridAsset = "assets/images/crosshair.svg";

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void loadGrid();
    HanZiLook look() const;
    void applySize();

    HanZiWidgetOptions options_;
    HanZiWidgetServices services_;
    std::unique_ptr<DelayScheduler> ownScheduler_;
    HanZiStrokeData data_;
    std::unique_ptr<HanZiAnimation> animation_;
    std::optional<QString> gridSvg_;
    HanZiBoxPainter box_;
    bool pressed_ = false;
};

}  // namespace quillon
