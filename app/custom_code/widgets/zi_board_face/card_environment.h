#pragma once
// What both faces of a flash card run on besides their widgets: the playback
// of syllables and speech, the mascot's speech bubble, and the timers and
// grid of the stroke-order views, given by start-up or a test (members left
// empty: no sound, no mascot).

#include "app/custom_code/widgets/han_zi_widget/han_zi_widget.h"

#include <QString>

#include <functional>

namespace quillon {

class PlaybackService;

struct CardEnvironment {
    // Plays syllables and speech; none: the card is silent.
    PlaybackService* playback = nullptr;
    std::function<void(const QString& line)> triggerSpeaking;
    std::function<void()> stopSpeaking;
    HanZiWidgetServices views = {};

    void speak(const QString& line) const {
        if (triggerSpeaking) triggerSpeaking(line);
    }
    void stopSpeak() const {
        if (stopSpeaking) stopSpeaking();
    }
};

}  // namespace quillon
