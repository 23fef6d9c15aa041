#pragma once
// The hub's rules that need no window: its layout class for a screen size,
// and a zone's stars from the best scores the progress service keeps.

#include <QSize>

namespace quillon {

class GameProgressService;
struct GameZone;

enum class HubLayout { portraitPhone, landscapePhone, tablet };

// Tablet when the shorter side is at least 600; landscape phone when wider
// than 1.2 times the height and not a tablet; portrait phone otherwise.
HubLayout hubLayoutFor(QSize screen);

// The number of the zone's games (0..3) with a best score above 0. Each hub
// key is looked up under the key its game stores results under, so every
// zone can earn its stars; games that record no score give none.
int zoneStars(const GameZone& zone, const GameProgressService& progress);

}  // namespace quillon
