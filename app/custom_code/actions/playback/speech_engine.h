#pragma once
// A text-to-speech client as the playback service uses it: configured, then
// asked to speak one text. The real one speaks with espeak-ng
// (EspeakSpeechEngine); tests use a fake that records the calls.
//
// Configuration calls may raise PlaybackError (no engine, no voice for the
// language). A client is made for each utterance and kept alive by the
// service until it reports that it has finished.

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quillon {

class SpeechEngine {
public:
    virtual ~SpeechEngine() = default;

    // A BCP 47 language tag such as "zh-CN", "zh-HK" or "en-US".
    virtual void setLanguage(const QString& languageTag) = 0;
    // Speaking rate from 0 (slowest) to 1 (fastest); 0.5 is the engine's
    // normal pace.
    virtual void setSpeechRate(double rate) = 0;
    // Linear volume, 0 to 1.
    virtual void setVolume(double volume) = 0;
    // Starts speaking without waiting for the end of the utterance.
    // onFinished is called exactly once, later, when the utterance has ended
    // (no error) or failed (the error); it is not called when speak itself
    // raises.
    using Finished = std::function<void(std::optional<QString> error)>;
    virtual void speak(const QString& text, Finished onFinished) = 0;
};

class SpeechEngineFactory {
public:
    virtual ~SpeechEngineFactory() = default;
    virtual std::unique_ptr<SpeechEngine> createEngine() = 0;
};

}  // namespace quillon
