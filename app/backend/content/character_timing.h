#pragma once
// A lesson recording's timing file ("<code>_timing.json" of a content pack):
// a JSON object whose "timings" array holds one object per spoken character
// with its "character", "start_ms", "end_ms" and "index" (its position in
// the text). Absent members read as no entries, an empty character and 0 ms;
// fractional times go to the nearest millisecond, halves away from zero.

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>

namespace quillon {

struct CharacterTiming {
    QString character;
    std::chrono::milliseconds start{0};
    std::chrono::milliseconds end{0};

    bool operator==(const CharacterTiming&) const = default;
};

// Throws std::runtime_error, naming the entry, for a file that is not a JSON
// object, a member of the wrong kind, a time that is not a number or out of
// range, or an "index" that is not an integer (3.0 and "3" included).
QList<CharacterTiming> parseCharacterTimings(const QByteArray& json);

}  // namespace quillon
