/*
 * Shows a level's lessons in a bottom panel and ends with the chosen row's index or -1. Painting
 * is split in two: the sheet draws the dimmed window, panel and header, while a LessonRows widget
 * inside a transparent scroll area draws the rows and turns a release on one into chooseRow(). The
 * layout rests on panelRect(), which adds the drag offset. Since the scroll area is a child
 * widget, a change of offset or size needs place() for the list as well as a repaint for the
 * panel.
 */
#include "app/pages/card/game/game_hub/lesson_picker_sheet.h"

#include "app/custom_code/games/frame/game_text.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "app/loomwork/theme/material_palette.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>

namespace quillon {

namespace {

using material_palette::kTeal;
// The panel's height, the list's top, the header's bottom line and the drag zone all use this
// value, so they move together.
constexpr int kHeaderHeight = 76;

// The scrolling list of lesson rows, painted in one piece.
class LessonRows : public QWidget {
public:
    LessonRows(LessonPickerSheet* sheet, QWidget* parent) : QWidget(parent), sheet_(sheet) {
        setObjectName(QStringLiteral("lessonRows"));
        setCursor(Qt::PointingHandCursor);
    }
    QString current;
    // Row i in list coordinates, shared by painting, taps and rowRect(). Rows repeat every 64
    // pixels but are 56 high: row 2 starts at 6 + 128 = 134 and ends at 190, leaving an 8-pixel
    // gap where a tap chooses nothing.
    QRect row(int i) const {
        return QRect(12, 6 + i * LessonPickerSheet::kRowHeight, width() - 24, LessonPickerSheet::kRowHeight - 8);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool dark = LoomworkTheme::isDarkAt(this);
        const QColor text = dark ? QColor(236, 239, 241) : QColor(33, 33, 33);
        const QColor faint = dark ? QColor(176, 190, 197) : QColor(117, 117, 117);
        const QStringList& lessons = sheet_->lessons();
        for (int i = 0; i < lessons.size(); ++i) {
            const QRectF r = row(i);
            // The match is by text, so lessons with equal text are all marked as current.
            const bool isCurrent = lessons.at(i) == current;
            if (isCurrent) {
                QColor tint = kTeal;
                tint.setAlpha(dark ? 60 : 28);
                p.setPen(QPen(kTeal, 1.5));
                p.setBrush(tint);
                p.drawRoundedRect(r, 12, 12);
            }
            const QRectF badge(r.left() + 10, r.center().y() - 17, 34, 34);
            p.setPen(Qt::NoPen);
            p.setBrush(isCurrent ? kTeal : (dark ? QColor(69, 90, 100) : QColor(224, 242, 241)));
            p.drawEllipse(badge);
            QFont nf = font();
            nf.setPixelSize(14);
            nf.setBold(true);
            p.setFont(nf);
            p.setPen(isCurrent ? Qt::white : (dark ? Qt::white : kTeal.darker(120)));
            p.drawText(badge, Qt::AlignCenter, QString::number(i + 1));

            const qreal left = badge.right() + 12;
            // Keeps 40 pixels free at the right for the tick or arrow, whose centre lies 20 from
            // the edge.
            const qreal right = r.right() - 40;
            QFont tf = font();
            tf.setPixelSize(15);
            tf.setBold(isCurrent);
            p.setFont(tf);
            p.setPen(isCurrent ? kTeal : text);
            p.drawText(QRectF(left, r.top() + 8, right - left, 22), Qt::AlignLeft | Qt::AlignVCenter,
                       QFontMetricsF(tf).elidedText(lessons.at(i), Qt::ElideRight, right - left));
            QFont sf = font();
            sf.setPixelSize(12);
            p.setFont(sf);
            p.setPen(faint);
            const QString sub = gameText(this, QStringLiteral("Lesson ") + QString::number(i + 1),
                                         QStringLiteral("第") + QString::number(i + 1) + QStringLiteral("课"));
            p.drawText(QRectF(left, r.top() + 30, right - left, 20), Qt::AlignLeft | Qt::AlignVCenter, sub);

            const QPointF c(r.right() - 20, r.center().y());
            p.setBrush(Qt::NoBrush);
            if (isCurrent) {
                p.setPen(QPen(kTeal, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                QPainterPath tick;
                tick.moveTo(c.x() - 8, c.y());
                tick.lineTo(c.x() - 2, c.y() + 6);
                tick.lineTo(c.x() + 8, c.y() - 6);
                p.drawPath(tick);
            } else {
                p.setPen(QPen(faint, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                QPainterPath arrow;
                arrow.moveTo(c.x() - 3, c.y() - 6);
                arrow.lineTo(c.x() + 3, c.y());
                arrow.lineTo(c.x() - 3, c.y() + 6);
                p.drawPath(arrow);
            }
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        for (int i = 0; i < sheet_->lessons().size(); ++i)
            if (row(i).contains(event->position().toPoint())) {
                sheet_->chooseRow(i);
                return;
            }
    }

private:
    LessonPickerSheet* sheet_;
};

}  // namespace

LessonPickerSheet::LessonPickerSheet(QWidget* context, QStringList lessons, QString current, QString level)
    : GameOverlay(context), lessons_(std::move(lessons)), current_(std::move(current)), level_(std::move(level)) {
    setObjectName(QStringLiteral("lessonPickerSheet"));
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidgetResizable(true);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto* rows = new LessonRows(this, scroll_);
    rows->current = current_;
    // With a resizable widget the minimum height is what makes the list scroll. Three lessons give
    // 204, while their uncapped scroll area is 216 high, so a short list needs no scrolling.
    rows->setMinimumHeight(int(lessons_.size()) * kRowHeight + 12);
    list_ = rows;
    scroll_->setWidget(rows);
    // setWidget() turns the list's background fill on, so it is switched off after that call;
    // otherwise it would cover the panel the sheet paints.
    scroll_->viewport()->setAutoFillBackground(false);
    rows->setAutoFillBackground(false);
    // Gives the viewport its size before ensureVisible() below scrolls against it.
    place();
    // The overlay is already shown: its new children show themselves.
    scroll_->show();
    // The current lesson's row in view.
    const int currentRow = int(lessons_.indexOf(current_));
    // indexOf() gives -1 for no match, and the list then stays at its top. Row 5 aims at y = 352
    // with a margin of 64, so 288 to 416 comes into view if the height allows: the row and part of
    // its neighbours.
    if (currentRow >= 0) scroll_->ensureVisible(0, currentRow * kRowHeight + kRowHeight / 2, 0, kRowHeight);
}

// Ten lessons want 76 + 640 + 24 = 740 pixels; in a window 1000 high the panel gets 600 and starts
// at y = 400. A drag shifts it down without changing its height.
QRect LessonPickerSheet::panelRect() const {
    const int wanted = kHeaderHeight + int(lessons_.size()) * kRowHeight + 24;
    const int h = qMin(wanted, int(height() * 0.6));
    const int w = qMin(width(), 720);
    return QRect((width() - w) / 2, height() - h + int(dragOffset_), w, h);
}

// The cast holds because the constructor stores a LessonRows in list_. The mapping includes the
// scroll position, so a row scrolled out of view gets a rectangle outside the visible list.
QRect LessonPickerSheet::rowRect(int i) const {
    auto* rows = static_cast<LessonRows*>(list_);
    const QRect r = rows->row(i);
    return QRect(rows->mapTo(this, r.topLeft()), r.size());
}

// An index out of range is ignored and the sheet stays open; -1 is left to mean closed without a
// choice.
void LessonPickerSheet::chooseRow(int i) {
    if (i >= 0 && i < lessons_.size()) finish(i);
}

void LessonPickerSheet::place() {
    const QRect panel = panelRect();
    scroll_->setGeometry(panel.left(), panel.top() + kHeaderHeight, panel.width(), panel.height() - kHeaderHeight);
}

void LessonPickerSheet::resizeEvent(QResizeEvent* event) {
    GameOverlay::resizeEvent(event);
    place();
}

void LessonPickerSheet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(0, 0, 0, 110));
    const bool dark = LoomworkTheme::isDarkAt(this);
    const QRectF panel = panelRect();
    QPainterPath shape;
    // Reaches 24 pixels below the panel, more than the corner radius of 22, so the bottom corners
    // fall outside the window and the panel looks square there.
    shape.addRoundedRect(panel.adjusted(0, 0, 0, 24), 22, 22);
    p.setPen(Qt::NoPen);
    p.setBrush(dark ? QColor(38, 50, 56) : QColor(255, 255, 255));
    p.drawPath(shape);
    // Drag handle.
    p.setBrush(dark ? QColor(120, 144, 156) : QColor(189, 189, 189));
    p.drawRoundedRect(QRectF(panel.center().x() - 20, panel.top() + 10, 40, 5), 2.5, 2.5);
    // Header: title and the level tag.
    QFont hf = font();
    hf.setPixelSize(18);
    hf.setBold(true);
    p.setFont(hf);
    p.setPen(dark ? QColor(236, 239, 241) : QColor(33, 33, 33));
    const QString title =
        QStringLiteral("📖 ") + gameText(this, QStringLiteral("Select Lesson"), QStringLiteral("选择课文"));
    const QRectF titleBox(panel.left() + 20, panel.top() + 24, panel.width() - 140, 36);
    p.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(hf).elidedText(title, Qt::ElideRight, titleBox.width()));
    QFont tf = font();
    tf.setPixelSize(12);
    tf.setBold(true);
    const qreal tw = QFontMetricsF(tf).horizontalAdvance(level_) + 20;
    const QRectF tag(panel.right() - 20 - tw, panel.top() + 30, tw, 24);
    QColor tagBack = kTeal;
    tagBack.setAlpha(dark ? 80 : 36);
    p.setPen(Qt::NoPen);
    p.setBrush(tagBack);
    p.drawRoundedRect(tag, 12, 12);
    p.setFont(tf);
    p.setPen(dark ? kTeal.lighter(170) : kTeal.darker(120));
    p.drawText(tag, Qt::AlignCenter, level_);
    p.setPen(QPen(dark ? QColor(69, 90, 100) : QColor(224, 224, 224), 1));
    p.drawLine(QPointF(panel.left() + 16, panel.top() + kHeaderHeight - 1),
               QPointF(panel.right() - 16, panel.top() + kHeaderHeight - 1));
}

void LessonPickerSheet::mousePressEvent(QMouseEvent* event) {
    event->accept();
    const QPoint at = event->position().toPoint();
    if (!panelRect().contains(at)) {
        dismiss();
        return;
    }
    // A press on the header (handle and title) may drag the sheet down.
    if (at.y() < panelRect().top() + kHeaderHeight) dragStart_ = event->position().y();
}

void LessonPickerSheet::mouseMoveEvent(QMouseEvent* event) {
    if (dragStart_ < 0) return;
    // Upward moves are held at 0, so the sheet can't rise above its resting place. From a press at
    // y = 420, a move to 470 gives 50 and one to 400 gives 0.
    dragOffset_ = qMax(0.0, event->position().y() - dragStart_);
    place();
    update();
}

void LessonPickerSheet::mouseReleaseEvent(QMouseEvent* event) {
    if (dragStart_ < 0) return GameOverlay::mouseReleaseEvent(event);
    // Read before the reset below clears the offset. A panel 600 high closes when dragged more
    // than 180 pixels; after a shorter drag place() and update() put it back.
    const bool down = dragOffset_ > panelRect().height() * 0.3;
    dragStart_ = -1;
    dragOffset_ = 0;
    if (down) {
        dismiss();
        return;
    }
    place();
    update();
}

}  // namespace quillon

#include "moc_lesson_picker_sheet.cpp"
