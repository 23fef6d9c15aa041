#include "plugins/vornplayer/fftools/engine_log.h"

#include "plugins/vornplayer/fftools/access_policy.h"
#include "plugins/vornplayer/fftools/engine_state.h"

extern "C" {
#include <libavutil/log.h>
}

#include <atomic>
#include <cstdio>
#include <mutex>

namespace fftools {

namespace {

std::mutex g_logMutex;
LogObserver g_observer;
bool g_helpOutput = false;
// Whether an observer or the help output takes every line: read without the
// lock, so that the many lines below the log level (the libraries' per-packet
// debug lines) are dropped without taking it.
std::atomic<bool> g_everyLine{false};
int g_printPrefix = 1;
int g_savedLevel = AV_LOG_INFO;
int g_savedFlags = 0;
// The run whose report file takes the lines: the library's log callback has
// no context of its own, and runs never overlap.
std::atomic<const Run*> g_run{nullptr};

// The report file and its level, or none outside a run or without -report.
FILE* report_file_for(int level) {
    const Run* run = g_run.load(std::memory_order_acquire);
    return run && run->report_file && level <= run->report_level ? run->report_file : nullptr;
}

void emit(int level, const std::string& line, bool to_stderr) {
    if (to_stderr) {
        fputs(line.c_str(), stderr);
        fflush(stderr);
    }
    if (FILE* report = report_file_for(level)) {
        fputs(line.c_str(), report);
        fflush(report);
    }
    if (g_observer) g_observer(level, line);
}

void engine_log_callback(void* avcl, int level, const char* fmt, va_list vl) {
    if (level > av_log_get_level() && !g_everyLine.load(std::memory_order_acquire) && !report_file_for(level)) return;
    std::lock_guard lock(g_logMutex);
    const bool wanted = level <= av_log_get_level();
    const bool reported = report_file_for(level) != nullptr;
    if (!wanted && !reported && !g_observer && !g_helpOutput) return;
    char line[16384];
    if (g_helpOutput) {
        vsnprintf(line, sizeof(line), fmt, vl);
        std::string text = redact_url_credentials(line);
        fputs(text.c_str(), stdout);
        fflush(stdout);
        if (g_observer) g_observer(level, text);
        return;
    }
    av_log_format_line2(avcl, level, fmt, vl, line, sizeof(line), &g_printPrefix);
    emit(level, redact_url_credentials(line), wanted);
}

}  // namespace

void set_log_observer(LogObserver observer) {
    std::lock_guard lock(g_logMutex);
    g_observer = std::move(observer);
    g_everyLine.store(g_observer || g_helpOutput, std::memory_order_release);
}

void begin_run_log(const Run& run) {
    std::lock_guard lock(g_logMutex);
    g_run.store(&run, std::memory_order_release);
    g_savedLevel = av_log_get_level();
    g_savedFlags = av_log_get_flags();
    g_helpOutput = false;
    g_everyLine.store(bool(g_observer), std::memory_order_release);
    g_printPrefix = 1;
    av_log_set_callback(engine_log_callback);
}

void end_run_log() {
    std::lock_guard lock(g_logMutex);
    av_log_set_callback(av_log_default_callback);
    av_log_set_level(g_savedLevel);
    av_log_set_flags(g_savedFlags);
    g_run.store(nullptr, std::memory_order_release);
    g_helpOutput = false;
    g_everyLine.store(bool(g_observer), std::memory_order_release);
}

void set_help_output(bool on) {
    std::lock_guard lock(g_logMutex);
    g_helpOutput = on;
    g_everyLine.store(g_observer || g_helpOutput, std::memory_order_release);
}

void print_stderr_line(const std::string& line) {
    std::lock_guard lock(g_logMutex);
    emit(AV_LOG_INFO, line, true);
}

void write_report_text(const std::string& text) {
    std::lock_guard lock(g_logMutex);
    const Run* run = g_run.load(std::memory_order_acquire);
    if (run && run->report_file) {
        fputs(text.c_str(), run->report_file);
        fflush(run->report_file);
    }
}

}  // namespace fftools
