#pragma once
// The treasure island's rules, without widgets: the eight islands on their
// winding route, the ship's phase, lives, score, coins and combo, what a
// right or wrong answer does, the sail from island to island, and the room's
// steps (a round start puts every ship back on island 0, a round stop ends
// the game, another player's cleared island pulls a ship behind it on, the
// last one is everybody's victory).
//
// Scoring: each right answer gives 10 points and 5 coins, doubled from the
// third right answer in a row; a wrong answer costs one of three lives and
// resets the run. The game stores nothing: score and coins are for the
// header and the end screens.
//
// In a room, score and progress count for the room only while a round plays
// and until the player's own first end in it (the treasure or the last
// life): a later restart on the same map plays on the device alone.
//
// The route's control points come from a random source of their own (draw
// order per segment: u1, s1, u2, s2), so every game bends the route
// differently; islands and control points are fractions of the map area.

#include "app/custom_code/games/treasure_island/treasure_island_questions.h"

#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <array>
#include <optional>

namespace quillon {

class RandomSource;

struct TreasureIslandSite {
    QString name;    // carried, never shown
    QString nameZh;  // the name shown in Chinese
    QString nameEn;  // the name shown in English
    QString emoji;   // shown where there is no picture
    IslandQuestionType type;
    QColor color;
    QPointF position;  // fraction of the map area
    QString image;     // empty: the emoji

    // The name in the language shown.
    const QString& nameIn(bool chinese) const { return chinese ? nameZh : nameEn; }
};

enum class IslandPhase { idle, sailing, gameOver, victory };

// The two control points of each of the seven route segments (segment i: island i to i + 1).
struct IslandRoute {
    std::array<QPointF, 7> ctrl1{};
    std::array<QPointF, 7> ctrl2{};
};

class TreasureIslandRules {
public:
    static const std::array<TreasureIslandSite, 8>& islands();
    // The landscape phone's positions, near the left and right edges in turn.
    static const std::array<QPointF, 8>& compactPositions();
    static QPointF positionOf(int island, bool compact);
    // From the islands' own positions, whatever the layout.
    static IslandRoute makeRoute(RandomSource& random);
    static QPointF bezierAt(QPointF p0, QPointF c1, QPointF c2, QPointF p1, double t);
    static double easeInOutCubic(double t);

    IslandPhase phase() const { return phase_; }
    int currentIsland() const { return current_; }
    int sailFrom() const { return sailFrom_; }
    int lives() const { return lives_; }
    int score() const { return score_; }
    int coins() const { return coins_; }
    int combo() const { return combo_; }
    bool canOpenQuestion() const { return phase_ == IslandPhase::idle; }

    struct Answer {
        bool right = false;
        int points = 0;          // the score added (0 when wrong)
        bool lastIsland = false; // the treasure island was answered right
        bool outOfLives = false; // the last life went
    };
    // The answer rules for the island the ship lies at.
    Answer answer(bool right);
    // Moves one island on (phase sailing); nothing past the last island.
    void sailToNext();
    // The sail's end: idle again, unless the game ended meanwhile.
    void finishSail();
    // A game's end in a room (the own treasure or last life): victory or game over.
    void end(bool victory);
    // A new game on the same map.
    void restart();
    // Solo stars: 3 for the treasure, else 1 below 70 points, 2 from 70.
    int stars(bool victory) const;

    // Room: a round starts (every ship back on island 0, 3 lives) and counts from now.
    void roundStarted();
    // Room: the round stopped: game over unless the game has ended already. True when it changed.
    bool roundStopped();
    // Room: another player cleared `island` (0..7).
    enum class Pull { none, sail, victory };
    Pull othersCleared(int island);
    // Whether score, progress and the round's end go to the room now.
    bool countsForRoom() const { return roomCounts_; }
    // The player's own first end in the round: nothing more counts for the room.
    void stopCountingForRoom() { roomCounts_ = false; }

private:
    IslandPhase phase_ = IslandPhase::idle;
    int current_ = 0;
    int sailFrom_ = 0;
    int lives_ = 3;
    int score_ = 0;
    int coins_ = 0;
    int combo_ = 0;
    bool roomCounts_ = false;
};

}  // namespace quillon
