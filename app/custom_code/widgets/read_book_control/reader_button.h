#pragma once
// The reader's painted buttons and chips: a rounded box with an optional
// glyph and text. A disabled button is drawn faint and ignores presses.

#include <QColor>
#include <QString>
#include <QWidget>

namespace quillon {

class ReaderButton : public QWidget {
    Q_OBJECT
public:
    enum class Glyph { none, back, book, chevronLeft, chevronRight, play, pause, autoScroll };

    explicit ReaderButton(QWidget* parent = nullptr);

    void setText(const QString& text);
    void setGlyph(Glyph glyph);
    // fill2 set: a left-to-right gradient from fill to fill2.
    void setColours(QColor fill, QColor foreground, QColor fill2 = {});
    void setRadius(double radius);
    void setFontSize(int pixels);
    void setInteractive(bool interactive);
    // Whether an inert button is drawn faint (chevrons) or as it is (badges, counters).
    void setFaintWhenInert(bool faint);

    const QString& text() const { return text_; }
    Glyph glyph() const { return glyph_; }
    QColor fill() const { return fill_; }
    QColor foreground() const { return foreground_; }
    bool interactive() const { return interactive_; }
    // Width that fits the glyph and text at the given height.
    int widthFor(int height) const;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString text_;
    Glyph glyph_ = Glyph::none;
    QColor fill_ = QColor(0xEE, 0xEE, 0xEE);
    QColor fill2_;
    QColor foreground_ = Qt::black;
    double radius_ = 10;
    int fontSize_ = 14;
    bool interactive_ = true;
    bool faintWhenInert_ = true;
    bool pressed_ = false;
};

}  // namespace quillon
