/*
 * Lays reader cells out in wrapped lines, paints them and turns mouse input into tap and
 * long-press signals. Layout and painting are free functions; the widget keeps the last layout,
 * and painting, hit tests and repaint areas all read it. Changes of text, pinyin, look or width
 * therefore rebuild that layout, while a highlight change repaints cells only. A press records its
 * cell and starts a timer, and then a move, the timer or the release decides what the gesture was.
 */
#include "app/custom_code/widgets/read_book_control/character_grid.h"

#include "app/backend/timers/timer_source.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace quillon {

namespace {

QFont characterFont(const CharacterGridLook& look, bool heavy) {
    QFont f;
    f.setPixelSize(int(look.characterSize()));
    f.setWeight(heavy ? QFont::Black : QFont::DemiBold);
    return f;
}

QFont pinyinFont(const CharacterGridLook& look, bool heavy) {
    QFont f;
    f.setPixelSize(int(look.pinyinSize()));
    f.setWeight(heavy ? QFont::Bold : QFont::Normal);
    return f;
}

// Empty for punctuation, blanks and line breaks, and also for a character the table doesn't hold,
// so callers need only test for an empty string.
QString pinyinOf(const ReaderCell& cell, const QHash<QString, QString>& pinyin) {
    if (cell.kind != ReaderCellKind::character || cell.punctuation) return {};
    return pinyin.value(cell.text);
}

constexpr double kCellPadding = 4;

}  // namespace

CharacterGridLayout layoutCharacterGrid(const QList<ReaderCell>& cells, const QHash<QString, QString>& pinyin,
                                        double width, const CharacterGridLook& look) {
    CharacterGridLayout out;
    out.rects.resize(cells.size());
    // Widths are measured in the heavier font that a highlighted cell uses. Highlighting then
    // never needs a wider cell, which is why it can do without a new layout.
    const QFontMetricsF pinyinMetrics(pinyinFont(look, true));
    const double charSize = look.characterSize();
    // On a phone look with pinyin this is 18 + 37.5 + 4 = 59.5; without pinyin the first part is 0
    // and the cell is 41.5 high.
    const double cellHeight = look.pinyinLine() + charSize * 1.25 + kCellPadding;
    const double lineBreakHeight = charSize * 0.4;
    const double blankWidth = charSize * 0.4;
    // At least one plain character cell must fit, 38 wide on a phone look, even when the widget
    // has no width yet.
    width = std::max(width, charSize + 2 * kCellPadding);

    double y = 0;
    qsizetype lineStart = 0;
    double x = 0;
    double lineHeight = 0;
    // Cells of a line stand on its bottom edge.
    auto closeLine = [&](qsizetype end) {
        // Tops are set only now because the line's height is known once its last cell is placed.
        // The end index is exclusive, and the next line starts there.
        for (qsizetype i = lineStart; i < end; ++i) {
            QRectF& r = out.rects[i];
            r.moveTop(y + lineHeight - r.height());
        }
        y += lineHeight;
        lineStart = end;
        x = 0;
        lineHeight = 0;
    };
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const ReaderCell& cell = cells[i];
        if (cell.kind == ReaderCellKind::lineBreak) {
            // A full-width low cell that ends the line.
            if (x > 0) closeLine(i);
            out.rects[i] = QRectF(0, 0, width, lineBreakHeight);
            lineHeight = lineBreakHeight;
            closeLine(i + 1);
            continue;
        }
        double w = blankWidth;
        if (cell.kind == ReaderCellKind::character) {
            w = charSize + kCellPadding * 2;
            if (look.showPinyin) {
                const QString p = pinyinOf(cell, pinyin);
                // Pinyin wider than the character widens its cell, so neighbouring syllables don't
                // run into each other.
                if (!p.isEmpty()) w = std::max(w, std::ceil(pinyinMetrics.horizontalAdvance(p)) + kCellPadding * 2);
            }
        }
        // With width 100 and cells of 38, two cells reach 76 and the third would reach 114, so it
        // wraps. The test for x > 0 lets a cell wider than the grid stand at a line's start
        // instead of closing an empty line.
        if (x > 0 && x + w > width) closeLine(i);
        out.rects[i] = QRectF(x, 0, w, cellHeight);
        x += w;
        lineHeight = std::max(lineHeight, cellHeight);
    }
    // The last line has no following cell to close it; without this its cells would stay at top 0
    // and its height would be left out.
    if (lineStart < cells.size()) closeLine(cells.size());
    out.height = y;
    return out;
}

void paintCharacterGrid(QPainter& painter, const QList<ReaderCell>& cells, const CharacterGridLayout& layout,
                        const QHash<QString, QString>& pinyin, int highlighted, const CharacterGridLook& look,
                        const QRectF& visible) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont plainChar = characterFont(look, false);
    const QFont heavyChar = characterFont(look, true);
    const QFont plainPinyin = pinyinFont(look, false);
    const QFont heavyPinyin = pinyinFont(look, true);
    const double pinyinLine = look.pinyinLine();
    // Cells and layout come as separate arguments, so the loop stops at the shorter of the two.
    for (qsizetype i = 0; i < cells.size() && i < layout.rects.size(); ++i) {
        const ReaderCell& cell = cells[i];
        if (cell.kind != ReaderCellKind::character) continue;
        const QRectF& r = layout.rects[i];
        if (!r.intersects(visible)) continue;
        const bool lit = cell.counted() && highlighted >= 0 && cell.timingIndex == highlighted;
        if (lit) {
            QPainterPath bg;
            bg.addRoundedRect(r.adjusted(1, 1, -1, -1), 8, 8);
            painter.fillPath(bg, look.highlightBackground());
        }
        // With pinyin switched off the line height is 0, and the character then uses the cell's
        // full height.
        if (pinyinLine > 0) {
            const QString p = pinyinOf(cell, pinyin);
            if (!p.isEmpty()) {
                painter.setFont(lit ? heavyPinyin : plainPinyin);
                painter.setPen(lit ? look.highlight() : look.pinyin());
                painter.drawText(QRectF(r.left(), r.top() + kCellPadding / 2, r.width(), pinyinLine),
                                 Qt::AlignHCenter | Qt::AlignBottom, p);
            }
        }
        painter.setFont(lit ? heavyChar : plainChar);
        painter.setPen(lit ? look.highlight() : look.text());
        painter.drawText(QRectF(r.left(), r.top() + pinyinLine, r.width(), r.height() - pinyinLine), Qt::AlignCenter,
                         cell.text);
    }
}

CharacterGrid::CharacterGrid(std::shared_ptr<TimerSource> timers, QWidget* parent)
    : QWidget(parent), timers_(std::move(timers)) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Tells a parent layout to ask heightForWidth, since the height follows from how the cells
    // wrap.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

CharacterGrid::~CharacterGrid() = default;

void CharacterGrid::setText(const QString& text) {
    // Setting the same text again keeps the cells and the layout. Text that gave no cells is
    // processed again.
    if (text == text_ && !cells_.isEmpty()) return;
    text_ = text;
    cells_ = readerCells(text);
    relayout();
}

void CharacterGrid::setPinyin(const QHash<QString, QString>& pinyin) {
    pinyin_ = pinyin;
    relayout();
}

void CharacterGrid::setLook(const CharacterGridLook& look) {
    look_ = look;
    relayout();
}

void CharacterGrid::setHighlightedIndex(int timingIndex) {
    if (highlighted_ == timingIndex) return;
    // The old cell has to be looked up before the index changes, or its highlight would stay on
    // screen.
    const int before = cellOfTiming(highlighted_);
    highlighted_ = timingIndex;
    const int after = cellOfTiming(highlighted_);
    // Only the two cells that change are repainted.
    if (before >= 0) update(cellRect(before).toAlignedRect());
    if (after >= 0) update(cellRect(after).toAlignedRect());
}

void CharacterGrid::relayout() {
    layout_ = layoutCharacterGrid(cells_, pinyin_, width(), look_);
    // The height may have changed with the content, so the parent layout is told to ask for it
    // again.
    updateGeometry();
    update();
}

int CharacterGrid::heightForWidth(int w) const {
    // Computes a separate layout for the width asked about, because a parent may try widths the
    // widget doesn't have. The stored layout stays matched to the real width.
    return int(std::ceil(layoutCharacterGrid(cells_, pinyin_, w, look_).height));
}

QSize CharacterGrid::sizeHint() const { return QSize(400, std::max(1, int(std::ceil(layout_.height)))); }

int CharacterGrid::cellAt(QPointF point) const {
    for (qsizetype i = 0; i < layout_.rects.size(); ++i)
        if (layout_.rects[i].contains(point)) return int(i);
    return -1;
}

QRectF CharacterGrid::cellRect(int cell) const {
    if (cell < 0 || cell >= layout_.rects.size()) return {};
    return layout_.rects[cell];
}

int CharacterGrid::cellOfTiming(int timingIndex) const {
    // Rejected first, so that "no highlight" can't match a cell which carries a negative index
    // itself.
    if (timingIndex < 0) return -1;
    for (qsizetype i = 0; i < cells_.size(); ++i)
        if (cells_[i].timingIndex == timingIndex) return int(i);
    return -1;
}

bool CharacterGrid::gestureCell(int cell) const {
    return cell >= 0 && cell < cells_.size() && cells_[cell].kind == ReaderCellKind::character &&
           !cells_[cell].punctuation;
}

void CharacterGrid::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    paintCharacterGrid(painter, cells_, layout_, pinyin_, highlighted_, look_, QRectF(event->rect()));
}

void CharacterGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Only the stored layout is renewed here. Calling relayout would also report a geometry change
    // to the parent during its own resizing.
    layout_ = layoutCharacterGrid(cells_, pinyin_, width(), look_);
}

void CharacterGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    pressedCell_ = cellAt(event->position());
    pressPoint_ = event->position();
    longPressed_ = false;
    longPressTimer_.reset();
    // A press on punctuation, a blank, a break or outside the cells starts no gesture and goes to
    // the base class.
    if (!gestureCell(pressedCell_)) {
        pressedCell_ = -1;
        return QWidget::mousePressEvent(event);
    }
    if (timers_) {
        const int cell = pressedCell_;
        // The cell is captured by value and compared when the timer fires, so a press that was
        // dropped or moved to another cell sends nothing. Setting longPressed_ keeps the later
        // release from also counting as a tap.
        longPressTimer_ = timers_->startSingleShot(std::chrono::milliseconds(kLongPressMs), [this, cell] {
            if (pressedCell_ != cell) return;
            longPressed_ = true;
            const QRectF r = cellRect(cell);
            emit characterLongPressed(cells_[cell].textPosition,
                                      QRect(mapToGlobal(r.topLeft().toPoint()), r.size().toSize()));
        });
    }
    event->accept();
}

void CharacterGrid::mouseMoveEvent(QMouseEvent* event) {
    // A press that moves is a drag (the text scrolls): no tap, no long press.
    if (pressedCell_ >= 0 && (event->position() - pressPoint_).manhattanLength() > 8) {
        pressedCell_ = -1;
        longPressTimer_.reset();
    }
    QWidget::mouseMoveEvent(event);
}

void CharacterGrid::mouseReleaseEvent(QMouseEvent* event) {
    // The cell is copied before the state is cleared, since the tap test below still needs it. A
    // tap needs the release in the pressed cell, no long press before it, and a counted character.
    const int cell = pressedCell_;
    pressedCell_ = -1;
    longPressTimer_.reset();
    if (cell >= 0 && !longPressed_ && cellAt(event->position()) == cell && cells_[cell].counted())
        emit characterTapped(cells_[cell].timingIndex);
    longPressed_ = false;
    QWidget::mouseReleaseEvent(event);
}

}  // namespace quillon

#include "moc_character_grid.cpp"
