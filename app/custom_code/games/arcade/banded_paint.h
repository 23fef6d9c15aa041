#pragma once
// paintInBands: draws what paint draws over an area, one band of device rows
// at a time. Qt's raster engine hands a fill of about a hundred spans or more
// to its thread pool (a span is a run of pixels of one coverage on a row: a
// turned, antialiased image makes half a dozen a row, so a flake of twenty
// rows is enough); on a small area waking those threads costs more than the
// fill, and the more so on a busy machine. Bands of a dozen rows stay on the
// painting thread. Each band is a rectangle of the device clip, so the
// pixels come out as one draw over the whole area makes them (where a band's
// edge cuts an antialiased edge, a pixel may round a level apart).

#include <QRectF>

#include <functional>

class QPainter;

namespace quillon {

// The rows of a band, in device pixels: a dozen rows of antialiased edges stay under the hand-over.
inline constexpr int kPaintBandRows = 12;

// area: where paint draws, in the painter's own coordinates (it may be
// translated, scaled or turned). paint runs once a band, with the painter as
// it was plus the band's clip; it must leave the painter's state as it found it.
void paintInBands(QPainter& painter, const QRectF& area, const std::function<void()>& paint);

}  // namespace quillon
