#pragma once
// What ArcadeView hosts: anything that paints a game and hears its input.
// ArcadeScene is one; a game that paints itself without scene items
// implements this directly. Every call comes on the UI thread; the view
// paints once per frame of its clock while it is shown.

#include "app/custom_code/games/arcade/arcade_input.h"

#include <QRegion>
#include <QSize>
#include <QSizeF>

class QPainter;

namespace quillon {

class ArcadeSurface {
public:
    virtual ~ArcadeSurface() = default;

    // The view's size, when the surface is set and on every resize (also 0 x 0).
    virtual void surfaceResized(QSizeF size) { (void)size; }
    // Paints the whole view; never called for a view of zero width or height.
    virtual void paintSurface(QPainter& painter) = 0;
    // Paints what lies in region (the part of the view Qt repaints); by
    // default the whole view, which the painter's clip cuts to the region.
    virtual void paintSurfaceRegion(QPainter& painter, const QRegion& region) {
        (void)region;
        paintSurface(painter);
    }
    // What the view repaints on each frame of its clock: by default all of
    // it. A surface whose picture changes only in parts names those parts
    // (an empty region repaints nothing on that frame).
    virtual QRegion frameRegion(QSize viewSize) { return QRegion(0, 0, viewSize.width(), viewSize.height()); }

    virtual KeyResult keyInput(const ArcadeKey& key) {
        (void)key;
        return KeyResult::ignored;
    }
    // Every pointer event (down, move, up, cancel, hover) of every pointer.
    virtual void pointerInput(const ArcadePointer& pointer) { (void)pointer; }
    virtual void tapInput(const ArcadeTap& tap) { (void)tap; }
    virtual void dragInput(const ArcadeDrag& drag) { (void)drag; }
};

}  // namespace quillon
