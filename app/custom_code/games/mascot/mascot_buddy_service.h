#pragma once
// The mascot's state as screens see it: the line it is speaking, its mood,
// whether it is excited, and the page it stands on. Screens report what
// happened (a right answer, a finished game, a tap) and may give it a line of
// their own to speak. One instance for the process; listeners are told
// whenever a line starts or ends, the mood changes or the page changes.
//
// The mascot's own pools of lines come with the mascot itself; until then the
// event hooks count what they must count and speak nothing, so they change
// nothing on screen. Lines given through triggerSpeaking are kept and shown.

#include "app/loomwork/notify/watchable.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace quillon {

enum class MascotMood { idle, encouragement, celebration, consolation, thinking };

enum class PandaPageContext { home, flashcards, writing, reading, gameHub, game };

enum class PandaPose { idle, waving, reading, writing, thinking, cheering, excited };

struct MascotDialogue {
    QString english;
    QString chinese;
    MascotMood mood = MascotMood::idle;
};

class MascotBuddyService : public Watchable {
public:
    static MascotBuddyService& instance();

    MascotBuddyService() = default;

    bool isSpeaking() const { return speaking_; }
    bool isExcited() const { return excited_; }
    MascotMood mood() const { return mood_; }
    PandaPageContext pageContext() const { return pageContext_; }
    const std::optional<MascotDialogue>& currentDialogue() const { return dialogue_; }
    QDateTime lastSpokenAt() const { return lastSpokenAt_; }
    PandaPose currentPose() const;

    // A screen's own line, the same text in both languages, in the encouragement mood.
    void triggerSpeaking(const QString& text);
    void stopSpeaking();
    void dismissSpeech();
    void setPageContext(PandaPageContext context);

    // Events screens report.
    void onAppOpen() {}
    void onTap() {}
    void onGameStart(const QString& pageName);
    void onCorrectAnswer() { ++correctInARow_; }
    void onWrongAnswer() { correctInARow_ = 0; }
    void onCorrectStroke() { ++correctStrokes_; }
    void onWrongStroke() { correctStrokes_ = 0; }
    void onGameComplete(int stars, bool isPerfect = false);
    void onLevelUp() {}

    int correctAnswersInARow() const { return correctInARow_; }
    int correctStrokesInARow() const { return correctStrokes_; }

private:
    void speak(MascotDialogue line, bool excited);

    bool speaking_ = false;
    bool excited_ = false;
    MascotMood mood_ = MascotMood::idle;
    PandaPageContext pageContext_ = PandaPageContext::home;
    std::optional<MascotDialogue> dialogue_;
    QDateTime lastSpokenAt_;
    int correctInARow_ = 0;
    int correctStrokes_ = 0;
};

}  // namespace quillon
