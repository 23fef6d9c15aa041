#pragma once
// The reader's text as a flowing grid of character cells: each written
// character large and semi-bold with an optional pinyin line of fixed height
// above it; cells flow left to right, wrap at the width and stand on a
// common bottom line; a line break ends the line, a blank is a narrow empty
// cell. The counted character whose timing index is highlighted gets a
// rounded tinted background and the highlight colour.
//
// Taps on a counted character ask to seek there; a long press (held without
// moving for kLongPressMs) asks for its word card. Punctuation, blanks and
// line breaks react to nothing. Layout and painting are functions of the
// cells, the width and the look, so tests and benchmarks run them without a
// window.

#include "app/custom_code/actions/reader/reader_text_cells.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QWidget>

#include <memory>

class QPainter;

namespace quillon {

class TimerSource;

struct CharacterGridLook {
    bool dark = false;
    bool tablet = false;
    bool showPinyin = true;

    double characterSize() const { return tablet ? 40 : 30; }
    double pinyinSize() const { return tablet ? 15 : 12; }
    double pinyinLine() const { return showPinyin ? pinyinSize() * 1.5 : 0; }
    QColor text() const { return dark ? QColor(Qt::white) : QColor(0x4E, 0x34, 0x2E); }
    QColor pinyin() const { return dark ? QColor(0xB0, 0xBE, 0xC5) : QColor(0x8D, 0x6E, 0x63); }
    QColor highlight() const { return dark ? QColor(0xFF, 0xC1, 0x07) : QColor(0xE6, 0x51, 0x00); }
    QColor highlightBackground() const { return dark ? QColor(0x4E, 0x34, 0x2E) : QColor(0xFF, 0xF5, 0x9D); }
};

// Where every cell stands for a width; rects are in the grid's coordinates.
struct CharacterGridLayout {
    QList<QRectF> rects;  // one per cell
    double height = 0;
};

CharacterGridLayout layoutCharacterGrid(const QList<ReaderCell>& cells, const QHash<QString, QString>& pinyin,
                                        double width, const CharacterGridLook& look);
// Paints the cells as laid out; `highlighted` is a timing index (-1 for none).
void paintCharacterGrid(QPainter& painter, const QList<ReaderCell>& cells, const CharacterGridLayout& layout,
                        const QHash<QString, QString>& pinyin, int highlighted, const CharacterGridLook& look,
                        const QRectF& visible);

class CharacterGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLongPressMs = 500;

    explicit CharacterGrid(std::shared_ptr<TimerSource> timers, QWidget* parent = nullptr);
    ~CharacterGrid() override;

    void setText(const QString& text);
    void setPinyin(const QHash<QString, QString>& pinyin);
    void setLook(const CharacterGridLook& look);
    void setHighlightedIndex(int timingIndex);

    const QString& text() const { return text_; }
    const QList<ReaderCell>& cells() const { return cells_; }
    int highlightedIndex() const { return highlighted_; }
    const CharacterGridLook& look() const { return look_; }
    // The cell at a point of the widget, -1 for none.
    int cellAt(QPointF point) const;
    // The rectangle of a cell in widget coordinates; empty for an unknown index.
    QRectF cellRect(int cell) const;
    // The cell of a counted character by its timing index, -1 for none.
    int cellOfTiming(int timingIndex) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    void characterTapped(int timingIndex);
    // A long press on a written character that is not punctuation.
    void characterLongPressed(int textPosition, QRect cellOnScreen);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void relayout();
    bool gestureCell(int cell) const;

    std::shared_ptr<TimerSource> timers_;
    QString text_;
    QList<ReaderCell> cells_;
    QHash<QString, QString> pinyin_;
    CharacterGridLook look_;
    CharacterGridLayout layout_;
    int highlighted_ = -1;
    int pressedCell_ = -1;
    QPointF pressPoint_;
    bool longPressed_ = false;
    std::unique_ptr<QObject> longPressTimer_;
};

}  // namespace quillon
