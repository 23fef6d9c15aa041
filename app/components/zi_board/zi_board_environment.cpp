/*
 * Gives the playback service set in the environment, or the shared instance without one.
 */
#include "app/components/zi_board/zi_board_environment.h"

#include "app/custom_code/actions/playback/playback_service.h"

namespace quillon {

PlaybackService& ZiBoardEnvironment::player() const { return playback ? *playback : PlaybackService::instance(); }

}  // namespace quillon
