/*
 * Plays asset clips and speaks texts, logging failures instead of passing them to the screen. A
 * clip's key is resolved to a path inside the assets folder, then a player is created, loaded,
 * started and released; sequences repeat this key by key. Effects differ in that their loaded
 * players stay in _effectCache to be restarted. Speech engines are held in speaking_ until they
 * report. startEffect and the speech callback keep a weak pointer to alive_, which tells them
 * whether the service still exists.
 */
#include "app/custom_code/actions/playback/playback_service.h"

#include "app/custom_code/actions/playback/pinyin_audio_key.h"
#include "app/custom_code/actions/playback/playback_error.h"
#include "app/custom_code/actions/playback/media_clip_players.h"
#include "app/custom_code/actions/playback/espeak_speech_engine.h"
#include "app/custom_code/actions/playback/real_playback_timer.h"
#include "app/loomwork/prefs/preferences.h"
#include "app/loomwork/util/assets.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <exception>

namespace quillon {

namespace {

const QString kChineseVoiceKey = QStringLiteral("tts_chinese_voice");
const QString kDefaultChineseVoice = QStringLiteral("zh-CN");

// A pinyin that is no syllable, as a log line shows it (quoted, cut short).
QString refusedPinyin(const QString& pinyin) {
    constexpr qsizetype kShown = 24;
    return u'"' + pinyin.left(kShown) + (pinyin.size() > kShown ? QStringLiteral("…") : QString()) + u'"';
}

void logRefused(const QString& pinyin) {
    qWarning().noquote() << QStringLiteral("Pinyin audio refused, not a tone-numbered syllable: ") +
                                refusedPinyin(pinyin);
}

QString errorText(const std::exception& error) {
    const QString text = QString::fromStdString(error.what());
    return text.isEmpty() ? QStringLiteral("unknown error") : text;
}

void releaseQuietly(const std::shared_ptr<AudioPlayer>& player) {
    if (!player) return;
    try {
        player->release();
    } catch (...) {
        // Releasing is best effort: the player is dropped either way.
    }
}

// A failed read gives none, which chineseLanguageTag turns into zh-CN, so an error in the
// preferences does not stop speech.
std::optional<QString> readChineseVoicePreference() {
    try {
        return Preferences::openDefault()->getString(kChineseVoiceKey);
    } catch (const std::exception& error) {
        qWarning().noquote()
            << QStringLiteral("[Playback] Reading %1 failed: %2").arg(kChineseVoiceKey, errorText(error));
        return std::nullopt;
    }
}

}  // namespace

// Made on the first call, with one clip player factory shared by clips, effects and speech. The
// preference is passed as a function, so it is read when Chinese is spoken rather than here.
PlaybackService& PlaybackService::instance() {
    static const auto players = std::make_shared<MediaClipPlayerFactory>();
    static PlaybackService service(players, std::make_shared<EspeakSpeechEngineFactory>(players),
                                   std::make_shared<RealPlaybackTimer>(), readChineseVoicePreference);
    return service;
}

PlaybackService::PlaybackService(std::shared_ptr<AudioPlayerFactory> players,
                                 std::shared_ptr<SpeechEngineFactory> speech, std::shared_ptr<PlaybackTimer> timer,
                                 VoicePreferenceReader chineseVoice)
    : players_(std::move(players)),
      speech_(std::move(speech)),
      timer_(std::move(timer)),
      chineseVoice_(std::move(chineseVoice)) {}

PlaybackService::~PlaybackService() {
    // An entry enters the cache only after its player exists, so this also releases effects that
    // are still loading.
    for (const auto& entry : std::as_const(_effectCache)) releaseQuietly(entry->player);
}

// An empty folder undoes an earlier setting: assetsFolder() then looks for the default again.
void PlaybackService::setAssetsFolder(const QString& folder) { assetsFolder_ = folder; }

QString PlaybackService::assetsFolder() const {
    if (!assetsFolder_.isEmpty()) return assetsFolder_;
    // The engine's assets folder as start-up set it, else the engine project
    // beside the program: <program folder>/data/app_assets.
    if (const QString root = assetsRoot(); !root.isEmpty()) return root;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/data/app_assets");
}

// Works on the text of the path alone; the callers check that the file exists. With the root
// "/data/assets", the key "a/../b.mp3" gives "/data/assets/b.mp3", while "../assets2/b.mp3" gives
// "/data/assets2/b.mp3" and is refused, because the root is compared with its closing slash.
QString PlaybackService::resolveAssetFilePath(const QString& key) const {
    if (key.isEmpty()) throw PlaybackError(QStringLiteral("empty asset key"));
    if (QDir::isAbsolutePath(key) || key.startsWith(QLatin1Char('/')))
        throw PlaybackError(QStringLiteral("asset key is not relative: ") + key);
    const QString root = QDir::cleanPath(QDir(assetsFolder()).absolutePath());
    const QString path = QDir::cleanPath(root + QLatin1Char('/') + key);
    if (!path.startsWith(root + QLatin1Char('/')))
        throw PlaybackError(QStringLiteral("asset key leads outside the asset folder: ") + key);
    return path;
}

// Returns the error text, or none on success, so that each caller can word its own log line. The
// player is released either way, also when loading failed.
QCoro::Task<std::optional<QString>> PlaybackService::playToEnd(QString key) {
    std::shared_ptr<AudioPlayer> player;
    std::optional<QString> error;
    try {
        const QString path = resolveAssetFilePath(key);
        if (!QFileInfo(path).isFile()) throw PlaybackError(QStringLiteral("asset file not found: ") + key);
        player = players_->createPlayer();
        co_await player->load(path);
        co_await player->play();
        co_await player->waitUntilCompleted();
    } catch (const std::exception& e) {
        error = errorText(e);
    }
    releaseQuietly(player);
    co_return error;
}

QCoro::Task<> PlaybackService::playSingle(QString key) {
    const std::optional<QString> error = co_await playToEnd(key);
    if (error) qWarning().noquote() << QStringLiteral("[Playback] Could not play %1: %2").arg(key, *error);
}

// Shared body of the two pinyin operations, which differ only in their log prefix: both complete
// once the clip has ended. An empty pinyin is skipped silently, a refused one is logged.
QCoro::Task<> PlaybackService::playSyllable(QString pinyin, QString errorPrefix) {
    if (pinyin.isEmpty()) co_return;
    const std::optional<QString> key = pinyinAudioKey(pinyin);
    if (!key) {
        logRefused(pinyin);
        co_return;
    }
    const QString file = *key;
    const std::optional<QString> error = co_await playToEnd(file);
    if (error)
        qWarning().noquote() << errorPrefix + pinyin + QStringLiteral(" -> ") + file + QStringLiteral(": ") + *error;
}

QCoro::Task<> PlaybackService::playPinyinAudio(QString pinyin) {
    QString prefix = QStringLiteral("Pinyin audio not found or error: ");
    co_await playSyllable(std::move(pinyin), std::move(prefix));
}

QCoro::Task<> PlaybackService::playPinyinAudioAndWait(QString pinyin) {
    QString prefix = QStringLiteral("Pinyin audio error: ");
    co_await playSyllable(std::move(pinyin), std::move(prefix));
}

// Refused pinyins are left out rather than ending the sequence: "ni3", "ma6", "hao3" plays ni3 for
// its slot and then hao3 to its end.
QCoro::Task<> PlaybackService::playPinyinSequenceWithOverlap(QStringList pinyins) {
    QStringList keys;
    for (const QString& pinyin : std::as_const(pinyins)) {
        if (pinyin.isEmpty()) continue;
        const std::optional<QString> key = pinyinAudioKey(pinyin);
        if (key)
            keys.append(*key);
        else
            logRefused(pinyin);
    }
    if (keys.isEmpty()) co_return;
    std::optional<QString> error;
    try {
        co_await playSequence(keys);
    } catch (const std::exception& e) {
        error = errorText(e);
    }
    if (error) qWarning().noquote() << QStringLiteral("Error playing pinyin sequence: ") + *error;
}

QCoro::Task<> PlaybackService::playSequence(QStringList keys) {
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QString key = keys.at(i);
        const bool last = i == keys.size() - 1;
        std::shared_ptr<AudioPlayer> player;
        std::optional<QString> error;
        try {
            const QString path = resolveAssetFilePath(key);
            if (!QFileInfo(path).isFile()) throw PlaybackError(QStringLiteral("asset file not found: ") + key);
            player = players_->createPlayer();
            co_await player->load(path);
            co_await player->play();
            // With three keys, the first two are given kSequenceSlot each and the third plays to
            // its end. The slot starts once play completes, so loading time comes on top. A clip
            // that fails to load takes no slot.
            if (last)
                co_await player->waitUntilCompleted();
            else
                co_await timer_->sleep(kSequenceSlot);
        } catch (const std::exception& e) {
            error = errorText(e);
        }
        // Releasing stops a clip that is still sounding at the end of its slot.
        releaseQuietly(player);
        if (error) qWarning().noquote() << QStringLiteral("[Playback] Sequence skipped %1: %2").arg(key, *error);
    }
}

// Starts an effect without waiting for its end. A loaded entry is rewound and restarted, so a
// repeated request cuts its own earlier sound short; otherwise a player is loaded and kept for the
// next time.
QCoro::Task<> PlaybackService::playEffect(QString key, double volume) {
    if (const auto cached = _effectCache.value(key)) {
        if (!cached->loaded) {
            // Still loading: the start that follows the load serves this request too.
            cached->volume = volume;
            co_return;
        }
        bool restarted = false;
        try {
            cached->player->setVolume(volume);
            cached->player->seekToStart();
            restarted = true;
        } catch (const std::exception&) {
            // A cached player that cannot be rewound is dropped, and the code below loads a new
            // one for the same request.
            dropEffect(key, cached);
        }
        if (restarted) {
            startEffect(key, cached);
            co_return;
        }
    }

    auto entry = std::make_shared<EffectEntry>();
    entry->volume = volume;
    std::optional<QString> error;
    try {
        const QString path = resolveAssetFilePath(key);
        if (!QFileInfo(path).isFile()) throw PlaybackError(QStringLiteral("asset file not found: ") + key);
        entry->player = players_->createPlayer();
        // Cached before the load is awaited, so a second request meanwhile finds this entry
        // instead of creating another player. A first request at volume 1.0 and a second at 0.3
        // give one start at 0.3.
        _effectCache.insert(key, entry);
        const std::weak_ptr<int> alive = alive_;
        co_await entry->player->load(path);
        if (alive.expired()) co_return;
        entry->player->setVolume(entry->volume);
        entry->loaded = true;
    } catch (const std::exception& e) {
        error = errorText(e);
    }
    if (error) {
        qWarning().noquote() << QStringLiteral("[Playback] Effect %1 failed: %2").arg(key, *error);
        dropEffect(key, entry);
        co_return;
    }
    startEffect(key, entry);
}

// playEffect does not await this task, so a failed start has to be logged and cleaned up here. The
// service may be gone after the await, and dropEffect uses its cache, hence the check of alive
// first.
QCoro::Task<> PlaybackService::startEffect(QString key, std::shared_ptr<EffectEntry> entry) {
    const std::weak_ptr<int> alive = alive_;
    std::optional<QString> error;
    try {
        co_await entry->player->play();
    } catch (const std::exception& e) {
        error = errorText(e);
    }
    if (!error || alive.expired()) co_return;
    qWarning().noquote() << QStringLiteral("[Playback] Effect %1 failed: %2").arg(key, *error);
    dropEffect(key, entry);
}

// Removes the cache entry only if it is still this one, as the key may by now belong to a newer
// player. An entry whose player was never created is fine too, since releaseQuietly skips null.
void PlaybackService::dropEffect(const QString& key, const std::shared_ptr<EffectEntry>& entry) {
    if (_effectCache.value(key) == entry) _effectCache.remove(key);
    releaseQuietly(entry->player);
}

QString PlaybackService::chineseLanguageTag() const {
    // A missing reader, no stored value, a blank one and "device" all give zh-CN, while " zh-HK "
    // gives "zh-HK".
    const std::optional<QString> stored = chineseVoice_ ? chineseVoice_() : std::nullopt;
    const QString voice = stored.value_or(QString()).trimmed();
    if (voice.isEmpty() || voice == QLatin1String("device")) return kDefaultChineseVoice;
    return voice;
}

// Completes once the text has been handed to the engine, not when it has been heard. The settings
// come before speak because the espeak engine reads them when it starts its process.
QCoro::Task<> PlaybackService::speakChineseText(QString text) {
    if (text.isEmpty()) co_return;
    try {
        const QString language = chineseLanguageTag();
        std::unique_ptr<SpeechEngine> engine = speech_->createEngine();
        engine->setSpeechRate(0.5);
        engine->setVolume(1.0);
        engine->setLanguage(language);
        speak(std::move(engine), text, QStringLiteral("TTS error: "));
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("TTS error: ") + errorText(e);
    }
}

QCoro::Task<> PlaybackService::speakEnglishText(QString text) {
    if (text.isEmpty()) co_return;
    try {
        std::unique_ptr<SpeechEngine> engine = speech_->createEngine();
        engine->setLanguage(QStringLiteral("en-US"));
        engine->setSpeechRate(0.5);
        engine->setVolume(1.0);
        speak(std::move(engine), text, QStringLiteral("TTS English error: "));
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("TTS English error: ") + errorText(e);
    }
}

void PlaybackService::speak(std::unique_ptr<SpeechEngine> engine, const QString& text, const QString& errorPrefix) {
    SpeechEngine* client = engine.get();
    // Held before speak is called, so that the engine outlives this function and forget can find
    // it by its address, however soon the report comes.
    speaking_.push_back(std::move(engine));
    const auto forget = [this, client] {
        std::erase_if(speaking_, [client](const auto& held) { return held.get() == client; });
    };
    const std::weak_ptr<int> alive = alive_;
    try {
        client->speak(text, [alive, forget, errorPrefix](std::optional<QString> error) {
            if (error) qWarning().noquote() << errorPrefix + *error;
            // Dropped once the client's own notification has returned.
            QTimer::singleShot(0, [alive, forget] {
                if (!alive.expired()) forget();
            });
        });
    } catch (...) {
        // The espeak engine throws before it stores the callback, so no report would follow to
        // drop it; the caller logs the rethrown error.
        forget();
        throw;
    }
}

}  // namespace quillon
