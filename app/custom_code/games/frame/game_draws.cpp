/*
 * Turns whole-number draws into reals and bounded numbers.
 */
#include "app/custom_code/games/frame/game_draws.h"

namespace quillon {

double drawReal(RandomSource& random) {
    const double high = random.nextInt(0, (1 << 26) - 1);  // 26 bits
    const double low = random.nextInt(0, (1 << 27) - 1);   // 27 bits
    // At most (2^53 - 1) / 2^53, so 1 is never reached.
    return (high * double(1 << 27) + low) / 9007199254740992.0;  // 2^53
}

int drawBelow(RandomSource& random, int bound) { return bound <= 1 ? 0 : random.nextInt(0, bound - 1); }

}  // namespace quillon
