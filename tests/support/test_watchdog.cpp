/*
 * A detached thread waits for a shared deadline, which a GoogleTest listener moves on when a test
 * starts or ends and when the program ends. If the deadline passes unmoved, the thread prints the
 * stacks, through gdb or else by signalling the other threads in turn, and ends the process at
 * once. Arming sets up the semaphore and the signal handler before the thread starts, since the
 * thread relies on both.
 */
#include "tests/support/test_watchdog.h"

#include <gtest/gtest.h>

#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include <dirent.h>
#include <execinfo.h>
#include <semaphore.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quillon::test {

namespace {

using Clock = std::chrono::steady_clock;

// Never destroyed: the watchdog's thread may still wait on it while the
// program's statics go.
struct Watch {
    std::mutex mutex;
    std::condition_variable changed;
    std::string what = "the program's start";
    // Also serves as the sign of a change: run() compares it with the copy it started waiting on.
    Clock::time_point deadline;
    std::chrono::seconds limit{0};

    void watch(std::string next) {
        {
            const std::lock_guard lock(mutex);
            what = std::move(next);
            deadline = Clock::now() + limit;
        }
        changed.notify_all();
    }
};

Watch* watch() {
    static Watch* const w = new Watch();
    return w;
}

// Posted by a thread when its backtrace is out, so the next thread is signalled only then and the
// outputs do not mix.
sem_t gDumped;
const int kDumpSignal = SIGRTMIN + 3;

// Runs as a signal handler on the thread being shown. It writes straight to the descriptor,
// because backtrace_symbols_fd, unlike backtrace_symbols, does not call malloc, whose lock the
// interrupted thread may hold.
void dumpOwnStack(int) {
    void* frames[96];
    const int n = backtrace(frames, 96);
    char header[64];
    const int length = std::snprintf(header, sizeof header, "--- thread %ld\n", long(syscall(SYS_gettid)));
    if (length > 0) (void)!write(STDERR_FILENO, header, size_t(length));
    backtrace_symbols_fd(frames, n, STDERR_FILENO);
    sem_post(&gDumped);
}

// Every thread prints its own backtrace, one after the other.
void dumpStacksBySignal() {
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return;
    const long self = long(syscall(SYS_gettid));
    while (const dirent* entry = readdir(tasks)) {
        const long tid = std::atol(entry->d_name);
        // atol turns the entries "." and ".." into 0, and the calling thread must not signal
        // itself.
        if (tid <= 0 || tid == self) continue;
        if (syscall(SYS_tgkill, getpid(), tid, kDumpSignal) != 0) continue;
        timespec until{};
        // sem_timedwait takes an absolute time on this clock. The two seconds keep a thread that
        // blocks the signal from holding up the rest.
        clock_gettime(CLOCK_REALTIME, &until);
        until.tv_sec += 2;
        sem_timedwait(&gDumped, &until);
    }
    closedir(tasks);
}

// gdb's "thread apply all bt": whether it ran.
bool dumpStacksWithGdb() {
    const std::string pid = std::to_string(getpid());
    // Where the kernel lets a process trace only its descendants, gdb, being a child here, could
    // not attach to its parent without this.
    prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        execlp("gdb", "gdb", "-p", pid.c_str(), "-batch", "-nx", "-ex", "set pagination off", "-ex",
               "thread apply all bt", static_cast<char*>(nullptr));
        // Reached only when gdb could not be started. The parent sees a status other than 0 and
        // falls back to signals.
        _exit(127);
    }
    const auto until = Clock::now() + std::chrono::seconds(120);
    int status = 0;
    // Polls instead of blocking, so a gdb that hangs is itself killed after 120 s; the second
    // waitpid then collects it.
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (Clock::now() > until) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

[[noreturn]] void bite(const std::string& what, long seconds) {
    std::fprintf(stderr, "\n[ WATCHDOG ] %s has run for more than %ld s: the stack of every thread follows\n",
                 what.c_str(), seconds);
    std::fflush(stderr);
    if (!dumpStacksWithGdb()) {
        std::fprintf(stderr, "[ WATCHDOG ] gdb gave no stacks; each thread's own backtrace:\n");
        dumpStacksBySignal();
    }
    std::fprintf(stderr, "[  FAILED  ] %s (hung for more than %ld s)\n", what.c_str(), seconds);
    std::fflush(stderr);
    // A normal exit would run destructors and exit handlers, which could wait for the very thread
    // that hangs.
    _exit(3);
}

// A moved deadline ends the wait with true and the loop takes the new one; false means time ran
// out. With a limit of 300 s, a test begun at second 10 has until 310; if the next begins at 50,
// the wait goes on to 350. The lock is still held in bite(), so the name being reported cannot
// change.
void run(Watch* w) {
    std::unique_lock lock(w->mutex);
    for (;;) {
        const Clock::time_point deadline = w->deadline;
        if (w->changed.wait_until(lock, deadline, [&] { return w->deadline != deadline; })) continue;
        bite(w->what, long(w->limit.count()));
    }
}

class Listener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& test) override {
        watch()->watch(std::string(test.test_suite_name()) + "." + test.name());
    }
    void OnTestEnd(const ::testing::TestInfo&) override { watch()->watch("the time between two tests"); }
    void OnTestProgramEnd(const ::testing::UnitTest&) override {
        watch()->watch("the program's end (its objects' destruction)");
    }
};

}  // namespace

void armTestWatchdog(int secondsPerTest) {
    // A scale that is unset or below 1 counts as 1; 90 s with a scale of 3 gives 270 s.
    long seconds = secondsPerTest * std::max(1, qEnvironmentVariableIntValue("QUILLON_TEST_WAIT_SCALE"));
    bool set = false;
    const int asked = qEnvironmentVariableIntValue("QUILLON_TEST_WATCHDOG_SECONDS", &set);
    // Taken as it is, without the scale. Text that is not a number leaves set false and the
    // computed limit stands.
    if (set) seconds = asked;
    if (seconds <= 0) return;
    sem_init(&gDumped, 0, 0);
    struct sigaction action {};
    action.sa_handler = dumpOwnStack;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(kDumpSignal, &action, nullptr);
    // The first backtrace loads what it needs; a later one in a signal handler must not.
    void* frame[1];
    backtrace(frame, 1);

    Watch* w = watch();
    {
        const std::lock_guard lock(w->mutex);
        w->limit = std::chrono::seconds(seconds);
        // The time for the program's start counts from here until the first test begins.
        w->deadline = Clock::now() + w->limit;
    }
    ::testing::UnitTest::GetInstance()->listeners().Append(new Listener());
    std::thread(run, w).detach();
}

}  // namespace quillon::test
