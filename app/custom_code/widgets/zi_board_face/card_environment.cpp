/*
 * Gives a card its playback service, falling back to the shared instance when none is set.
 */
#include "app/custom_code/widgets/zi_board_face/card_environment.h"

#include "app/custom_code/actions/playback/playback_service.h"

namespace quillon {

PlaybackService& CardEnvironment::player() const { return playback ? *playback : PlaybackService::instance(); }

}  // namespace quillon
