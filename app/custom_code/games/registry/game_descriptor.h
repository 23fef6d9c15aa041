#pragma once
// Everything the program knows of one game, kept in one record in the game's
// own folder (`describe<Game>()` in its `<game>_descriptor.cpp`): its three
// names (the room id the relay is sent, the hub key of its tile and page, the
// reward key its results and best score are kept under), its names and
// titles in both languages, its hub tile, its exit question, the lead's chip
// for it, how a room starts it, its solo host page and its room rounds. The
// hub, the rewards, the room and the pages read these facts through the
// catalog (GameCatalog) and keep no table of their own.
//
// Widget-free and compiled into the registry, so that the facts are read the
// same wherever the registry is linked; what builds a widget is the game's
// room game (MultiplayerGame, in the game's own module).

#include "app/custom_code/games/registry/game_title.h"

#include <QColor>
#include <QString>

#include <nlohmann/json.hpp>

class QPainter;

namespace quillon {

// The six frames a game page puts around its control.
//   plain        a press anywhere drops the page's and the app's focus; theme background
//   backButton   plain, with a round back button at the top left while the page can be popped
//   noSafeArea   a press drops only the page's own focus; theme background
//   snake        no focus handling; a fixed dark background
//   shell        plain, around a ZiGamePageShell with a near-black background
//   reading      plain, with a flat back arrow at the top left while the page can be popped
enum class GamePageFrame { plain, backButton, noSafeArea, snake, shell, reading };

// What the back button of the backButton frame does.
enum class GameBackAction { pop, confirmExit };

// The six zones of the hub, in display order.
enum class GameZoneId { action, adventure, puzzle, speed, memory, word };

// What the exit question shows for the game: its emoji and accent, which of
// the two usual messages it gives, and any text of its own (empty: the usual).
struct GameExitFacts {
    enum class Message { yourProgress, currentGame };
    QString emoji;
    QColor accent;
    Message message = Message::yourProgress;
    GameTitle title, ownMessage, stay;
};

// The game's chip in the lead's game list of the classroom display.
struct GameChipFacts {
    QString emoji;
    QString label;
    QColor colour;
};

// The solo page the hub opens for the game: its object name, frame, back
// action and the fixed arguments it gives its control (the room game builds
// the control: MultiplayerGame::buildHostControl). A game without a page
// (an empty page name) is opened as its control in solo form.
struct GameHostPageFacts {
    QString pageName;  // "BirdGameWidget"
    GamePageFrame frame = GamePageFrame::plain;
    GameBackAction back = GameBackAction::pop;
    bool lead = true;
    bool player = false;
    bool dailyTask = false;
    QString mode;        // empty: the game's default
    int gradeLevel = 0;  // 0: the game's default
    // A page of its own model (all but reading comprehension's).
    bool model = true;
};

struct GameDescriptor {
    QString roomId;     // "flip_game": the registry id, the game id the relay is sent
    QString hubKey;     // "flip": its tile and its page
    QString rewardKey;  // "flip": results and best score; empty for a game that records no score
    GameTitle name;     // "Flip Memory" / "翻牌记忆"
    GameTitle title;    // "Flip" / "翻转": the one title its tile, screens and dialogs show
    QString emoji;      // the tile's
    GameZoneId zone = GameZoneId::action;
    GameExitFacts exit;
    GameChipFacts chip;
    // The configuration a room start from the hub sends before "hostLesson", keys in order.
    nlohmann::ordered_json launchConfig = nlohmann::ordered_json::object();
    int totalRounds = 1;
    GameHostPageFacts hostPage;
    // The hub tile's picture, drawn on a 100 x 100 grid (tile_drawing.h); none: the tile shows the emoji.
    void (*paintTile)(QPainter& p) = nullptr;
};

}  // namespace quillon
