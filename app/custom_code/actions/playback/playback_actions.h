#pragma once
// The playback operations as the screens call them, each on the playback
// service it is given; none reports a failure (see playback_service.h).
//
// The forms without a service play on the program's service; they stay for
// the screens not yet given one.

#include "app/backend/schema/structs/zi_data_struct.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

namespace quillon {

class PlaybackService;

QCoro::Task<> playPinyinAudio(PlaybackService& playback, QString pinyin);
QCoro::Task<> playPinyinAudioAndWait(PlaybackService& playback, QString pinyin);
// The character's pinyin; nothing when it has none.
QCoro::Task<> playPinyinAudioAction(PlaybackService& playback, ZiDataStruct zi);
QCoro::Task<> playPinyinSequenceWithOverlap(PlaybackService& playback, QStringList pinyins);
QCoro::Task<> playSingle(PlaybackService& playback, QString key);
QCoro::Task<> playSequence(PlaybackService& playback, QStringList keys);
QCoro::Task<> playEffect(PlaybackService& playback, QString key, double volume = 1.0);
QCoro::Task<> speakChineseText(PlaybackService& playback, QString text);
QCoro::Task<> speakEnglishText(PlaybackService& playback, QString text);

}  // namespace quillon
