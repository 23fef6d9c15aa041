#pragma once
// Waits for a task in a test and hands back its value or rethrows its
// failure (QCoro::waitFor alone never returns from a task that throws).

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>
#include <type_traits>

namespace quillon::test {

namespace detail {

template <class T>
struct Outcome {
    std::optional<T> value;
    std::exception_ptr error;
};

template <class T>
QCoro::Task<Outcome<T>> capture(QCoro::Task<T> task) {
    Outcome<T> outcome;
    try {
        outcome.value.emplace(co_await std::move(task));
    } catch (...) {
        outcome.error = std::current_exception();
    }
    co_return outcome;
}

// A task's failure, wrapped: a task cannot return an exception_ptr itself.
struct Failure {
    std::exception_ptr error;
};

inline QCoro::Task<Failure> captureVoid(QCoro::Task<void> task) {
    Failure failure;
    try {
        co_await std::move(task);
    } catch (...) {
        failure.error = std::current_exception();
    }
    co_return failure;
}

}  // namespace detail

template <class T>
T awaitResult(QCoro::Task<T>&& task) {
    if constexpr (std::is_void_v<T>) {
        if (auto failure = QCoro::waitFor(detail::captureVoid(std::move(task))); failure.error)
            std::rethrow_exception(failure.error);
    } else {
        auto outcome = QCoro::waitFor(detail::capture<T>(std::move(task)));
        if (outcome.error) std::rethrow_exception(outcome.error);
        return std::move(*outcome.value);
    }
}

}  // namespace quillon::test
