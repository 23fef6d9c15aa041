#pragma once
// The note a word game shows when another player of the room found a word
// ("<nickname> found <word>"), for the game's toast time. A progress note that
// is no find of the game's (another action, no readable word) shows nothing.

#include <QString>

#include <optional>

namespace quillon {

struct ProgressEvent;
class TimedText;

// The word found, shown on note; none when the event is no find of findAction.
std::optional<QString> showOthersFind(TimedText& note, const ProgressEvent& event, const char* findAction, int noteMs);

}  // namespace quillon
