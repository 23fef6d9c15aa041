#pragma once
// Every game of the program, one line each, in the hub's order (zone by zone,
// each zone's games from left to right). The line `GAME(Name)` names the
// game's descriptor `describeName()` (its `<game>_descriptor.cpp`, compiled
// into the registry) and its maker `makeNameGame()` (its `<game>_game.cpp`,
// in the game's own module): the catalog reads the first, the program's
// start-up registers the second. A new game is its folder and one line here.

#define QUILLON_GAMES(GAME) \
    GAME(WhackBunny)        \
    GAME(FlappyBird)        \
    GAME(SpaceShooter)      \
    GAME(TreasureIsland)    \
    GAME(Snake)             \
    GAME(BirdNest)          \
    GAME(CiCrossword)       \
    GAME(CharacterFinder)   \
    GAME(Pacman)            \
    GAME(PinyinRain)        \
    GAME(StrokeOrderRace)   \
    GAME(Tetris)            \
    GAME(FlipMemory)        \
    GAME(BubblePop)         \
    GAME(PinyinBuilder)     \
    GAME(SentenceBuilder)   \
    GAME(EggCatch)          \
    GAME(Comprehension)
