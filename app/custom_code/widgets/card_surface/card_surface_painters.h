#pragma once
// The three card surfaces, each a list of shapes for an area of w × h drawn
// with a generator seeded afresh at every paint:
//
// - the paper texture (12 warm blobs, 80 specks, 6 fibres of 3 quadratic
//   segments, and a brown vignette left as faint as the last fibre's
//   opacity), over the flash-card frame (seed 42) and the write pad's (99)
//   in the light theme;
// - the cloud-and-sparkle overlay (4 two-oval clouds in the upper band, 18
//   golden sparkles), over the flash-card frame (99) and the write pad's (77)
//   in the light theme;
// - the card texture (30 grain hairs and 40 specks, with thin corner marks
//   in the light theme), under each side of every flash card (17).
//
// Radii, stroke widths and the corner marks' inset and arms do not depend on
// the size; positions do. The dark card texture draws no random numbers for
// its colours, so its shapes lie elsewhere than the light one's.

#include "app/custom_code/widgets/card_surface/surface_shapes.h"

#include <cstdint>

namespace quillon {

inline constexpr std::uint32_t kPaperTextureSeed = 42;
inline constexpr std::uint32_t kWritePadPaperTextureSeed = 99;
inline constexpr std::uint32_t kCloudSparkleSeed = 99;
inline constexpr std::uint32_t kWritePadCloudSparkleSeed = 77;
inline constexpr std::uint32_t kCardTextureSeed = 17;

SurfaceShapes paperTexture(const QSizeF& size, std::uint32_t seed = kPaperTextureSeed);
SurfaceShapes cloudSparkleOverlay(const QSizeF& size, std::uint32_t seed = kCloudSparkleSeed);
SurfaceShapes cardTexture(const QSizeF& size, bool isDark);

}  // namespace quillon
