#pragma once
// Lays the result side's action tiles out in rows, 8 apart both ways, all of
// one width: with W the width, as many columns as tiles (1 to 5) when W is
// 760 or more, 3 from 520, 2 below; each tile (W - (columns - 1) * 8) / columns wide.

#include <QList>
#include <QRect>
#include <QWidget>

namespace quillon::oral {

class OralActionWrap : public QWidget {
public:
    explicit OralActionWrap(QWidget* parent = nullptr);

    // Adds a tile; hidden tiles take no place.
    void addTile(QWidget* tile);
    // Places the shown tiles again (call after showing or hiding one).
    void relayout();

    static int columnsFor(int tiles, int width);
    static QList<QRect> tileRects(int tiles, int width, int tileHeight);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<QWidget*> shownTiles() const;
    QList<QWidget*> tiles_;
};

}  // namespace quillon::oral
