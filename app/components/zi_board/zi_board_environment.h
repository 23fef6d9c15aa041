#pragma once
// What the character board runs on besides its widgets: the playback of
// syllables and the timers and grid of its stroke-order views. Members left
// empty take the application's own; tests fill them in.

#include "app/custom_code/widgets/han_zi_widget/han_zi_widget.h"

namespace quillon {

class PlaybackService;

struct ZiBoardEnvironment {
    // null: PlaybackService::instance().
    PlaybackService* playback = nullptr;
    HanZiWidgetServices views = {};

    PlaybackService& player() const;
};

}  // namespace quillon
