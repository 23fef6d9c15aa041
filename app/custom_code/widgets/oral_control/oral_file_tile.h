#pragma once
// A small button of the record row: a glyph on a square tinted with the
// tile's colour, sized by its icon and the inset around it. A disabled tile
// is drawn at 40% opacity and takes no taps.

#include <QColor>
#include <QPushButton>
#include <QString>

namespace quillon::oral {

class OralFileTile : public QPushButton {
public:
    OralFileTile(QString glyph, QColor colour, QWidget* parent = nullptr);

    void setGlyph(const QString& glyph);
    QString glyph() const { return glyph_; }
    // The icon's size and the inset around it; the tile is square.
    void setMetrics(int iconSize, int inset);
    int iconSize() const { return iconSize_; }
    int inset() const { return inset_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString glyph_;
    QColor colour_;
    int iconSize_ = 24;
    int inset_ = 10;
};

}  // namespace quillon::oral
