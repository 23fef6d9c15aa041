// Start-up's wiring of the learning-card home: its Learn page embeds the
// program's flash cards and write pad (with the handles the page calls),
// its Read Book entry the program's reader, Games the panda banner, and My
// World the profile page on the program's progress, mascot and pictures; its
// portrait and landscape layouts show the world map over the program's
// progress, panda and clocks, whose daily challenge opens the missions sheet.

#include "app/app_root/learning_home_wiring.h"

#include "app/app_root/cards_wiring.h"
#include "app/app_root/reader_wiring.h"
#include "app/app_root/write_pad_wiring.h"
#include "app/app_state/lw_app_state.h"
#include "app/components/mascot/avatar_mascot_banner.h"
#include "app/components/mascot/program_mascot_view.h"
#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/mascot/mascot_buddy_service.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/widgets/accessory_images/accessory_image_service.h"
#include "app/custom_code/widgets/daily_challenge_control/daily_context.h"
#include "app/custom_code/widgets/daily_missions_panel/daily_missions_sheet.h"
#include "app/custom_code/widgets/my_world_page/my_world_page.h"
#include "app/custom_code/widgets/flip_card_control/flip_card_control.h"
#include "app/custom_code/widgets/world_map_home/world_map_home.h"
#include "app/custom_code/widgets/write_pad_control/write_pad_control.h"
#include "app/pages/dashboard/learning_home_services.h"

namespace quillon {

namespace {

// The flash cards as the Learn page embeds them: no back and no settings
// button; its video button records and exports the stroke animation.
class LearnFlipCards : public FlipCardControl, public LearnFlipCardState {
public:
    LearnFlipCards(FlipCardControlOptions options, QWidget* parent)
        : FlipCardControl(std::move(options), appFlipCardEnvironment(), parent) {
        setObjectName(QStringLiteral("FlipCardControl"));
    }

    void togglePinyin() override { deck().togglePinyin(); }
    bool isPinyinVisible() const override { return constDeck().isPinyinVisible(); }
    void refreshCards() override { deck().refreshCards(); }
    void toggleFavorites() override { deck().toggleFavoritesFilter(); }
    bool isFavoritesOnly() const override { return constDeck().isFavoritesOnly(); }
    QCoro::Task<void> toggleCiZiMode() override { return deck().toggleCiZiMode(); }
    void toggleFlipAnimation() override { deck().toggleAnimation(deck().currentIndex()); }
    bool isPlayingFlipAnimation() const override { return constDeck().isPlayingFlipAnimation(); }
    void startRecording() override { FlipCardControl::startRecording(); }
    void cancelVideoRecording() override { FlipCardControl::cancelVideoRecording(); }
    void cancelVideoExport() override { FlipCardControl::cancelVideoExport(); }
    bool isRecordingVideo() const override { return FlipCardControl::isRecordingVideo(); }
    bool isExportingVideo() const override { return FlipCardControl::isExportingVideo(); }
    bool isProcessingVideoAction() const override { return FlipCardControl::isProcessingVideoAction(); }
    void goToNextCard() override { deck().goToNextCard(); }
    void goToPreviousCard() override { deck().goToPreviousCard(); }

private:
    const FlipCardDeck& constDeck() const { return const_cast<LearnFlipCards*>(this)->deck(); }
};

// The write pad as the Learn page embeds it: no settings button.
class LearnWritePad : public WritePadControl, public LearnWritePadState {
public:
    LearnWritePad(WritePadControlOptions options, QWidget* parent)
        : WritePadControl(appWritePadContext(), std::move(options), parent) {
        setObjectName(QStringLiteral("WritePadControl"));
    }

    void setGuideVisible(bool visible) override { WritePadControl::setGuideVisible(visible); }
    void clearStrokes() override { WritePadControl::clearStrokes(); }
    void toggleLearningAnimation() override { WritePadControl::toggleLearningAnimation(); }
    bool isPlayingLearningAnimation() const override { return WritePadControl::isPlayingLearningAnimation(); }
    void loadCharacterExternally(const ZiDataStruct& zi) override { WritePadControl::loadCharacterExternally(zi); }
    void setSelectedZi(const std::optional<ZiDataStruct>& zi) override { WritePadControl::setSelectedZi(zi); }
};

}  // namespace

LearningHomeServices appLearningHomeServices() {
    LearningHomeServices s;
    s.makeFlipCards = [](LearnFlipCardOptions options, QWidget* parent) -> QWidget* {
        FlipCardControlOptions o;
        o.hideSettingsButton = true;
        o.isSplitView = options.companion;
        o.onCharacterChanged = std::move(options.onCharacterChanged);
        o.onSingleCharacterTap = std::move(options.onCharacterTapped);
        return new LearnFlipCards(std::move(o), parent);
    };
    s.makeWritePad = [](LearnWritePadOptions options, QWidget* parent) -> QWidget* {
        WritePadControlOptions o;
        o.embedded = true;
        o.hideControls = options.companion;
        o.selectedZi = std::move(options.selectedZi);
        o.onNextCharacter = std::move(options.onNextCharacter);
        o.onPreviousCharacter = std::move(options.onPreviousCharacter);
        return new LearnWritePad(std::move(o), parent);
    };
    s.makeReader = [](QWidget* parent) { return makeReaderControl({}, parent); };
    // Pushed (no parent) with its back arrow; embedded in the home's content area without it.
    s.makeMyWorld = [](QWidget* parent) -> QWidget* {
        MyWorldServices services;
        services.progress = &GameProgressService::instance();
        services.mascot = &MascotBuddyService::instance();
        services.images = &AccessoryImageService::instance();
        services.appState = &LWAppState::instance();
        services.delays = appGameContext().delays;
        services.mascotView = programMascotBuddyEnvironment();
        return new MyWorldPage(std::move(services), parent != nullptr, parent);
    };
    s.makeBanner = [](bool compact, std::function<void()> onTap, QWidget* parent) -> QWidget* {
        return new AvatarMascotBanner(compact, std::move(onTap), parent);
    };
    s.makeWorldMap = [](WorldMapActions actions, QWidget* classroomAction, QWidget* parent) -> QWidget* {
        const GameContext& games = appGameContext();
        WorldMapEnvironment env;
        env.progress = games.progress;
        env.frames = games.frames;
        env.mascot = &MascotBuddyService::instance();
        env.mascotView = programMascotBuddyEnvironment();
        env.avatarImages = &AccessoryImageService::instance();
        return new WorldMapHome(std::move(actions), classroomAction, std::move(env), parent);
    };
    s.openDailyMissions = [](QWidget* from) {
        // Not awaited: the sheet closes by itself.
        showDailyMissionsPanel(from, appDailyContext());
    };
    return s;
}

}  // namespace quillon
