/*
 * A drawing pad with a tool row and colour swatches around a white surface. Mouse events on the
 * surface build the current stroke, which joins the finished ones on release; the tool buttons set
 * the colour, width and eraser state that the next press copies into its stroke. The buttons and
 * the surface paint from the canvas's own fields, so code that changes these must ask for a
 * repaint, mostly through changed(). The layout depends on the order in which the constructor adds
 * the buttons.
 */
#include "app/custom_code/widgets/free_hand_drawing_canvas/free_hand_drawing_canvas.h"

#include "app/loomwork/controls/material_icons.h"
#include "app/loomwork/controls/responsive_layout.h"
#include "app/loomwork/theme/loomwork_theme.h"

#include <QMouseEvent>
#include <QPainter>

#include <functional>

namespace quillon {

// The white drawing surface: presses, moves and releases are the pan.
class FreeHandDrawingCanvas::Surface : public QWidget {
public:
    explicit Surface(FreeHandDrawingCanvas& canvas) : QWidget(&canvas), canvas_(canvas) {
        setObjectName(QStringLiteral("drawingSurface"));
        // Qt does not clear the background of an opaque widget, so paintEvent must cover the whole
        // rectangle itself, which its white fill does.
        setAttribute(Qt::WA_OpaquePaintEvent, true);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) canvas_._onPanStart(e->position());
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        // A move event's button() is always NoButton, so the held buttons have to be tested
        // instead.
        if (e->buttons() & Qt::LeftButton) canvas_._onPanUpdate(e->position());
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) canvas_._onPanEnd();
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        // The whole picture is replayed from the stroke lists at each paint and no bitmap is kept,
        // which is why undo only has to drop a list entry. Passing the lists by value is cheap
        // because QList shares its data.
        DrawingPainter(canvas_._strokes, canvas_._currentStroke).paint(p);
    }

private:
    FreeHandDrawingCanvas& canvas_;
};

// A round tool drawn by a function of its state.
class FreeHandDrawingCanvas::ToolButton : public QAbstractButton {
public:
    using Paint = std::function<void(QPainter&, const QRectF&, bool enabled)>;
    // The paint function gets the enabled state but no selected state; a tool that shows selection
    // reads it from the canvas inside its function. NoFocus keeps a click from taking the keyboard
    // focus.
    ToolButton(const QString& name, const QString& tip, int side, Paint paint, QWidget* parent)
        : QAbstractButton(parent), paint_(std::move(paint)) {
        setObjectName(name);
        setToolTip(tip);
        setFixedSize(side, side);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
    }
    void setSide(int side) { setFixedSize(side, side); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        paint_(p, QRectF(rect()), isEnabled());
    }

private:
    Paint paint_;
};

const QList<QColor>& FreeHandDrawingCanvas::colors() {
    static const QList<QColor> c{QColor::fromRgba(0xFF000000), QColor::fromRgba(0xFFF44336),
                                 QColor::fromRgba(0xFF2196F3), QColor::fromRgba(0xFF4CAF50),
                                 QColor::fromRgba(0xFFFF9800), QColor::fromRgba(0xFF9C27B0),
                                 QColor::fromRgba(0xFF795548)};
    return c;
}

const QList<double>& FreeHandDrawingCanvas::strokeWidths() {
    static const QList<double> w{2.0, 4.0, 6.0, 8.0};
    return w;
}

FreeHandDrawingCanvas::FreeHandDrawingCanvas(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FreeHandDrawingCanvas"));
    surface_ = new Surface(*this);
    const QColor primary = QColor::fromRgba(0xFF4B39EF);
    const QColor grey = QColor::fromRgba(0xFFE0E0E0);
    // Looked up at each paint, so a changed theme shows at the next repaint.
    auto secondaryText = [this] { return LoomworkTheme::of(this).secondaryText(); };
    // Appends in call order, and relayout() takes the first eight as the tool row and the rest as
    // swatches. A tool added or moved here needs that split, and the gaps tied to indexes 0 and 4,
    // adjusted too.
    auto add = [this](ToolButton* b, std::function<void()> action) {
        connect(b, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
        tools_.append(b);
    };
    add(new ToolButton(
            QStringLiteral("brush"), QStringLiteral("Brush"), 40,
            [this, primary, secondaryText](QPainter& p, const QRectF& r, bool) {
                MaterialIcons::icon(QStringLiteral("brush"), _isEraser ? secondaryText() : primary, 24).paint(p, r);
            },
            this),
        [this] { selectBrush(); });
    for (int i = 0; i < strokeWidths().size(); ++i) {
        const double w = strokeWidths()[i];
        add(new ToolButton(
                QStringLiteral("width%1").arg(i), QString(), 40,
                [this, w, primary, grey, secondaryText](QPainter& p, const QRectF& r, bool) {
                    // Exact comparison of doubles works here because a click stores this same w in
                    // _strokeWidth, with no arithmetic between.
                    const bool selected = _strokeWidth == w && !_isEraser;
                    const QRectF circle(r.center() - QPointF(14, 14), QSizeF(28, 28));
                    QColor fill = primary;
                    fill.setAlphaF(0.2);
                    p.setPen(selected ? QPen(primary, 2) : QPen(grey, 1));
                    p.setBrush(selected ? QBrush(fill) : QBrush(Qt::transparent));
                    // The inset of 1 keeps the 2 wide selection pen inside the 28 pixel circle:
                    // half of the pen lies outside the 26 pixel ellipse.
                    p.drawEllipse(circle.adjusted(1, 1, -1, -1));
                    p.setPen(Qt::NoPen);
                    p.setBrush(secondaryText());
                    // The radii are half the width, so the dot is as wide as the line it stands
                    // for: 8 gives a dot 8 across.
                    p.drawEllipse(r.center(), w / 2, w / 2);
                },
                this),
            [this, w] { _selectStrokeWidth(w); });
    }
    add(new ToolButton(
            QStringLiteral("eraser"), QStringLiteral("Eraser"), 40,
            [this, primary, secondaryText](QPainter& p, const QRectF& r, bool) {
                MaterialIcons::icon(QStringLiteral("cleaning_services"), _isEraser ? primary : secondaryText(), 20)
                    .paint(p, r);
            },
            this),
        [this] { _toggleEraser(); });
    add(new ToolButton(
            QStringLiteral("undo"), QStringLiteral("Undo"), 40,
            [secondaryText](QPainter& p, const QRectF& r, bool enabled) {
                QColor c = secondaryText();
                if (!enabled) c.setAlphaF(0.3);
                MaterialIcons::icon(QStringLiteral("undo"), c, 20).paint(p, r);
            },
            this),
        [this] { _undo(); });
    add(new ToolButton(
            QStringLiteral("clear"), QStringLiteral("Clear"), 40,
            [secondaryText](QPainter& p, const QRectF& r, bool enabled) {
                QColor c = QColor::fromRgba(0xFFFF5963);
                if (!enabled) {
                    c = secondaryText();
                    c.setAlphaF(0.3);
                }
                MaterialIcons::icon(QStringLiteral("delete"), c, 20).paint(p, r);
            },
            this),
        [this] { _clearCanvas(); });
    for (int i = 0; i < colors().size(); ++i) {
        const QColor c = colors()[i];
        add(new ToolButton(
                QStringLiteral("color%1").arg(i), QString(), 36,
                [this, c, primary, grey](QPainter& p, const QRectF& r, bool) {
                    const bool selected = _selectedColor == c && !_isEraser;
                    const double border = selected ? 3 : 1;
                    p.setPen(QPen(selected ? primary : grey, border));
                    p.setBrush(c);
                    // A pen is centred on its outline, so insetting by half the border, 1.5 for
                    // the selected 3, keeps the ring within the button.
                    p.drawEllipse(r.adjusted(border / 2, border / 2, -border / 2, -border / 2));
                },
                this),
            [this, c] { _selectColor(c); });
    }
    // Runs once all tools exist, since it finds undo and clear by name to set their enabled state.
    changed();
}

QWidget* FreeHandDrawingCanvas::surface() const { return surface_; }

// Searches by object name, such as "width0" or "color3", and gives null when none matches.
QAbstractButton* FreeHandDrawingCanvas::tool(const QString& name) const {
    for (ToolButton* b : tools_)
        if (b->objectName() == name) return b;
    return nullptr;
}

// Brings the buttons and the surface in line with the state. Only finished strokes enable undo and
// clear; one still being drawn does not count.
void FreeHandDrawingCanvas::changed() {
    const bool any = !_strokes.isEmpty();
    if (QAbstractButton* b = tool(QStringLiteral("undo"))) b->setEnabled(any);
    if (QAbstractButton* b = tool(QStringLiteral("clear"))) b->setEnabled(any);
    for (ToolButton* b : tools_) b->update();
    surface_->update();
}

// Colour and width are fixed at the press, so a later tool change leaves this stroke alone. The
// eraser is three times as wide as the chosen width: 4 erases 12 wide.
void FreeHandDrawingCanvas::_onPanStart(QPointF at) {
    _currentStroke = DrawingStroke{
        {at}, _isEraser ? QColor(Qt::white) : _selectedColor, _isEraser ? _strokeWidth * 3 : _strokeWidth, _isEraser};
    surface_->update();
}

void FreeHandDrawingCanvas::_onPanUpdate(QPointF at) {
    // Without a started stroke the move is ignored, as after a clear in the middle of a drag.
    if (!_currentStroke) return;
    _currentStroke->points.append(at);
    surface_->update();
}

void FreeHandDrawingCanvas::_onPanEnd() {
    if (_currentStroke && !_currentStroke->points.isEmpty()) _strokes.append(*_currentStroke);
    _currentStroke.reset();
    changed();
}

// Choosing a colour also leaves the eraser, as choosing a width does.
void FreeHandDrawingCanvas::_selectColor(const QColor& color) {
    _selectedColor = color;
    _isEraser = false;
    changed();
}

void FreeHandDrawingCanvas::_selectStrokeWidth(double width) {
    _strokeWidth = width;
    _isEraser = false;
    changed();
}

// The chosen colour and width are kept while erasing, so switching back restores them.
void FreeHandDrawingCanvas::_toggleEraser() {
    _isEraser = !_isEraser;
    changed();
}

void FreeHandDrawingCanvas::selectBrush() {
    _isEraser = false;
    changed();
}

// An eraser stroke is an entry like the others, so undoing it brings back what it had covered.
void FreeHandDrawingCanvas::_undo() {
    if (!_strokes.isEmpty()) _strokes.removeLast();
    changed();
}

void FreeHandDrawingCanvas::_clearCanvas() {
    _strokes.clear();
    _currentStroke.reset();
    changed();
}

void FreeHandDrawingCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void FreeHandDrawingCanvas::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    relayout();
}

// Places everything by hand for the current size. The screen's shape picks the arrangement, not
// the widget's: side panels on a wide screen, otherwise a bar above and one below the surface.
void FreeHandDrawingCanvas::relayout() {
    const QSizeF screen = ResponsiveContextX::screenSize(this);
    wide_ = screen.width() > screen.height();
    const int w = width(), h = height();
    const int colourCount = int(colors().size());
    // The tools: brush, the four widths, the eraser, undo, clear.
    QList<ToolButton*> toolRow(tools_.begin(), tools_.begin() + 8);
    QList<ToolButton*> swatches(tools_.begin() + 8, tools_.end());
    if (wide_) {
        const int panel = 60;
        surface_->setGeometry(panel, 0, std::max(0, w - 2 * panel), h);
        const int side = 32, gap = 8;
        // Centres the swatch column: seven of 32 with six gaps of 8 take 272, so a height of 600
        // starts it at 164.
        int y = (h - (colourCount * side + (colourCount - 1) * gap)) / 2;
        for (ToolButton* s : swatches) {
            s->setSide(side);
            s->move((panel - side) / 2, y);
            y += side + gap;
        }
        y = 8;
        for (int i = 0; i < toolRow.size(); ++i) {
            toolRow[i]->move(w - panel + (panel - 40) / 2, y);
            // Extra space follows the brush and the last width, setting the groups apart: the tops
            // are 8, 56, 96, 136, 176, then 220 for the eraser, 260 and 300.
            y += 40 + (i == 0 ? 8 : i == 4 ? 4 : 0);
        }
    } else {
        const int bar = 56;
        int x = 8;
        for (int i = 0; i < toolRow.size(); ++i) {
            toolRow[i]->move(x, (bar - 40) / 2);
            x += 40 + (i == 4 ? 4 : 0);
        }
        // The clamp keeps the height from going negative when the widget is shorter than both
        // bars.
        surface_->setGeometry(0, bar, w, std::max(0, h - 2 * bar));
        const int side = 36, gap = 8;
        x = (w - (colourCount * side + (colourCount - 1) * gap)) / 2;
        for (ToolButton* s : swatches) {
            // The side is set in both arrangements because the swatches shrink to 32 in the wide
            // one and must grow back to 36 here.
            s->setSide(side);
            s->move(x, h - bar + (bar - side) / 2);
            x += side + gap;
        }
    }
    update();
}

// Shows only around the surface, which paints its own area white.
void FreeHandDrawingCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), LoomworkTheme::of(this).secondaryBackground());
}

}  // namespace quillon

#include "moc_free_hand_drawing_canvas.cpp"
