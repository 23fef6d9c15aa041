/*
 * Passes each request on to the PlaybackService it is given and completes when the service's task
 * does; only the character form adds a check of its own. The service is held by reference across
 * the await, so it must outlive the returned task, while texts and lists are taken by value and
 * live in the coroutine.
 */
#include "app/custom_code/actions/playback/playback_actions.h"

#include "app/custom_code/actions/playback/playback_service.h"

namespace quillon {

QCoro::Task<> playPinyinAudio(PlaybackService& playback, QString pinyin) {
    co_await playback.playPinyinAudio(std::move(pinyin));
}

QCoro::Task<> playPinyinAudioAndWait(PlaybackService& playback, QString pinyin) {
    co_await playback.playPinyinAudioAndWait(std::move(pinyin));
}

QCoro::Task<> playPinyinAudioAction(PlaybackService& playback, ZiDataStruct zi) {
    const QString pinyin = zi.pinyin();
    // A character without pinyin ends here, before the service is called.
    if (pinyin.isEmpty()) co_return;
    co_await playback.playPinyinAudio(pinyin);
}

QCoro::Task<> playPinyinSequenceWithOverlap(PlaybackService& playback, QStringList pinyins) {
    co_await playback.playPinyinSequenceWithOverlap(std::move(pinyins));
}

QCoro::Task<> playSingle(PlaybackService& playback, QString key) { co_await playback.playSingle(std::move(key)); }

QCoro::Task<> playSequence(PlaybackService& playback, QStringList keys) {
    co_await playback.playSequence(std::move(keys));
}

QCoro::Task<> playEffect(PlaybackService& playback, QString key, double volume) {
    co_await playback.playEffect(std::move(key), volume);
}

QCoro::Task<> speakChineseText(PlaybackService& playback, QString text) {
    co_await playback.speakChineseText(std::move(text));
}

QCoro::Task<> speakEnglishText(PlaybackService& playback, QString text) {
    co_await playback.speakEnglishText(std::move(text));
}

}  // namespace quillon
