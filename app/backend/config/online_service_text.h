#pragma once
// What a screen says when an online service it needs is not set up on this
// computer (its address or key is missing from the deployment settings or
// the remote configuration): once, in the user's language, with what to do,
// instead of inviting a retry that cannot succeed.

#include <QString>

namespace quillon::config {

enum class OnlineService {
    SpeechRecognition,  // the real-time recognisers and their signing callables
    AiScoring,          // the chat model that corrects and scores answers
    TextReading,        // reading text from photos and PDF pages
    Transcription,      // turning recorded or uploaded audio into text
    VideoSearch,        // searching YouTube and loading its videos
    QuestionWriting,    // the AI that writes questions about a video
};

struct BilingualText {
    QString english;
    QString chinese;
    QString pick(bool isChinese) const { return isChinese ? chinese : english; }
};

// `typingOffered`: the screen has a field the answer can be typed into, so
// the text may suggest typing; a screen without one never suggests it.
BilingualText notSetUpText(OnlineService service, bool typingOffered = true);

}  // namespace quillon::config
