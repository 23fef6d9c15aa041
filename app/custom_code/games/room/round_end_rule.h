#pragma once
// When the lead ends a room game's round. Each game picks its rule; the
// default is the first report.
//
//   firstReport   the first completion report ends the round for everyone
//                 ("cleared" is not read): games whose players finish together
//   allReported   the round ends once every player of the room game has
//                 reported (a player who left counts as done); a report that
//                 does not end it only marks that player done. With
//                 `endOnCleared` the first report with "cleared" set ends it.
//
// `timeLimit` (either rule): the lead ends the round when this long has
// passed since the round started on its device.

#include <chrono>
#include <optional>

namespace quillon {

struct RoundEndRule {
    enum class Kind { firstReport, allReported };
    Kind kind = Kind::firstReport;
    bool endOnCleared = false;
    std::optional<std::chrono::milliseconds> timeLimit;

    static RoundEndRule firstReport() { return {}; }
    static RoundEndRule allReported(bool endOnCleared = false,
                                    std::optional<std::chrono::milliseconds> timeLimit = std::nullopt) {
        RoundEndRule rule;
        rule.kind = Kind::allReported;
        rule.endOnCleared = endOnCleared;
        rule.timeLimit = timeLimit;
        return rule;
    }
    bool operator==(const RoundEndRule&) const = default;
};

}  // namespace quillon
