#include "app/custom_code/actions/playback/playback_actions.h"

#include "app/custom_code/actions/playback/playback_service.h"

namespace quillon {

QCoro::Task<> playPinyinAudio(QString pinyin) {
    co_await PlaybackService::instance().playPinyinAudio(std::move(pinyin));
}

QCoro::Task<> playPinyinAudioAndWait(QString pinyin) {
    co_await PlaybackService::instance().playPinyinAudioAndWait(std::move(pinyin));
}

QCoro::Task<> playPinyinAudioAction(ZiDataStruct zi) {
    const QString pinyin = zi.pinyin();
    if (pinyin.isEmpty()) co_return;
    co_await PlaybackService::instance().playPinyinAudio(pinyin);
}

QCoro::Task<> playPinyinSequenceWithOverlap(QStringList pinyins) {
    co_await PlaybackService::instance().playPinyinSequenceWithOverlap(std::move(pinyins));
}

QCoro::Task<> playSingle(QString key) { co_await PlaybackService::instance().playSingle(std::move(key)); }

QCoro::Task<> playSequence(QStringList keys) { co_await PlaybackService::instance().playSequence(std::move(keys)); }

QCoro::Task<> playEffect(QString key, double volume) {
    co_await PlaybackService::instance().playEffect(std::move(key), volume);
}

QCoro::Task<> speakChineseText(QString text) { co_await PlaybackService::instance().speakChineseText(std::move(text)); }

QCoro::Task<> speakEnglishText(QString text) { co_await PlaybackService::instance().speakEnglishText(std::move(text)); }

}  // namespace quillon
