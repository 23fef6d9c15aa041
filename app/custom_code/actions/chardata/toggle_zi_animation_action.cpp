/*
 * Flips a record's animation flag in a coroutine that awaits nothing.
 */
#include "app/custom_code/actions/chardata/toggle_zi_animation_action.h"

namespace quillon {

QCoro::Task<void> toggleZiAnimationAction(ZiDataStruct zi) {
    zi.setIsAnimationEnabled(!zi.isAnimationEnabled());
    co_return;
}

}  // namespace quillon
