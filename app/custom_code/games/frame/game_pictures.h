#pragma once
// The pictures of the game dialogs, drawn in code: the gold trophy, the
// star-burst backdrop of the completion hero, and the faint celebration
// pattern behind the dialog card. Each paints into a box of any size.

class QPainter;
class QRectF;

namespace quillon {

// A gold cup on a stand, filling the square centred in box.
void paintTrophy(QPainter& painter, const QRectF& box);
// The hero backdrop: a warm glow with twelve rays and eight dots.
void paintStarBurstPicture(QPainter& painter, const QRectF& box);
// The plain burst (twelve faint white rays, long and short in turn, and
// eight faint dots), drawn where no backdrop picture is available.
void paintStarBurst(QPainter& painter, const QRectF& box);
// Faint sparkles and confetti dots over the card.
void paintCelebrationBackground(QPainter& painter, const QRectF& box);

}  // namespace quillon
