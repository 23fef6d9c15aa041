#pragma once

namespace quillon {

// Gives the program's game hubs the lesson rebuild of the word list builder.
void installGameHubWiring();

}  // namespace quillon
