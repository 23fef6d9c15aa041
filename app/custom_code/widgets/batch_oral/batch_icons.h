#pragma once
// The screen's icons, looked up once: a style's standard icons are decoded
// from images on every look-up, which a screen refreshing often cannot afford.

#include <QIcon>
#include <QStyle>

namespace quillon::batch_oral {

const QIcon& batchIcon(QStyle::StandardPixmap which);

}  // namespace quillon::batch_oral
