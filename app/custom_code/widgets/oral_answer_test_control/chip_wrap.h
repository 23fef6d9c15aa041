#pragma once
// Lays chips out in rows of their own widths, 8 apart both ways, wrapping to
// a new row when the next chip would not fit; a chip wider than the row is
// narrowed to it.

#include <QList>
#include <QRect>
#include <QSize>
#include <QWidget>

namespace quillon {

class ChipWrap : public QWidget {
public:
    explicit ChipWrap(QWidget* parent = nullptr);

    void addChip(QWidget* chip);

    static QList<QRect> chipRects(const QList<QSize>& sizes, int width);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {40, heightForWidth(40)}; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<QSize> sizes() const;
    QList<QWidget*> chips_;
};

}  // namespace quillon
