/*
 * Turns game events into a spoken line, a mood and a panda pose. A trigger picks a random line
 * from a pool, and speak() stores it with its mood and the time before it tells the listeners;
 * answers and correct strokes go through speakThrottled() first, which may drop the line. Views
 * then read currentPose(), which ranks reading aloud over mood and mood over page, and get its
 * picture from the pack service or the built-in assets. Right answers and right strokes share one
 * run counter.
 */
#include "app/custom_code/games/mascot/mascot_buddy_service.h"

#include "app/custom_code/games/mascot/mascot_clock.h"
#include "app/custom_code/games/mascot/mascot_pack_service.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/loomwork/util/random_source.h"

#include <vector>

namespace quillon {

MascotBuddyService::MascotBuddyService(const GameProgressService& progress, const MascotClock& clock,
                                       RandomSource& random, MascotPackService* packs)
    : progress_(progress), clock_(clock), random_(random), packs_(packs) {
    if (packs_) {
        onPacksChanged();
        packsListener_ = packs_->addListener([this] { onPacksChanged(); });
    }
}

MascotBuddyService::~MascotBuddyService() {
    if (packs_) packs_->removeListener(packsListener_);
}

MascotBuddyService& MascotBuddyService::instance() {
    // The service keeps references to both statics; constructed before it, they are destroyed
    // after it.
    static SystemMascotClock clock;
    static SystemRandomSource random;
    static MascotBuddyService service(GameProgressService::instance(), clock, random, &MascotPackService::instance());
    return service;
}

void MascotBuddyService::onPacksChanged() {
    QString key = packs_->isInitialized() ? QStringLiteral("ready:") : QStringLiteral("waiting:");
    key += packs_->selectedPackId();
    // Every pose counts, not just the current one, so pictures that change under the same pack id
    // are still noticed.
    for (int i = 0; i < kPandaPoseCount; ++i) key += u'|' + currentPoseImageProviderFor(i);
    if (key == lastPackKey_) return;
    // The key starts with "ready:" or "waiting:" and is never empty, so an empty last key means
    // the constructor's call, which only records.
    const bool first = lastPackKey_.isEmpty();
    lastPackKey_ = key;
    if (!first) announceChange();
}

QString MascotBuddyService::currentPoseImageProviderFor(int pose) const {
    const MascotImageSource s = packs_ && packs_->isInitialized()
                                    ? packs_->poseImage(poseName(static_cast<PandaPose>(pose)))
                                    : MascotImageSource::asset(builtInAssetPath(static_cast<PandaPose>(pose)));
    // The kind's number goes in front, so the same path as a file and as an asset gives different
    // keys.
    return QString::number(int(s.kind)) + s.path;
}

// The pool must hold at least one line, since one is indexed unconditionally; the reference points
// into the static pools and outlives the call.
const MascotDialogue& MascotBuddyService::pick(MascotPool pool) {
    const std::span<const MascotDialogue> lines = mascotPool(pool);
    return lines[size_t(random_.nextInt(0, int(lines.size()) - 1))];
}

void MascotBuddyService::speak(const MascotDialogue& line) {
    currentDialogue_ = line;
    currentMood_ = line.mood;
    showSpeech_ = true;
    lastSpokeAt_ = clock_.now();
    lastSpokeUs_ = clock_.monotonicUs();
    announceChange();
}

// The gap counts from the last line speak() showed, throttled or not; a dropped line does not move
// it. With a 4 s gap after a line at 10 s, one at 13 s is dropped and one at 14 s is spoken.
void MascotBuddyService::speakThrottled(const MascotDialogue& line, qint64 gapUs) {
    if (lastSpokeUs_ && clock_.monotonicUs() - *lastSpokeUs_ < gapUs) return;
    speak(line);
}

void MascotBuddyService::onAppOpen() { speak(pick(progress_.streak() >= 3 ? MascotPool::streak : MascotPool::greeting)); }

void MascotBuddyService::onTap() {
    std::vector<MascotDialogue> lines;
    // Merging the pools puts single lines, not pools, into the draw: 5 idle and 5 hint lines, plus
    // 3 streak lines from a streak of 2 on.
    for (MascotPool pool : {MascotPool::idle, MascotPool::hint, MascotPool::streak}) {
        if (pool == MascotPool::streak && progress_.streak() < 2) continue;
        const std::span<const MascotDialogue> l = mascotPool(pool);
        lines.insert(lines.end(), l.begin(), l.end());
    }
    speak(lines[size_t(random_.nextInt(0, int(lines.size()) - 1))]);
}

void MascotBuddyService::onGameStart(const QString&) {
    consecutiveCorrect_ = 0;
    speak(pick(MascotPool::gameStart));
}

void MascotBuddyService::onCorrectAnswer() {
    const qint64 run = ++consecutiveCorrect_;
    // Lines are tried at runs 1, 3, 5, 10, 15 and so on; the run grows even when the throttle
    // drops the line.
    if (run == 1 || run == 3 || run % 5 == 0) {
        const MascotDialogue& line = pick(MascotPool::correctAnswer);
        speakThrottled(line, kAnswerGapUs);
    }
}

void MascotBuddyService::onWrongAnswer() {
    consecutiveCorrect_ = 0;
    const MascotDialogue& line = pick(MascotPool::wrongAnswer);
    speakThrottled(line, kWrongAnswerGapUs);
}

void MascotBuddyService::onCorrectStroke() {
    const qint64 run = ++consecutiveCorrect_;
    // True at runs 1, 5, 9 and so on.
    if (run % 4 == 1) {
        const MascotDialogue& line = pick(MascotPool::correctStroke);
        speakThrottled(line, kStrokeGapUs);
    }
}

void MascotBuddyService::onWrongStroke() {
    consecutiveCorrect_ = 0;
    speak(pick(MascotPool::wrongStroke));
}

void MascotBuddyService::onGameComplete(int stars, bool isPerfect) {
    // isPerfect wins over the stars: a perfect game with 2 stars still gets a perfect line.
    speak(pick(isPerfect ? MascotPool::perfect : stars < 3 ? MascotPool::underThreeStars : MascotPool::threeStars));
}

void MascotBuddyService::onLevelUp() { speak(pick(MascotPool::levelUp)); }

// Leaves the mood and the throttle's time alone: the pose comes from isSpeaking_, and reading
// aloud does not delay the next throttled line.
void MascotBuddyService::triggerSpeaking(const QString& text) {
    isSpeaking_ = true;
    showSpeech_ = true;
    currentDialogue_ = MascotDialogue{text, text, MascotMood::encouragement};
    announceChange();
}

void MascotBuddyService::stopSpeaking() {
    isSpeaking_ = false;
    showSpeech_ = false;
    currentMood_ = MascotMood::idle;
    announceChange();
}

void MascotBuddyService::dismissSpeech() {
    // Only the bubble goes; the mood stays, and with it the pose.
    showSpeech_ = false;
    announceChange();
}

void MascotBuddyService::setPageContext(PandaPageContext context) {
    pageContext_ = context;
    announceChange();
}

PandaPose MascotBuddyService::currentPose() const {
    if (isSpeaking_) return PandaPose::excited;
    switch (currentMood_) {
    case MascotMood::greeting: return PandaPose::waving;
    case MascotMood::encouragement:
    case MascotMood::consolation: return PandaPose::encouraging;
    case MascotMood::celebration:
    case MascotMood::levelUp: return PandaPose::celebrating;
    case MascotMood::hint: return PandaPose::pointing;
    case MascotMood::streak: return PandaPose::excited;
    // Idle has no pose of its own, so the page decides below.
    case MascotMood::idle: break;
    }
    switch (pageContext_) {
    case PandaPageContext::home: return PandaPose::neutral;
    case PandaPageContext::gameHub: return PandaPose::thinking;
    case PandaPageContext::reading: return PandaPose::reading;
    case PandaPageContext::writing: return PandaPose::writing;
    case PandaPageContext::flashcards: return PandaPose::pointing;
    }
    return PandaPose::neutral;
}

QString MascotBuddyService::builtInAssetPath(PandaPose pose) {
    const QString name = poseName(pose);
    return QStringLiteral("assets/images/game_ui/") +
           (pose == PandaPose::neutral ? QStringLiteral("panda_mascot") : QStringLiteral("panda_") + name) +
           QStringLiteral(".png");
}

MascotImageSource MascotBuddyService::currentPoseImageProvider() const {
    const PandaPose pose = currentPose();
    if (packs_ && packs_->isInitialized()) return packs_->poseImage(poseName(pose));
    return MascotImageSource::asset(builtInAssetPath(pose));
}

QString MascotBuddyService::assetPathForPose(PandaPose pose) const {
    if (packs_ && packs_->isInitialized()) return packs_->poseAssetPath(poseName(pose));
    return builtInAssetPath(pose);
}

// Upper bounds are inclusive: level 2 is egg, 3 baby, 6 junior, 11 scholar, 21 master; zero and
// negative levels are egg too.
MascotTier MascotBuddyService::tierForLevel(int level) {
    if (level <= 2) return MascotTier::egg;
    if (level <= 5) return MascotTier::baby;
    if (level <= 10) return MascotTier::junior;
    if (level <= 20) return MascotTier::scholar;
    return MascotTier::master;
}

MascotTier MascotBuddyService::tier() const { return tierForLevel(progress_.level()); }

QString MascotBuddyService::tierEmoji() const {
    switch (tier()) {
    case MascotTier::egg: return QStringLiteral("🥚");
    case MascotTier::baby: return QStringLiteral("🐣");
    case MascotTier::junior: return QStringLiteral("⭐");
    case MascotTier::scholar: return QStringLiteral("📚");
    case MascotTier::master: return QStringLiteral("👑");
    }
    return QStringLiteral("🥚");
}

double MascotBuddyService::tierScale() const {
    // Indexed by the tier's enum value, so the order must follow MascotTier, egg first.
    static constexpr double scales[] = {0.7, 0.8, 0.9, 1.0, 1.05};
    return scales[static_cast<int>(tier())];
}

QColor MascotBuddyService::tierGlowColor() const {
    static constexpr unsigned colours[] = {0xFFE0E0E0, 0xFFFFE082, 0xFF4DD0E1, 0xFFCE93D8, 0xFFFFCA28};
    return QColor::fromRgba(colours[static_cast<int>(tier())]);
}

}  // namespace quillon
