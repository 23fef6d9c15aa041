#pragma once
// A free drawing pad: a white surface with a brush in seven colours and four
// widths, an eraser (a white line three times the brush width drawn on top),
// undo and clear. Nothing is judged, saved or sent: the drawing lives as long
// as the control. Wider than high (the window), the colours stand in a column
// on the left and the tools on the right; otherwise the tools run along the
// top and the colours along the bottom.

#include "app/custom_code/widgets/free_hand_drawing_canvas/drawing_stroke.h"

#include <QAbstractButton>
#include <QWidget>

#include <optional>

namespace quillon {

class FreeHandDrawingCanvas : public QWidget {
    Q_OBJECT
public:
    explicit FreeHandDrawingCanvas(QWidget* parent = nullptr);

    const QList<DrawingStroke>& strokes() const { return _strokes; }
    const std::optional<DrawingStroke>& currentStroke() const { return _currentStroke; }
    bool isEraser() const { return _isEraser; }
    QColor selectedColor() const { return _selectedColor; }
    double strokeWidth() const { return _strokeWidth; }
    static const QList<QColor>& colors();
    static const QList<double>& strokeWidths();

    // The surface the pupil draws on, and the tools by name ("brush", "eraser",
    // "undo", "clear", "color0".., "width0"..).
    QWidget* surface() const;
    QAbstractButton* tool(const QString& name) const;
    bool isWideLayout() const { return wide_; }

    void _onPanStart(QPointF at);
    void _onPanUpdate(QPointF at);
    void _onPanEnd();
    void _selectColor(const QColor& color);
    void _selectStrokeWidth(double width);
    void _toggleEraser();
    void selectBrush();
    void _undo();
    void _clearCanvas();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    class Surface;
    class ToolButton;
    void changed();
    void relayout();

    QList<DrawingStroke> _strokes;
    std::optional<DrawingStroke> _currentStroke;
    bool _isEraser = false;
    QColor _selectedColor = QColor::fromRgba(0xFF000000);
    double _strokeWidth = 4.0;

    bool wide_ = false;
    Surface* surface_ = nullptr;
    QList<ToolButton*> tools_;
};

}  // namespace quillon
