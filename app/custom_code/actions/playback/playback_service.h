#pragma once
// Every sound of the learning screens: recorded syllables, runs of syllables,
// sound effects and game music, and text to speech in Chinese and English.
//
// Sounds are asset files named by keys such as "assets/audios/flip.mp3",
// played from the engine's asset folder (the assets root start-up sets, or
// data/app_assets beside the program, unless set with setAssetsFolder). A
// key that would lead outside that folder is refused. No operation reports a
// failure to its caller: a missing or unplayable file, a player error, no
// audio device or no voice is logged and the operation completes as if the
// sound had played.
//
// Syllables and sequences use players of their own, released when done, so a
// syllable can sound together with an effect. Effects keep one player per
// key in _effectCache for the life of the service: asking for an effect
// again rewinds and restarts its player. Text to speech makes a client for
// each utterance (espeak-ng in the app) and keeps it until the utterance
// ends. UI thread only.

#include "app/custom_code/actions/playback/audio_player.h"
#include "app/custom_code/actions/playback/playback_timer.h"
#include "app/custom_code/actions/playback/speech_engine.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillon {

class PlaybackService {
public:
    // Reads the Chinese reading voice, the preference "tts_chinese_voice"
    // ("zh-CN", "zh-HK" or "device"); none when unset.
    using VoicePreferenceReader = std::function<std::optional<QString>()>;

    static PlaybackService& instance();

    PlaybackService(std::shared_ptr<AudioPlayerFactory> players, std::shared_ptr<SpeechEngineFactory> speech,
                    std::shared_ptr<PlaybackTimer> timer, VoicePreferenceReader chineseVoice);
    ~PlaybackService();
    PlaybackService(const PlaybackService&) = delete;
    PlaybackService& operator=(const PlaybackService&) = delete;

    // The folder asset keys are read from (the engine's assets path).
    void setAssetsFolder(const QString& folder);
    QString assetsFolder() const;
    // The file of a key inside the asset folder; raises PlaybackError for a
    // key that is empty, absolute or leads outside the folder.
    QString resolveAssetFilePath(const QString& key) const;

    // One syllable by its tone-numbered pinyin; completes once it has been
    // heard. Nothing for an empty text.
    QCoro::Task<> playPinyinAudio(QString pinyin);
    // The same, for callers that wait on the syllable before going on.
    QCoro::Task<> playPinyinAudioAndWait(QString pinyin);
    // A run of syllables, each in a 700 ms slot and the last to its end;
    // empty entries are skipped.
    QCoro::Task<> playPinyinSequenceWithOverlap(QStringList pinyins);

    // One asset to its end on a player of its own.
    QCoro::Task<> playSingle(QString key);
    // Assets one after another: each but the last gets kSequenceSlot (cut off
    // if longer), the last plays to its end. A key that fails is skipped.
    QCoro::Task<> playSequence(QStringList keys);
    // Starts an effect (or background music) at the volume and returns
    // without waiting for it to sound or end.
    QCoro::Task<> playEffect(QString key, double volume = 1.0);
    // A player of the caller's own, outside the effect cache, for sounds the
    // caller stops or loops itself (the games' music); it is the caller's to release.
    std::shared_ptr<AudioPlayer> createPlayer() { return players_->createPlayer(); }

    QCoro::Task<> speakChineseText(QString text);
    QCoro::Task<> speakEnglishText(QString text);

    static constexpr std::chrono::milliseconds kSequenceSlot{700};

private:
    struct EffectEntry {
        std::shared_ptr<AudioPlayer> player;
        bool loaded = false;
        // Volume asked for while the player was still loading.
        double volume = 1.0;
    };

    QCoro::Task<std::optional<QString>> playToEnd(QString key);
    // One syllable to its end; a text that is no syllable is refused and logged, a failure logged after the prefix.
    QCoro::Task<> playSyllable(QString pinyin, QString errorPrefix);
    QCoro::Task<> startEffect(QString key, std::shared_ptr<EffectEntry> entry);
    void dropEffect(const QString& key, const std::shared_ptr<EffectEntry>& entry);
    QString chineseLanguageTag() const;
    void speak(std::unique_ptr<SpeechEngine> engine, const QString& text, const QString& errorPrefix);

    std::shared_ptr<AudioPlayerFactory> players_;
    std::shared_ptr<SpeechEngineFactory> speech_;
    std::shared_ptr<PlaybackTimer> timer_;
    VoicePreferenceReader chineseVoice_;
    QString assetsFolder_;
    QHash<QString, std::shared_ptr<EffectEntry>> _effectCache;
    // Speech clients whose utterance has not ended yet.
    std::vector<std::unique_ptr<SpeechEngine>> speaking_;
    // Lets effect starts that outlive the service notice it is gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace quillon
