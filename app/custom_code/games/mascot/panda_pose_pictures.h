#pragma once
// The built-in panda's ten poses, drawn in code. They answer the built-in
// pack's asset paths ("assets/images/game_ui/panda_waving.png" and the rest),
// so every view that shows a pose of the built-in pack shows these.

#include "app/custom_code/games/mascot/mascot_lines.h"

#include <QImage>
#include <QString>

#include <optional>

class QPainter;
class QRectF;

namespace quillon {

// Paints the pose into the square centred in the box.
void paintPandaPose(QPainter& painter, const QRectF& box, PandaPose pose);
// The pose on a transparent square of `side` pixels (at least 1).
QImage pandaPoseImage(PandaPose pose, int side);
// The pose whose built-in asset path this is; none for any other path.
std::optional<PandaPose> builtInPoseForAsset(const QString& assetPath);

}  // namespace quillon
