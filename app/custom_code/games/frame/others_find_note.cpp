/*
 * Asks foundWordOf() whether a progress event is a find by the given action; only then does the
 * note change, and the caller gets the same answer back, empty when there was no word.
 */
#include "app/custom_code/games/frame/others_find_note.h"

#include "app/custom_code/games/data/word_game_words.h"
#include "app/custom_code/games/frame/game_painting.h"
#include "app/custom_code/games/frame/timed_text.h"
#include "app/custom_code/games/room/round_events.h"

namespace quillon {

std::optional<QString> showOthersFind(TimedText& note, const ProgressEvent& event, const char* findAction, int noteMs) {
    std::optional<QString> word = foundWordOf(event.action, event.payload, findAction);
    if (word) note.show(roomFindText(event.from, *word), noteMs);
    return word;
}

}  // namespace quillon
