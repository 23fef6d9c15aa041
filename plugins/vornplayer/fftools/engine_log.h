#pragma once
// The engine's log path during a run: every library and engine message is
// formatted once, has URL credentials redacted, and goes to standard error
// (level-filtered), to the run's report file and to an observer the host may
// set. Outside runs the library's default callback is in place.

#include <cstdarg>
#include <functional>
#include <string>

namespace fftools {

struct Run;

using LogObserver = std::function<void(int level, const std::string& line)>;

// Sets (or, with an empty function, removes) the observer of every line
// logged during runs. Thread-safe.
void set_log_observer(LogObserver observer);

// Installs the engine's callback for the run (whose report file takes the
// lines from now on); saves the library's level and flags.
void begin_run_log(const Run& run);
// Restores the library's default callback, level and flags.
void end_run_log();

// While on, messages go to standard output without prefix or level
// filtering (the informational options' output).
void set_help_output(bool on);

// A line for standard error whatever the log level (the progress line with
// -stats given explicitly). Also reaches the observer and the report.
void print_stderr_line(const std::string& line);

// Writes the text to the run's report file (if open), under the log lock.
void write_report_text(const std::string& text);

}  // namespace fftools
