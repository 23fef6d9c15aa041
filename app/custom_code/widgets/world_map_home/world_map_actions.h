#pragma once
// What the world map home runs when the pupil taps its islands, buttons and
// cards. The map never navigates by itself: its host gives these.

#include <functional>

namespace quillon {

struct WorldMapActions {
    std::function<void()> onOpenCards;          // "Learn Island"
    std::function<void()> onOpenWritePad;       // "Write Island"
    std::function<void()> onOpenBooks;          // "Read Island"
    std::function<void()> onOpenGameHub;        // "Game Land"
    std::function<void()> onOpenSettings;       // the top bar's settings icon
    std::function<void()> onOpenDailyMissions;  // the daily challenge bar or side card
    std::function<void()> onOpenMyWorld;        // "My World"
};

}  // namespace quillon
