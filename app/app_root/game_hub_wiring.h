#pragma once

#include "app/pages/card/game/game_hub/game_hub_services.h"

namespace quillon {

class LWAppState;
struct GameContext;

// The program's game hub services: the given app state and game context, the
// program's room client and mascot, the lesson rebuild of the word list
// builder, the app's preferences store and the tap sound
// "assets/audios/flip.mp3" at 0.3.
GameHubServices appGameHubServices(LWAppState& appState, const GameContext& game);

// Puts the program's services into the app's game context: the app state,
// the playback service, the mascot and the progress service's calendar. The
// haptic hook stays empty (no haptic engine on this platform).
void fillAppGameContext();

}  // namespace quillon
