/*
 * Arranges child widgets in a grid of equal tiles and fixes its own height to the rows they need.
 * addTile, a resize and outside callers all go through relayout, which takes the tiles not hidden,
 * gets their rectangles from tileRects and then sets the height from heightForWidth. Both use
 * columnsFor, so positions and height agree.
 */
#include "app/custom_code/widgets/oral_control/oral_action_wrap.h"

#include "app/custom_code/widgets/oral_control/oral_action_chip.h"

#include <algorithm>

namespace quillon::oral {

namespace {
constexpr int kSpacing = 8;
}

OralActionWrap::OralActionWrap(QWidget* parent) : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void OralActionWrap::addTile(QWidget* tile) {
    tile->setParent(this);
    tiles_.append(tile);
    relayout();
}

// Asks isHidden rather than isVisible, so tiles still count while a parent is not yet on screen.
QList<QWidget*> OralActionWrap::shownTiles() const {
    QList<QWidget*> shown;
    for (QWidget* t : tiles_)
        if (!t->isHidden()) shown.append(t);
    return shown;
}

int OralActionWrap::columnsFor(int tiles, int width) {
    if (width >= 760) return std::clamp(tiles, 1, 5);
    if (width >= 520) return 3;
    return 2;
}

QList<QRect> OralActionWrap::tileRects(int tiles, int width, int tileHeight) {
    QList<QRect> rects;
    const int columns = columnsFor(tiles, width);
    const int tileWidth = std::max(0, (width - (columns - 1) * kSpacing) / columns);
    for (int i = 0; i < tiles; ++i) {
        const int row = i / columns, column = i % columns;
        rects.append(QRect(column * (tileWidth + kSpacing), row * (tileHeight + kSpacing), tileWidth, tileHeight));
    }
    return rects;
}

int OralActionWrap::heightForWidth(int width) const {
    const int tiles = int(shownTiles().size());
    if (tiles == 0) return 0;
    // Rounds up: 5 tiles in 3 columns give (5 + 2) / 3 = 2 rows, so the height is 2 * 44 + 8 = 96.
    const int rows = (tiles + columnsFor(tiles, width) - 1) / columnsFor(tiles, width);
    return rows * OralActionChip::kHeight + (rows - 1) * kSpacing;
}

QSize OralActionWrap::sizeHint() const { return {width(), heightForWidth(width())}; }

void OralActionWrap::relayout() {
    const QList<QWidget*> shown = shownTiles();
    const QList<QRect> rects = tileRects(int(shown.size()), width(), OralActionChip::kHeight);
    for (int i = 0; i < shown.size(); ++i) shown[i]->setGeometry(rects[i]);
    // The height depends only on the width and the shown tiles, so the resize this causes finds
    // the same height again and the calls end.
    setFixedHeight(heightForWidth(width()));
}

void OralActionWrap::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

}  // namespace quillon::oral
