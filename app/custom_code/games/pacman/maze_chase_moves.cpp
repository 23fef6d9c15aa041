// The frame step of the maze chase: movement, ghosts and collisions.
#include "app/custom_code/games/frame/game_draws.h"
#include "app/custom_code/games/pacman/maze_chase_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace quillon {

// The mode's number is the index, so the keys must stand in the order of GhostMode's values, with
// one key for each.
QString keyOf(GhostMode mode) {
    static const char* const keys[] = {"waiting", "roaming", "chasing", "frightened", "eaten"};
    return QString::fromLatin1(keys[int(mode)]);
}

QColor MazeGhost::bodyColor() const {
    static const QColor palette[] = {QColor(239, 83, 80), QColor(244, 143, 177), QColor(77, 208, 225),
                                     QColor(255, 183, 77)};
    if (mode == GhostMode::eaten) return QColor(0, 0, 0, 0);
    if (mode == GhostMode::frightened) {
        // In its last two seconds a frightened ghost changes colour every quarter second: 1.6 left
        // gives a remainder of 0.1 and white, 1.4 gives 0.4 and blue.
        if (frightLeft < 2 && std::fmod(frightLeft, 0.5) < 0.25) return QColor(Qt::white);
        return QColor(21, 101, 192);
    }
    // The remainder of a negative number is negative in C++, so 4 is added first: -1 becomes 3
    // instead of indexing before the palette.
    return palette[((colorIndex % 4) + 4) % 4];
}

ArcadeGrid MazeChaseRules::grid() const {
    return ArcadeGrid(theme_.rows(), theme_.cols(), [this](Cell c) { return isWalkable(c); }, GridWrap::oneRow,
                      theme_.tunnelRow());
}

bool MazeChaseRules::isWalkable(Cell cell) const {
    if (theme_.code(cell) == MazeCode::wall) return false;
    // An empty set means no outline limits the maze, and every cell that is not a wall counts.
    return cells_.walkable.isEmpty() || cells_.walkable.contains(cell);
}

// A blocked move answers the starting cell itself; movePacMan compares the two to learn whether
// the step succeeded.
Cell MazeChaseRules::tryMove(Cell from, Direction dir) const {
    const std::optional<Cell> next = grid().neighbour(from, dir);
    if (next && isWalkable(*next)) return *next;
    return from;
}

std::optional<Cell> MazeChaseRules::bfsStep(Cell from, Cell to) const { return grid().firstStepToward(from, to); }

std::optional<Cell> MazeChaseRules::randomStep(const MazeGhost& ghost) {
    if (ghost.dRow != 0 || ghost.dCol != 0) {
        const double u = drawReal(random_);
        // A ghost already under way keeps its direction when the draw is above 0.25 and the cell
        // ahead is free. Otherwise it takes the first open neighbour in shuffled order, which may
        // be the one it came from.
        if (u > 0.25) {
            // Straight on without the tunnel's wrap.
            const Cell ahead{ghost.row + ghost.dRow, ghost.col + ghost.dCol};
            if (isWalkable(ahead)) return ahead;
        }
    }
    QList<Direction> dirs(kDirections.begin(), kDirections.end());
    shuffleWith(random_, dirs);
    const ArcadeGrid g = grid();
    for (Direction d : dirs) {
        const std::optional<Cell> next = g.neighbour(ghost.cell(), d);
        if (next && isWalkable(*next)) return next;
    }
    return std::nullopt;
}

std::optional<Cell> MazeChaseRules::fleeStep(Cell from) {
    QList<Direction> dirs(kDirections.begin(), kDirections.end());
    shuffleWith(random_, dirs);
    const ArcadeGrid g = grid();
    std::optional<Cell> best;
    int bestDistance = -1;
    for (Direction d : dirs) {
        const std::optional<Cell> next = g.neighbour(from, d);
        if (!next || !isWalkable(*next)) continue;
        const int distance = std::abs(next->row - pacRow_) + std::abs(next->col - pacCol_);
        // Because the directions are shuffled, the strict comparison picks at random among equally
        // distant cells. The best neighbour is taken even if it is nearer to the player than the
        // present cell, so a cornered ghost still moves.
        if (distance > bestDistance) {
            best = next;
            bestDistance = distance;
        }
    }
    return best;
}

// Fright overrides the difficulty. Otherwise easy ghosts wander and the rest take the first step
// of a path to the player.
void MazeChaseRules::moveGhost(MazeGhost& ghost) {
    std::optional<Cell> next;
    if (ghost.mode == GhostMode::frightened) {
        next = fleeStep(ghost.cell());
    } else if (difficulty_ == PacDiff::easy) {
        next = randomStep(ghost);
    } else {
        Cell target = pac();
        if (difficulty_ == PacDiff::hard && ghost.colorIndex == 1) {
            // On hard, this ghost aims four cells ahead of the player to cut the way off. With the
            // player in column 2 facing left the target column is -2, which the clamp turns into
            // 0.
            target = {pacRow_ + 4 * rowStepOf(pacDir_), pacCol_ + 4 * columnStepOf(pacDir_)};
            target.row = std::clamp(target.row, 0, theme_.rows() - 1);
            target.col = std::clamp(target.col, 0, theme_.cols() - 1);
        }
        next = bfsStep(ghost.cell(), target);
    }
    if (!next) return;
    // The direction is the difference from the old cell, so it has to be taken before the position
    // is overwritten.
    ghost.dRow = next->row - ghost.row;
    ghost.dCol = next->col - ghost.col;
    ghost.row = next->row;
    ghost.col = next->col;
}

std::vector<MazeGhost> MazeChaseRules::makeGhosts() const {
    std::vector<MazeGhost> out;
    const QList<Cell> house = theme_.cellsWithCode(MazeCode::house);
    const int count = ghostCountOf(tier_, difficulty_);
    static constexpr double delays[] = {0, 3, 6, 9, 12, 15, 18};
    for (int i = 0; i < count; ++i) {
        MazeGhost g;
        // With more ghosts than house cells the count wraps round, and ghosts share a cell.
        const Cell at = house.isEmpty() ? theme_.ghostRespawn() : house.at(i % house.size());
        g.row = at.row;
        g.col = at.col;
        g.releaseDelay = delays[std::clamp(i, 0, 6)];
        g.colorIndex = i % 4;
        g.mode = i == 0 ? GhostMode::roaming : GhostMode::waiting;
        out.push_back(g);
    }
    if (!out.empty()) {
        const Cell exit = theme_.ghostExit();
        // The first ghost is already roaming, so it starts at the exit instead of waiting in the
        // house for its release.
        out.front().row = exit.row;
        out.front().col = exit.col;
    }
    return out;
}

void MazeChaseRules::placePlayer(Cell cell, Direction dir) {
    // Equal old and new cells with full progress mean there is no step left to show between them,
    // and the cleared accumulators give everyone a full step's wait before the next move.
    pacRow_ = prevPacRow_ = cell.row;
    pacCol_ = prevPacCol_ = cell.col;
    moveProgress_ = 1;
    pacDir_ = nextDir_ = dir;
    pacStepAcc_ = ghostStepAcc_ = 0;
}

void MazeChaseRules::frame(double dt) {
    // A long stall counts as at most a tenth of a second, so it cannot use up the round's time or
    // release ghosts in one jump.
    dt = std::clamp(dt, 0.0, 0.1);
    mouthPhase_ = std::fmod(mouthPhase_ + dt / 0.35, 1.0);
    // Over each 0.35 seconds the sine rises from 0 to 1 and falls back, opening the mouth to at
    // most 36 degrees. This and the fading text run before the phase check, so they go on during a
    // pause.
    mouthAngle_ = std::sin(mouthPhase_ * std::numbers::pi) * std::numbers::pi / 5;
    if (floatAlpha_ > 0) floatAlpha_ = std::clamp(floatAlpha_ - 2.5 * dt, 0.0, 1.0);
    if (phase_ != MazePhase::playing || hitPause_) return;

    for (MazeGhost& g : ghosts_) {
        if (g.mode != GhostMode::waiting) continue;
        g.releaseDelay -= dt;
        if (g.releaseDelay <= 0) {
            const Cell exit = theme_.ghostExit();
            g.mode = GhostMode::roaming;
            g.row = exit.row;
            g.col = exit.col;
            g.dRow = -1;
            g.dCol = 0;
        }
    }
    for (MazeGhost& g : ghosts_) {
        if (g.mode != GhostMode::frightened) continue;
        g.frightLeft -= dt;
        if (g.frightLeft <= 0) g.mode = GhostMode::chasing;
    }
    timeLeft_ -= dt;
    if (timeLeft_ <= 0) {
        endRound(false);
        return;
    }
    const double pacStep = playerStepSeconds(difficulty_);
    moveProgress_ = std::clamp(moveProgress_ + dt / pacStep, 0.0, 1.0);
    // The steps below can end the round or start another, so the number is kept to notice when
    // this frame's round is over.
    const int generation = roundGeneration_;
    if (!isSpectator()) {
        pacStepAcc_ += dt;
        if (pacStepAcc_ >= pacStep) {
            pacStepAcc_ -= pacStep;
            // The excess over one step is carried on to keep the pace even, but a backlog of more
            // than a whole step is dropped so the player does not race to catch up.
            if (pacStepAcc_ > pacStep) pacStepAcc_ = 0;
            prevPacRow_ = pacRow_;
            prevPacCol_ = pacCol_;
            moveProgress_ = 0;
            movePacMan();
            // Eating the last target ends the round; the rest of the frame belongs to it no more.
            if (phase_ != MazePhase::playing || generation != roundGeneration_) return;
            // Checking here as well as after the ghosts' step keeps a player and a ghost from
            // swapping cells without meeting.
            checkGhostCollision();
            if (phase_ != MazePhase::playing || hitPause_ || generation != roundGeneration_) return;
        }
    }
    const double ghostStep = ghostStepSeconds(difficulty_);
    ghostStepAcc_ += dt;
    if (ghostStepAcc_ >= ghostStep) {
        ghostStepAcc_ -= ghostStep;
        if (ghostStepAcc_ > ghostStep) ghostStepAcc_ = 0;
        // Ghosts are moved by the lead alone; in a room it sends their positions on every third
        // ghost step.
        if (isLead()) {
            for (MazeGhost& g : ghosts_)
                if (g.mode != GhostMode::waiting && g.mode != GhostMode::eaten) moveGhost(g);
            if (!isSpectator()) checkGhostCollision();
            if (setup_.inRoom && ++ghostSyncCounter_ >= 3) {
                ghostSyncCounter_ = 0;
                sendGhostPositions();
            }
        }
    }
}

void MazeChaseRules::movePacMan() {
    const Cell here = pac();
    // The wanted turn is tried at every step and remembered until a passage opens. Until then the
    // player goes on in the old direction, and stops only when both ways are blocked.
    Cell to = tryMove(here, nextDir_);
    if (!(to == here)) {
        pacDir_ = nextDir_;
    } else {
        to = tryMove(here, pacDir_);
        if (to == here) return;
    }
    pacRow_ = to.row;
    pacCol_ = to.col;
    checkPellet();
    // checkPellet may have ended the round, in which case no position is sent.
    if (setup_.inRoom && phase_ == MazePhase::playing) sendPosition();
}

void MazeChaseRules::checkGhostCollision() {
    for (MazeGhost& g : ghosts_) {
        if (g.mode == GhostMode::waiting || g.mode == GhostMode::eaten) continue;
        if (!(g.cell() == pac())) continue;
        if (g.mode == GhostMode::frightened) {
            eatGhost(g);
            continue;
        }
        loseLife();
        // One touch costs one life even if several ghosts share the cell.
        return;
    }
}

void MazeChaseRules::eatGhost(MazeGhost& ghost) {
    ghost.mode = GhostMode::eaten;
    ++ghostsEaten_;
    // The division is whole: a score of 1000 gives 50 + 200 = 250.
    const int bonus = score_ / 20 + 200;
    score_ += bonus;
    floatText_ = QStringLiteral("+%1 ").arg(bonus) + QString::fromUtf8("👻");
    floatAlpha_ = 1;
    const Cell respawn = theme_.ghostRespawn();
    // The delayed step keeps an index, not the reference, because the ghosts may have been
    // replaced by the time it runs.
    const size_t index = size_t(&ghost - ghosts_.data());
    const int generation = roundGeneration_;
    steps_.after(kGhostRespawnMs, [this, index, generation, respawn] {
        // A ghost of an earlier round is no longer shown.
        if (generation != roundGeneration_ || index >= ghosts_.size()) return;
        MazeGhost& g = ghosts_[index];
        g.row = respawn.row;
        g.col = respawn.col;
        g.mode = GhostMode::roaming;
        g.frightLeft = 0;
        changed();
    });
}

void MazeChaseRules::enterFright() {
    for (MazeGhost& g : ghosts_) {
        // Waiting and eaten ghosts are left alone. One already frightened has its time set back to
        // the full length, not added to.
        if (g.mode == GhostMode::roaming || g.mode == GhostMode::chasing || g.mode == GhostMode::frightened) {
            g.mode = GhostMode::frightened;
            g.frightLeft = kFrightSeconds;
        }
    }
}

void MazeChaseRules::loseLife() {
    --lives_;
    combo_ = 0;
    // This halts the clock, the ghosts and the player in frame until the comeback step lifts it.
    hitPause_ = true;
    feel(MazePulse::heavy);
    if (lives_ > 0) {
        changed();
        const Cell exit = theme_.ghostExit();
        const int generation = roundGeneration_;
        steps_.after(kComebackMs, [this, exit, generation] {
            if (phase_ != MazePhase::playing || generation != roundGeneration_) return;
            placePlayer(cells_.start, Direction::left);
            for (MazeGhost& g : ghosts_) {
                // Waiting ghosts keep their place and their remaining delay; the others gather at
                // the exit, away from their last positions.
                if (g.mode == GhostMode::waiting) continue;
                g.row = exit.row;
                g.col = exit.col;
                g.mode = GhostMode::roaming;
                g.frightLeft = 0;
            }
            hitPause_ = false;
            if (setup_.inRoom) sendPosition();
            changed();
        });
        return;
    }
    // No comeback follows the last life, so the pause is lifted here. Alone, the game is over; in
    // a room, the lead stays on for its ghosts and anyone else ends the round.
    hitPause_ = false;
    if (!setup_.inRoom) {
        phase_ = MazePhase::gameOver;
        changed();
        if (onGameOver) onGameOver();
        return;
    }
    if (setup_.isLead) {
        // The lead's ghosts still move for the others: it reports its round and watches the rest.
        reportOwnRoundEnd(false);
        playerOut_ = true;
        changed();
        return;
    }
    endRound(false);
}

}  // namespace quillon
