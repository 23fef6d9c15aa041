#pragma once
// Stroke names and the syllables they are heard as. A stroke's Chinese name
// (the record's stroke names, as the word database stores them: 横折钩)
// becomes its full name in stroke-name words ("heng zhe gou") through the
// write pad's 36-row table, or by decomposing it into the ten one-character
// names; a name that neither gives is replaced by the shape analysis of the
// stroke's median. Each word is heard as one recorded syllable (heng2,
// zhe2, gou1). The flash cards convert a given Chinese name with their own,
// smaller table (_getStrokeNamePinyin).

#include "app/backend/schema/structs/zi_data_struct.h"
#include "app/custom_code/actions/handwriting/stroke_trace.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quillon {

// The syllable of a stroke-name word (lower case), or none.
std::optional<QString> strokeWordSyllable(const QString& word);

// Drops each zhe that is followed by two more: a run of three or more keeps
// its last two.
QStringList _filterStrokeNameForAudio(const QStringList& words);

// The full name of stroke k from the record's stroke names (k-th of the
// names separated by spaces, empty parts dropped), or none when the record
// has no name for it or the name is not recognised (traced).
std::optional<QString> _getStrokeNameFromDb(const ZiDataStruct* currentZi, int strokeIndex,
                                            const StrokeTrace& trace = {});

// The stored name when recognised, otherwise the shape analysis's.
QString _getFullStrokeName(const ZiDataStruct* currentZi, int strokeIndex, const StrokeTrace& trace = {});

// The syllables of stroke k, never empty (heng2 when nothing is recognised).
QStringList _getStrokeNamePinyinList(const ZiDataStruct* currentZi, int strokeIndex, const StrokeTrace& trace = {});

// The flash cards' syllables of one Chinese stroke name: their compound
// table, else the one-character names it holds; heng2 when none.
QStringList _getStrokeNamePinyin(const QString& chineseName);

}  // namespace quillon
