#pragma once
// What the character board runs on besides its widgets: the playback of
// syllables and the timers and grid of its stroke-order views, given by
// start-up or a test.

#include "app/custom_code/widgets/han_zi_widget/han_zi_widget.h"

namespace quillon {

class PlaybackService;

struct ZiBoardEnvironment {
    // Plays a tile's syllables; none: the speakers are silent.
    PlaybackService* playback = nullptr;
    HanZiWidgetServices views = {};
};

}  // namespace quillon
