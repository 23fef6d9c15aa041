#pragma once
// The stable codes of what the relay tells a room's members about the room
// itself, beside an English text: the program shows its own words for each
// code, in the pupil's language, and the English text where a code is new
// to it.

#include <string_view>

namespace quillon::classroom {

// "reason_code" of a "classroom_closed" ("reason" holds the English text).
inline constexpr std::string_view kClosedByTeacher = "closed_by_teacher";      // the lead closed it
inline constexpr std::string_view kClosedIdle = "idle";                        // no request for the idle time
inline constexpr std::string_view kClosedLeadGone = "lead_gone";               // the lead stayed away past the hold
inline constexpr std::string_view kClosedRelayStopped = "relay_stopped";       // the relay that held it is gone
inline constexpr std::string_view kClosedRegistryLost = "registry_lost";       // this relay lost its link to it
inline constexpr std::string_view kClosedCodeTaken = "code_taken";             // another relay holds its code now
inline constexpr std::string_view kClosedControllerReplaced = "controller_replaced";  // a new controller code

// "code" of a "classroom_notice" ("message" holds the English text).
inline constexpr std::string_view kNoticeLeadLeft = "lead_left";  // the room has no lead's socket now
inline constexpr std::string_view kNoticeLeadBack = "lead_back";  // a lead's socket is back

}  // namespace quillon::classroom
