#pragma once
// Speaking a stroke's name: its syllables (stroke_names.h) played one after
// another by the pinyin sequence player of the playback layer
// (playPinyinSequenceWithOverlap), which spaces them itself.

#include "app/backend/schema/structs/zi_data_struct.h"
#include "app/custom_code/actions/handwriting/stroke_trace.h"

#include <QCoro/QCoroTask>
#include <QStringList>

#include <functional>

namespace quillon {

// Plays a list of tone-numbered syllables and completes when they have been
// heard; the app passes playPinyinSequenceWithOverlap.
using PinyinSequencePlayer = std::function<QCoro::Task<>(QStringList)>;

// Completes when the syllables of stroke k have been played. Never fails: a
// player error is traced and swallowed.
QCoro::Task<> _playStrokeNameAudio(const ZiDataStruct* currentZi, int strokeIndex, PinyinSequencePlayer player,
                                   StrokeTrace trace = {});

}  // namespace quillon
