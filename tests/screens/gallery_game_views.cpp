#include "tests/screens/gallery_game_views.h"

#include "app/custom_code/games/pinyin_rain/pinyin_rain_control.h"

namespace quillon::test {

using Json = nlohmann::ordered_json;

GalleryGameStage::GalleryGameStage() : game(appGameContext()) {
    game.frames = &time.frames;
    game.delays = &time.delays;
    game.random = &random;
    game.haptic = nullptr;
}

RoundController& GalleryGameStage::rounds(bool lead, const std::optional<QString>& nickname) {
    if (!roundController) {
        session.setState(ScriptedRoomSession::roomOf({QStringLiteral("Ann"), QStringLiteral("Bo")}));
        roundController = std::make_unique<RoundController>(lead, nickname, session, 1, timers);
    }
    return *roundController;
}

namespace {

// Pinyin rain: the level-up overlay of a solo game, a pupil waiting for the
// room's round, and the banner of another player's right answer.
void addPinyinRain(std::vector<GalleryGameView>& views) {
    views.push_back({QStringLiteral("pinyin_rain_level_up"), [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         auto* c = new PinyinRainControl(window, true, false, std::nullopt, nullptr, stage.game);
                         for (int i = 0; i < 5; ++i) {
                             c->tapChoice(c->rules().correctIndex());
                             stage.time.advance(720);
                         }
                         return c;
                     }});
    views.push_back({QStringLiteral("pinyin_rain_waiting"), [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         RoundController& rounds = stage.rounds(false, QStringLiteral("Bo"));
                         return new PinyinRainControl(window, false, true, QStringLiteral("Bo"), &rounds, stage.game);
                     }});
    views.push_back({QStringLiteral("pinyin_rain_banner"), [](GalleryGameStage& stage, QSize window) -> QWidget* {
                         RoundController& rounds = stage.rounds(false, QStringLiteral("Bo"));
                         auto* c = new PinyinRainControl(window, false, true, QStringLiteral("Bo"), &rounds, stage.game);
                         Json round = PinyinRainRules::roundPayload(PinyinRainRules::fallbackCharacters());
                         round["round_index"] = 0;
                         stage.session.fromLead("round_data", round);
                         stage.time.advance(1200);
                         stage.session.fromPupil(
                             "Ann", "shared_progress",
                             Json{{"action", "answered"}, {"payload", Json{{"round", 1}, {"zi", "大"}}}});
                         stage.time.advance(300);
                         return c;
                     }});
}

}  // namespace

const std::vector<GalleryGameView>& galleryGameViews() {
    static const std::vector<GalleryGameView> views = [] {
        std::vector<GalleryGameView> v;
        addPinyinRain(v);
        return v;
    }();
    return views;
}

}  // namespace quillon::test
