#pragma once
// The writing canvas's sizes for the area W x H it is given: landscape when
// W > H; the writing box's side S (portrait clamp(min(W - 24, H - 120), 150,
// 600), landscape clamp(min(H - 52, 0.64 (W - 24)), 180, 1000)); the layer
// size g = S - 16 the model views ask for; the writing surface's side D =
// S - 27 inside the box's frames.

namespace quillon {

struct WritePadCanvasLayout {
    bool landscape = false;
    double boxSide = 600;
    double layerSize = 584;
    double surfaceSide = 573;

    static WritePadCanvasLayout of(double width, double height);
};

}  // namespace quillon
