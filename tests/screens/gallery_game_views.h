#pragma once
// The views the games name for the gallery's game pass, beside the game as
// its hub tile opens it: each view is a game control put into one state
// (an overlay, a room's waiting view, a banner) on a stage of its own: a
// manual game time, a seeded source and a scripted room, with the app's
// services. A game adds its views to galleryGameViews() when it lands; a
// view of a game with a landscape-phone layout says so and is also rendered
// in a 900x420 window.

#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/frame/manual_game_time.h"
#include "app/backend/timers/manual_timer_source.h"
#include "app/custom_code/actions/playback/playback_service.h"
#include "app/custom_code/games/room/round_controller.h"
#include "app/loomwork/util/random_source.h"
#include "tests/playback/fake_playback.h"
#include "tests/room/scripted_room_session.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <memory>
#include <vector>

namespace quillon::test {

// What a view is built on; it lives as long as the view is shown.
struct GalleryGameStage {
    GalleryGameStage();
    // A room's round controller for this device (made on first use).
    RoundController& rounds(bool lead, const std::optional<QString>& nickname);

    ManualGameTime time;
    SeededRandomSource random{5};
    // The games' sounds go nowhere: the gallery draws, and on a machine without
    // a sound server each sound made a media pipeline that only failed.
    std::shared_ptr<PlaybackJournal> sounds = std::make_shared<PlaybackJournal>();
    PlaybackService playback;
    GameContext game;
    ScriptedRoomSession session;
    ManualTimerSource timers;
    std::unique_ptr<RoundController> roundController;
};

struct GalleryGameView {
    QString name;  // "pinyin_rain_level_up"
    // Builds the control in its state, sized for the window; the gallery shows it as a page.
    std::function<QWidget*(GalleryGameStage& stage, QSize window)> build;
    bool landscapePhone = false;
    // The view shows a layer over the game (a sheet): its texts cover the game's, they do not overlap them.
    bool dialogLayer = false;
};

const std::vector<GalleryGameView>& galleryGameViews();
// Further windows a view is also rendered in (a larger landscape phone), by the view's name.
QList<QSize> galleryGameViewAlsoAt(const QString& name);

}  // namespace quillon::test
