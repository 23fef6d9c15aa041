#pragma once
// Where stroke judging and stroke naming write their diagnostic lines. A
// trace made without a sink is off: callers test enabled() before they
// format a line, so judging with the trace off costs no text at all.

#include <QString>

#include <functional>
#include <utility>

namespace quillon {

class StrokeTrace {
public:
    using Sink = std::function<void(const QString&)>;

    StrokeTrace() = default;
    explicit StrokeTrace(Sink sink) : sink_(std::move(sink)) {}

    // A trace that writes each line to the debug log.
    static StrokeTrace toDebugLog();

    bool enabled() const { return static_cast<bool>(sink_); }
    void line(const QString& text) const {
        if (sink_) sink_(text);
    }

private:
    Sink sink_;
};

}  // namespace quillon
