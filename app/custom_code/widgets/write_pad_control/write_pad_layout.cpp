/*
 * Derives the canvas sizes from the given width and height by way of one clamped box side.
 */
#include "app/custom_code/widgets/write_pad_control/write_pad_layout.h"

#include <algorithm>

namespace quillon {

WritePadCanvasLayout WritePadCanvasLayout::of(double width, double height) {
    WritePadCanvasLayout l;
    l.landscape = width > height;
    // An area of 400 x 800 is portrait: min(376, 680) gives 376, so the layer is 360 and the
    // surface 349.
    l.boxSide = l.landscape ? std::clamp(std::min(height - 52, 0.64 * (width - 24)), 180.0, 1000.0)
                            : std::clamp(std::min(width - 24, height - 120), 150.0, 600.0);
    l.layerSize = l.boxSide - 16;
    l.surfaceSide = l.boxSide - 27;
    return l;
}

}  // namespace quillon
