/*
 * Makes reals from the top 53 bits of each draw and scales them into integers.
 */
#include "app/custom_code/widgets/card_surface/surface_random.h"

namespace quillon {

double SurfaceRandom::rand() { return double(engine_() >> 11) * (1.0 / 9007199254740992.0); }

int SurfaceRandom::randInt(int n) { return n <= 1 ? 0 : int(rand() * n); }

}  // namespace quillon
