#pragma once
// SpeechEngine over QtTextToSpeech. On Debian the engine is speech-dispatcher
// with its espeak-ng module; that pairing lists espeak-ng's Mandarin voice
// under no Chinese locale, so a language the engine has no locale for is
// looked up by voice name as well ("Mandarin" for zh-CN, "Cantonese" for
// zh-HK, found under the Cantonese locale or the engine's unnamed locale).

#include "app/custom_code/actions/playback/speech_engine.h"

#include <QObject>

class QTextToSpeech;

namespace quillon {

class QtSpeechEngine : public QObject, public SpeechEngine {
    Q_OBJECT
public:
    // Raises PlaybackError when no text-to-speech engine is installed or the
    // engine reports an error at start.
    QtSpeechEngine();
    ~QtSpeechEngine() override;

    void setLanguage(const QString& languageTag) override;
    void setSpeechRate(double rate) override;
    void setVolume(double volume) override;
    void speak(const QString& text, std::function<void()> onFinished) override;

    // An utterance that has not started after this long, or has not ended
    // after kLongestUtteranceMs, counts as finished.
    static constexpr int kStartLimitMs = 10000;
    static constexpr int kLongestUtteranceMs = 10 * 60 * 1000;

private:
    bool selectVoiceByName(const QString& languageTag);
    void finish();

    QTextToSpeech* tts_ = nullptr;
    std::function<void()> onFinished_;
    bool started_ = false;
    bool finished_ = false;
};

class QtSpeechEngineFactory : public SpeechEngineFactory {
public:
    std::unique_ptr<SpeechEngine> createEngine() override;
};

}  // namespace quillon
