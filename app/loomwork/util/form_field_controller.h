#pragma once
// The value holder of a drop-down field: its current selection (or none),
// notifying its listeners when the selection changes.

#include "app/loomwork/notify/watchable.h"

#include <optional>

namespace quillon {

template <class T>
class FormFieldController : public WatchedValue<std::optional<T>> {
public:
    explicit FormFieldController(std::optional<T> initial = std::nullopt)
        : WatchedValue<std::optional<T>>(std::move(initial)), initial_(this->value()) {}
    void reset() { this->setValue(initial_); }

private:
    std::optional<T> initial_;
};

}  // namespace quillon
