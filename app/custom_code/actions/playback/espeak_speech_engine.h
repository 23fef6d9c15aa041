#pragma once
// SpeechEngine with espeak-ng: the text is handed to an espeak-ng process on
// its standard input (never on its command line), spoken into a WAV file in
// a temporary folder, and the file is played through an AudioPlayer (Qt
// Multimedia in the app). Nothing waits on the UI thread: the process and the
// player report back through the event loop, and a process that does not
// finish within kSynthesisLimitMs is stopped.
//
// Languages map to espeak-ng voices: Mandarin ("zh-CN", "zh-TW", "zh") to
// its Mandarin voice in the form that reads Chinese characters
// (cmn-latn-pinyin), Cantonese ("zh-HK") to "yue", any other tag to the
// espeak-ng language of that name ("en-US" to "en-us").

#include "app/custom_code/actions/playback/audio_player.h"
#include "app/custom_code/actions/playback/speech_engine.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

class QProcess;

namespace quillon {

class EspeakSpeechEngine : public QObject, public SpeechEngine {
    Q_OBJECT
public:
    EspeakSpeechEngine(std::shared_ptr<AudioPlayerFactory> players, QString program = QStringLiteral("espeak-ng"));
    ~EspeakSpeechEngine() override;

    void setLanguage(const QString& languageTag) override;
    void setSpeechRate(double rate) override;
    void setVolume(double volume) override;
    void speak(const QString& text, Finished onFinished) override;

    // The espeak-ng voice of a language tag; raises PlaybackError for a tag
    // that is not a language tag.
    static QString voiceFor(const QString& languageTag);
    // What espeak-ng is run with (after setLanguage, setSpeechRate, setVolume).
    QStringList arguments(const QString& wavFile) const;

    static constexpr int kSynthesisLimitMs = 60000;

private:
    QCoro::Task<> playSpoken();
    void finish(std::optional<QString> error);

    std::shared_ptr<AudioPlayerFactory> players_;
    QString program_;
    QString voice_ = QStringLiteral("cmn-latn-pinyin");
    int wordsPerMinute_ = 175;
    int amplitude_ = 100;
    QTemporaryDir folder_;
    QProcess* process_ = nullptr;
    Finished onFinished_;
    bool finished_ = false;
};

class EspeakSpeechEngineFactory : public SpeechEngineFactory {
public:
    explicit EspeakSpeechEngineFactory(std::shared_ptr<AudioPlayerFactory> players) : players_(std::move(players)) {}
    std::unique_ptr<SpeechEngine> createEngine() override;

private:
    std::shared_ptr<AudioPlayerFactory> players_;
};

}  // namespace quillon
