/*
 * Gathers the shared game clock, the preferences and the picture loader singleton into one
 * environment for the panda.
 */
#include "app/components/mascot/program_mascot_view.h"

#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/mascot/mascot_picture_loader.h"
#include "app/loomwork/prefs/preferences.h"

#include <QDebug>

namespace quillon {

MascotBuddyEnvironment programMascotBuddyEnvironment() {
    MascotBuddyEnvironment env;
    GameContext& game = appGameContext();
    env.frames = game.frames;
    env.delays = game.delays;
    // A failed open leaves env.places at its default, and the rest is still filled in.
    try {
        env.places = Preferences::openDefault();
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("The panda's places are not remembered: ") + QString::fromUtf8(e.what());
    }
    MascotPictureLoader& loader = MascotPictureLoader::instance();
    // The lambda refers to the loader, so the loader must outlive the environment.
    env.picture = [&loader](const MascotImageSource& source, int side) { return loader.picture(source, side); };
    env.pictureArrivals = &loader;
    return env;
}

}  // namespace quillon
