#pragma once
// The maze chase's screens as functions of the rules, what the screen itself
// keeps (MazeScreenState) and the size: the setup screen (portrait, or
// landscape in large or compact sizes, its part above the start button
// scrolling), the 3-2-1 countdown, the game screen (portrait: top bar, the
// room's standings strip, target bar and board; landscape: side panel and
// board), the round result, the game over and the room's waiting screen with
// its standings card and the lead's host button. Each layout gives the
// rectangles its control hit-tests; each painter draws exactly that layout.
//
// Texts from other devices (nicknames) are drawn as plain text and cut with
// "…" to their box. The game screen draws its labels from a layout cache,
// so a label is laid out and drawn anew only when its value changes.

#include "app/custom_code/games/arcade/text_layout_cache.h"
#include "app/custom_code/games/pacman/maze_chase_rules.h"
#include "app/custom_code/games/pacman/maze_painter.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>
#include <optional>

class QPainter;

namespace quillon {

inline constexpr int kMazeStandingsStrip = 3;
inline constexpr int kMazeStandingsCard = 8;

// What the screens show besides the rules.
struct MazeScreenState {
    // The texts in Chinese (else English), as the UI language is.
    bool chinese = false;
    // A room's lead sets the maze for everybody: the choices are always open.
    bool teacherSetup = false;
    bool mazeSetupExpanded = false;
    bool charactersLoaded = false;
    // The active level as the info box names it ("P3").
    QString levelLabel;
    // The own nickname (marks the own standing; none: "Teacher" on the card).
    std::optional<QString> nickname;
    // How far the setup's scrolling part is scrolled down.
    double setupScroll = 0;
    // The last choice change (0 to 1 over 150 ms) and what was chosen before it.
    double selection = 1;
    PacMode modeBefore = PacMode::character;
    PacDiff difficultyBefore = PacDiff::easy;
    MazeLayout layoutBefore = MazeLayout::classic;
    std::optional<Direction> joystickDir;
    // 0 to 1: the spinners' turn.
    double spin = 0;
};

// The caches the screens draw through.
struct MazeScreenCaches {
    MazePaintCaches board;
    TextLayoutCache texts;
};

// ---- texts

// The selected level trimmed, else "P" and the student level's first digit 1 to 6, else "P3".
QString mazeActiveLevelLabel(const QString& selectedLevel, const QString& studentLevelName);
// "初学 (9×11)" / "Beginner (9×11)": the tier's name and the grid size of the layout at that tier.
QString mazeTierLabel(MazeLayout layout, MazeTier tier, bool chinese);
QString mazeInfoText(const QString& levelLabel, MazeLayout layout, MazeTier tier, PacDiff difficulty, bool chinese);
// "❤️❤️🖤": the first `lives` red.
QString mazeHearts(int lives);
// Whole seconds left, rounded up (never below 0).
int mazeSecondsLeft(double timeLeft);
// The stars the solo completion dialog shows: 3 from 3000, 2 from 1200, 1 from 400, else 0.
int mazeDialogStars(int score);
// "🥇", "🥈", "🥉", then " 4." and on.
QString mazePlaceMark(int index);

// ---- setup

struct MazeSetupLayout {
    bool landscape = false;
    bool compact = false;
    // Fixed on screen.
    QRectF back, title, scrollArea, start;
    // In content coordinates: shown at y − scroll inside scrollArea.
    QRectF icon, modeLabel, diffLabel, mazeLabel, mazeBar, recommendLabel, info;
    std::array<QRectF, 3> modes;
    std::array<QRectF, 3> difficulties;
    std::array<QRectF, 4> mazes;
    double contentHeight = 0;
    double maxScroll() const { return std::max(0.0, contentHeight - scrollArea.height()); }
};

// showMazes: the four layout tiles instead of the bar.
MazeSetupLayout mazeSetupLayout(QSizeF size, bool showMazes, const QString& infoText);
void paintMazeSetup(QPainter& p, QSizeF size, const MazeChaseRules& rules, const MazeScreenState& state);

// ---- game screen

struct MazeGameLayout {
    bool landscape = false;
    QRectF bar;       // top bar (portrait) or side panel (landscape)
    QRectF close;
    QRectF strip;     // the standings strip (portrait, in a room with standings; else empty)
    QRectF target;    // target bar (portrait) or target box (landscape)
    QRectF standings; // the side panel's standings lines (landscape; else empty)
    QRectF area;      // what the board is centred in
    QRectF board;
    QRectF joystick;
};

MazeGameLayout mazeGameLayout(QSizeF size, bool withStandings);

// What the game screen's labels read now.
struct MazeStanding {
    QString text;  // "🥇 Ann 300"
    bool own = false;
};
struct MazeGameLabels {
    bool spectator = false;
    QString lives;      // the three hearts, or "👁 观战" for a spectator
    QString score;      // "⭐ 300" (empty for a spectator)
    QString time;       // "⏱ 10s"
    bool timeRed = false;
    QString round;      // "R2/5"
    QString target, pinyin;
    QString count;      // "1/3", or "👥 2" for a spectator
    QString targetCount;  // "1/3" (the landscape target box, spectators too)
    QString eat;          // "吃: " / "Eat: ", before the target
    QList<MazeStanding> standings;  // the first three of a room's standings
};
MazeGameLabels mazeGameLabels(const MazeChaseRules& rules, const MazeScreenState& state);
// Portrait: w = min(0.99·Wa, 1.32·Ha), h = min(0.93·Ha, 0.92·w); landscape: 0.92·Wa × 0.9·Ha.
QSizeF mazeBoardSize(QSizeF area, bool landscape);
void paintMazeGame(QPainter& p, QSizeF size, const MazeChaseRules& rules, const MazeScreenState& state,
                   MazeSprites* sprites, MazeScreenCaches& caches);

// ---- the other phases

void paintMazeCountdown(QPainter& p, QSizeF size, const MazeChaseRules& rules, bool chinese);
// The five statistic rows of a round's result: label, value and the value's colour.
struct MazeStatRow {
    QString label, value;
    QColor colour;
};
QList<MazeStatRow> mazeRoundStats(const MazeChaseRules& rules, bool chinese);
void paintMazeRoundEnd(QPainter& p, QSizeF size, const MazeChaseRules& rules, bool chinese);
void paintMazeGameOver(QPainter& p, QSizeF size, bool inRoom, double spin);

struct MazeWaitingLayout {
    QRectF hostButton;  // empty unless the lead's host button shows
    QRectF card;        // empty without standings
};
MazeWaitingLayout mazeWaitingLayout(QSizeF size, const MazeChaseRules& rules);
// The host button's text: "🔄 再来一局" after the last round, else the next round to play.
QString mazeHostButtonText(const MazeChaseRules& rules);
void paintMazeWaiting(QPainter& p, QSizeF size, const MazeChaseRules& rules, const MazeScreenState& state);

}  // namespace quillon
