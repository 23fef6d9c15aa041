#pragma once
// The playback operations as the screens call them: each goes to
// PlaybackService::instance(), and none reports a failure (see
// playback_service.h).

#include "app/backend/schema/structs/zi_data_struct.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

namespace quillon {

QCoro::Task<> playPinyinAudio(QString pinyin);
QCoro::Task<> playPinyinAudioAndWait(QString pinyin);
// The character's pinyin; nothing when it has none.
QCoro::Task<> playPinyinAudioAction(ZiDataStruct zi);
QCoro::Task<> playPinyinSequenceWithOverlap(QStringList pinyins);
QCoro::Task<> playSingle(QString key);
QCoro::Task<> playSequence(QStringList keys);
QCoro::Task<> playEffect(QString key, double volume = 1.0);
QCoro::Task<> speakChineseText(QString text);
QCoro::Task<> speakEnglishText(QString text);

}  // namespace quillon
