#pragma once
// Small word databases made in the tests, and a capture of the debug log.

#include "tests/support/log_capture.h"

#include <QEventLoop>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>
#include <type_traits>
#include <vector>

namespace quillon::test {

struct StrokeFixtureRow {
    QString id;
    std::optional<QString> strokes, radical, medians, strokeNames, radStrokes;
};

struct WordFixtureRow {
    QString id;
    std::optional<QString> pinyin, translation;
};

// Writes a database file with the two tables, the rows and the user version;
// `marker` is stored in a table of its own so a test can tell copies apart.
void makeWordDatabase(const QString& path, int userVersion, const std::vector<StrokeFixtureRow>& strokes = {},
                      const std::vector<WordFixtureRow>& words = {}, const QString& marker = {});

// The marker of a database made by makeWordDatabase, or empty.
QString databaseMarker(const QString& path);

// Runs a task to its end in a nested event loop and gives its result, or
// rethrows its exception (QCoro::waitFor would wait for ever on one).
template <typename T>
T run(QCoro::Task<T> task) {
    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
    auto body = [&]() -> QCoro::Task<void> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await task;
                result = true;
            } else {
                result = co_await task;
            }
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    auto runner = body();
    if (!done) loop.exec();
    if (error) std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>) return std::move(*result);
}

}  // namespace quillon::test
