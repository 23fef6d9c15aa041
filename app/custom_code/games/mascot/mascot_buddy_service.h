#pragma once
// What the panda mascot says and how it looks: the line on show, its mood,
// whether a bubble is due, whether a page is reading a text aloud, the run of
// right answers and the page it stands on. Screens call the triggers when
// something happens; each picks a bilingual line from a fixed pool and tells
// the listeners at once. Views ask for the pose, its picture and the tier's
// decoration. Nothing of this is stored: a run starts idle on the home page.
//
// The throttle measures the gap since the last line on the injected
// monotonic clock, so a wall clock set back does not silence the panda.
// A change of the selected mascot pack (or the packs becoming ready) is
// announced too, so every panda redraws with the new pictures.

#include "app/custom_code/games/mascot/mascot_image_source.h"
#include "app/custom_code/games/mascot/mascot_lines.h"
#include "app/loomwork/notify/watchable.h"

#include <QColor>
#include <QDateTime>
#include <QString>

#include <optional>

namespace quillon {

class GameProgressService;
class MascotClock;
class MascotPackService;
class RandomSource;

class MascotBuddyService : public Watchable {
public:
    // All of them must outlive the service; `packs` none: the built-in pictures alone.
    MascotBuddyService(const GameProgressService& progress, const MascotClock& clock, RandomSource& random,
                       MascotPackService* packs = nullptr);
    ~MascotBuddyService() override;

    // The program's: its progress service, the system clock, an unseeded source and its packs.
    static MascotBuddyService& instance();

    MascotMood currentMood() const { return currentMood_; }
    const std::optional<MascotDialogue>& currentDialogue() const { return currentDialogue_; }
    bool showSpeech() const { return showSpeech_; }
    bool isSpeaking() const { return isSpeaking_; }
    PandaPageContext pageContext() const { return pageContext_; }
    // The wall time of the last line spoken by a trigger.
    std::optional<QDateTime> lastSpokeAt() const { return lastSpokeAt_; }
    // Right answers or strokes in a row.
    qint64 consecutiveCorrect() const { return consecutiveCorrect_; }

    // The triggers.
    void onAppOpen();
    void onTap();
    void onGameStart(const QString& pageName);
    void onCorrectAnswer();
    void onWrongAnswer();
    void onCorrectStroke();
    void onWrongStroke();
    void onGameComplete(int stars, bool isPerfect = false);
    void onLevelUp();
    // A page's own line (the same text in both languages) while it reads aloud.
    void triggerSpeaking(const QString& text);
    void stopSpeaking();
    void dismissSpeech();
    void setPageContext(PandaPageContext context);

    PandaPose currentPose() const;
    // The current pose's picture: the selected pack's once the packs are ready, else the built-in asset.
    MascotImageSource currentPoseImageProvider() const;
    QString assetPathForPose(PandaPose pose) const;
    QString currentPoseAsset() const { return assetPathForPose(currentPose()); }
    static QString builtInAssetPath(PandaPose pose);

    MascotTier tier() const;
    QString tierEmoji() const;
    double tierScale() const;
    QColor tierGlowColor() const;
    static MascotTier tierForLevel(int level);

    static constexpr qint64 kAnswerGapUs = 3'000'000;
    static constexpr qint64 kWrongAnswerGapUs = 4'000'000;
    static constexpr qint64 kStrokeGapUs = 4'000'000;

private:
    const MascotDialogue& pick(MascotPool pool);
    void speak(const MascotDialogue& line);
    void speakThrottled(const MascotDialogue& line, qint64 gapUs);
    void onPacksChanged();
    QString currentPoseImageProviderFor(int pose) const;

    const GameProgressService& progress_;
    const MascotClock& clock_;
    RandomSource& random_;
    MascotPackService* packs_;
    int packsListener_ = 0;
    QString lastPackKey_;

    MascotMood currentMood_ = MascotMood::idle;
    std::optional<MascotDialogue> currentDialogue_;
    bool showSpeech_ = false;
    bool isSpeaking_ = false;
    std::optional<QDateTime> lastSpokeAt_;
    std::optional<qint64> lastSpokeUs_;
    qint64 consecutiveCorrect_ = 0;
    PandaPageContext pageContext_ = PandaPageContext::home;
};

}  // namespace quillon
