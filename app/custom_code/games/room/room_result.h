#pragma once
// The outcome of a room request that waits for the relay: the value, or the
// error text to show (plain text: it may come from the relay).

#include <QString>

#include <optional>

namespace quillon {

template <class T>
struct RoomResult {
    std::optional<T> value;
    QString error;

    bool ok() const { return value.has_value(); }
    static RoomResult success(T v) { return RoomResult{std::move(v), {}}; }
    static RoomResult failure(QString e) { return RoomResult{std::nullopt, std::move(e)}; }
};

}  // namespace quillon
