/*
 * Moves the delay scheduler and the frame clock by equal amounts, cutting a span into frames:
 * advance(40, 16) steps 16, 16 and 8.
 */
#include "app/custom_code/games/frame/manual_game_time.h"


#include <algorithm>

namespace quillon {

void ManualGameTime::advance(int ms, int frameMs) {
    const int frame = std::max(1, frameMs);
    for (int done = 0; done < ms;) {
        const int n = std::min(frame, ms - done);
        step(n);
        done += n;
    }
}

void ManualGameTime::step(int ms) {
    delays.advance(ms);
    frames.step(ms);
}

}  // namespace quillon
