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

void emit(int level, const std::string& line, bool toStderr) {
    if (toStderr) {
        fputs(line.c_str(), stderr);
        fflush(stderr);
    }
    FILE* report = engine().report_file;
    if (report && level <= engine().report_level) {
        fputs(line.c_str(), report);
        fflush(report);
    }
    if (g_observer) g_observer(level, line);
}

void engineLogCallback(void* avcl, int level, const char* fmt, va_list vl) {
    if (level > av_log_get_level() && !g_everyLine.load(std::memory_order_acquire) &&
        !(engine().report_file && level <= engine().report_level))
        return;
    std::lock_guard lock(g_logMutex);
    const bool wanted = level <= av_log_get_level();
    const bool reported = engine().report_file && level <= engine().report_level;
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

void begin_run_log() {
    std::lock_guard lock(g_logMutex);
    g_savedLevel = av_log_get_level();
    g_savedFlags = av_log_get_flags();
    g_helpOutput = false;
    g_everyLine.store(bool(g_observer), std::memory_order_release);
    g_printPrefix = 1;
    av_log_set_callback(engineLogCallback);
}

void end_run_log() {
    std::lock_guard lock(g_logMutex);
    av_log_set_callback(av_log_default_callback);
    av_log_set_level(g_savedLevel);
    av_log_set_flags(g_savedFlags);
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
    if (engine().report_file) {
        fputs(text.c_str(), engine().report_file);
        fflush(engine().report_file);
    }
}

}  // namespace fftools
