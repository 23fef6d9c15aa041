#pragma once
// Runs a player's task to its end: the PlaybackError it ends with, if any.
// (QCoro::waitFor itself does not come back from a task that raises after it
// has suspended.)

#include "app/custom_code/actions/playback/playback_error.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace quillon::test {

inline std::optional<QString> playbackErrorOf(QCoro::Task<> task) {
    auto run = [](QCoro::Task<> inner) -> QCoro::Task<std::optional<QString>> {
        try {
            co_await std::move(inner);
        } catch (const PlaybackError& error) {
            co_return error.message();
        }
        co_return std::nullopt;
    };
    return QCoro::waitFor(run(std::move(task)));
}

}  // namespace quillon::test
