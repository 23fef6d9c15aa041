#include "app/custom_code/actions/handwriting/stroke_name_audio.h"

#include "app/custom_code/actions/handwriting/stroke_names.h"

#include <exception>

namespace quillon {

QCoro::Task<> _playStrokeNameAudio(const ZiDataStruct* currentZi, int strokeIndex, PinyinSequencePlayer player,
                                   StrokeTrace trace) {
    // The record is read before the first suspension: the caller may move to
    // another character while the syllables play.
    const QStringList syllables = _getStrokeNamePinyinList(currentZi, strokeIndex, trace);
    trace.line(QStringLiteral("Playing stroke sounds: [%1] for stroke %2")
                   .arg(syllables.join(QStringLiteral(", ")))
                   .arg(strokeIndex));
    if (!player) co_return;
    try {
        co_await player(syllables);
    } catch (const std::exception& e) {
        trace.line(QStringLiteral("Stroke sound failed: ") + QString::fromUtf8(e.what()));
    }
}

}  // namespace quillon
