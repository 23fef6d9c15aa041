#pragma once
// What the learning-card home embeds, seen through small handles so that the
// home never needs the controls' own headers and tests put fakes behind them.
//
// The Learn page holds each embedded flash-card deck and write pad through a
// QPointer to the widget the factory made; the widget's state is reached by
// casting it to LearnFlipCardState or LearnWritePadState. A widget that is
// not (or no longer) there, or does not offer the state, is skipped: its
// flags read false and nothing is called on it.

#include "app/backend/schema/structs/zi_data_struct.h"
#include "app/custom_code/widgets/world_map_home/world_map_actions.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace quillon {

// The flash cards' operations the Learn page calls.
class LearnFlipCardState {
public:
    virtual ~LearnFlipCardState() = default;
    virtual void togglePinyin() = 0;
    virtual bool isPinyinVisible() const = 0;
    virtual void refreshCards() = 0;
    virtual void toggleFavorites() = 0;
    virtual bool isFavoritesOnly() const = 0;
    virtual QCoro::Task<void> toggleCiZiMode() = 0;
    virtual void toggleFlipAnimation() = 0;
    virtual bool isPlayingFlipAnimation() const = 0;
    // The stroke-animation video; a deck that cannot record says false to all three.
    virtual void startRecording() = 0;
    virtual void cancelVideoRecording() = 0;
    virtual void cancelVideoExport() = 0;
    virtual bool isRecordingVideo() const = 0;
    virtual bool isExportingVideo() const = 0;
    virtual bool isProcessingVideoAction() const = 0;
    virtual void goToNextCard() = 0;
    virtual void goToPreviousCard() = 0;
};

// The write pad's operations the Learn page calls.
class LearnWritePadState {
public:
    virtual ~LearnWritePadState() = default;
    virtual void setGuideVisible(bool visible) = 0;
    virtual void clearStrokes() = 0;
    virtual void toggleLearningAnimation() = 0;
    virtual bool isPlayingLearningAnimation() const = 0;
    virtual void loadCharacterExternally(const ZiDataStruct& zi) = 0;
    // The host's character after a rebuild: the pad loads it when it differs from the one it shows.
    virtual void setSelectedZi(const std::optional<ZiDataStruct>& zi) = 0;
};

// How the Learn page sets up a flash-card deck.
struct LearnFlipCardOptions {
    // No header bar and no status bar of its own (the Both mode's left half).
    bool companion = false;
    // Told the first character of the current card after a load, a swipe and a step back.
    std::function<void(const ZiDataStruct&)> onCharacterChanged;
    // When given, a tap on a one-character card passes the character here instead of turning the card.
    std::function<void(const ZiDataStruct&)> onCharacterTapped;
};

// How the Learn page sets up a write pad.
struct LearnWritePadOptions {
    // No header bar, no bottom controls, no side buttons and no pinyin chip.
    bool companion = false;
    std::optional<ZiDataStruct> selectedZi;
    std::function<void()> onNextCharacter;
    std::function<void()> onPreviousCharacter;
};

// The pages of the learning-card edition. An empty factory shows a plain
// page with the name of the page it stands for.
struct LearningHomeServices {
    // Embedded (no back and no settings button); the widget offers LearnFlipCardState.
    std::function<QWidget*(LearnFlipCardOptions options, QWidget* parent)> makeFlipCards;
    // Embedded (no settings button); the widget offers LearnWritePadState.
    std::function<QWidget*(LearnWritePadOptions options, QWidget* parent)> makeWritePad;
    // The lesson reader filling the area, without a back action of the home's.
    std::function<QWidget*(QWidget* parent)> makeReader;
    std::function<QWidget*(QWidget* parent)> makeDailyChallenge;
    std::function<QWidget*(QWidget* parent)> makeGameHub;
    // The player's profile page, embedded and pushed alike.
    std::function<QWidget*(QWidget* parent)> makeMyWorld;
    // The panda banner over Games; empty: no banner.
    std::function<QWidget*(bool compact, std::function<void()> onTap, QWidget* parent)> makeBanner;
    // The world map that is the whole home in the portrait and landscape
    // layouts, with its actions and the control of its classroom slot (which
    // it takes over); empty: a plain page standing for it.
    std::function<QWidget*(WorldMapActions actions, QWidget* classroomAction, QWidget* parent)> makeWorldMap;
    // Opens the daily missions sheet over the page that holds `from`; empty: nothing opens.
    std::function<void(QWidget* from)> openDailyMissions;
};

}  // namespace quillon
