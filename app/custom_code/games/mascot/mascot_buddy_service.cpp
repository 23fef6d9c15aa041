#include "app/custom_code/games/mascot/mascot_buddy_service.h"

namespace quillon {

MascotBuddyService& MascotBuddyService::instance() {
    static MascotBuddyService service;
    return service;
}

PandaPose MascotBuddyService::currentPose() const {
    if (excited_) return PandaPose::excited;
    switch (mood_) {
    case MascotMood::celebration: return PandaPose::cheering;
    case MascotMood::encouragement: return PandaPose::waving;
    case MascotMood::consolation:
    case MascotMood::thinking: return PandaPose::thinking;
    case MascotMood::idle: break;
    }
    switch (pageContext_) {
    case PandaPageContext::reading:
    case PandaPageContext::flashcards: return PandaPose::reading;
    case PandaPageContext::writing: return PandaPose::writing;
    case PandaPageContext::home:
    case PandaPageContext::gameHub:
    case PandaPageContext::game: break;
    }
    return PandaPose::idle;
}

void MascotBuddyService::speak(MascotDialogue line, bool excited) {
    mood_ = line.mood;
    dialogue_ = std::move(line);
    speaking_ = true;
    excited_ = excited;
    lastSpokenAt_ = QDateTime::currentDateTimeUtc();
    announceChange();
}

void MascotBuddyService::triggerSpeaking(const QString& text) { speak({text, text, MascotMood::encouragement}, true); }

void MascotBuddyService::stopSpeaking() {
    if (!speaking_ && !excited_ && mood_ == MascotMood::idle) return;
    speaking_ = false;
    excited_ = false;
    mood_ = MascotMood::idle;
    announceChange();
}

void MascotBuddyService::dismissSpeech() {
    if (!speaking_) return;
    speaking_ = false;
    announceChange();
}

void MascotBuddyService::setPageContext(PandaPageContext context) {
    if (context == pageContext_) return;
    pageContext_ = context;
    announceChange();
}

void MascotBuddyService::onGameStart(const QString&) { correctInARow_ = 0; }

void MascotBuddyService::onGameComplete(int, bool) { correctInARow_ = 0; }

}  // namespace quillon
