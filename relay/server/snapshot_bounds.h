#pragma once
// What a stored room or quiz is checked against when the relay reads it
// back, and how its times travel: as ages, since the relay's clock starts
// again with each process.

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace quillon::relay {

inline constexpr std::int64_t kMaxStoredScore = 9007199254740991;  // exact in every JSON reader
inline constexpr std::size_t kMaxStoredCodeBytes = 32;
inline constexpr std::size_t kMaxStoredSecretBytes = 256;
inline constexpr int kMaxStoredMembers = 10'000;
inline constexpr std::int64_t kMaxStoredAgeMs = std::int64_t(366) * 24 * 3600'000;

// How long ago SINCE was, as the store keeps it.
inline std::int64_t storedAge(std::int64_t sinceMs, std::int64_t nowMs) {
    return std::clamp<std::int64_t>(nowMs - sinceMs, 0, kMaxStoredAgeMs);
}
// The time, on this process's clock, that a stored age points back to.
inline std::int64_t restoredSince(std::int64_t ageMs, std::int64_t nowMs) {
    return nowMs - std::clamp<std::int64_t>(ageMs, 0, kMaxStoredAgeMs);
}

}  // namespace quillon::relay
