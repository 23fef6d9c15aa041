#include "plugins/vornplayer/fftools/run_gate.h"

#include "plugins/vornplayer/fftools/engine_state.h"
#include "plugins/vornplayer/fftools/fftools.h"
#include "plugins/vornplayer/fftools/run_loop.h"

#include <algorithm>

namespace fftools {

RunGate& RunGate::instance() {
    static RunGate gate;
    return gate;
}

std::shared_ptr<RunTicket> RunGate::reserve(std::string id) {
    auto ticket = std::make_shared<RunTicket>();
    ticket->id = std::move(id);
    std::lock_guard lock(mutex_);
    waiting_.push_back(ticket);
    return ticket;
}

bool RunGate::enter(const std::shared_ptr<RunTicket>& ticket, Run& run) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return ticket->cancelled || (!current_ && waiting_.front() == ticket); });
    waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), ticket), waiting_.end());
    if (ticket->cancelled) {
        changed_.notify_all();
        return false;
    }
    // A stop that arrived while no run held the engine reached no run: it
    // has no lasting effect.
    current_ = ticket;
    currentRun_ = &run;
    return true;
}

void RunGate::leave(const std::shared_ptr<RunTicket>& ticket) {
    std::lock_guard lock(mutex_);
    if (current_ == ticket) {
        current_.reset();
        currentRun_ = nullptr;
    }
    changed_.notify_all();
}

void RunGate::request_stop_locked() {
    if (!currentRun_) return;
    currentRun_->signal_number.store(1);
    currentRun_->signal_count.store(1);
    // A main loop waiting for its inputs' news looks at the stop at once.
    currentRun_->input_news.tell();
}

void RunGate::stop_current() {
    std::lock_guard lock(mutex_);
    if (current_) request_stop_locked();
}

bool RunGate::stop(const std::string& id) {
    std::lock_guard lock(mutex_);
    bool found = false;
    if (current_ && current_->id == id) {
        request_stop_locked();
        found = true;
    }
    for (auto& t : waiting_) {
        if (t->id == id) {
            t->cancelled = true;
            found = true;
        }
    }
    if (found) changed_.notify_all();
    return found;
}

bool RunGate::is_waiting(const std::string& id) {
    std::lock_guard lock(mutex_);
    return std::any_of(waiting_.begin(), waiting_.end(), [&](const auto& t) { return t->id == id; });
}

bool RunGate::busy() {
    std::lock_guard lock(mutex_);
    return current_ != nullptr;
}

int run_with_ticket(const std::shared_ptr<RunTicket>& ticket, int argc, char** argv) {
    RunGate& gate = RunGate::instance();
    // Each run has its own state, from the defaults; it lives as long as the run.
    auto run = std::make_unique<Run>();
    // A run stopped before it held the engine ends as a stopped run does.
    if (!gate.enter(ticket, *run)) return EXIT_STATUS_STOPPED;
    int status = tool_main(*run, argc, argv);
    gate.leave(ticket);
    return status;
}

}  // namespace fftools

extern "C" int fftools_run(int argc, char** argv) {
    return fftools::run_with_ticket(fftools::RunGate::instance().reserve({}), argc, argv);
}

extern "C" int fftools_run_with_id(int argc, char** argv, const char* id) {
    return fftools::run_with_ticket(fftools::RunGate::instance().reserve(id ? id : ""), argc, argv);
}

extern "C" void fftools_cancel(void) { fftools::RunGate::instance().stop_current(); }

extern "C" int fftools_cancel_id(const char* id) {
    if (!id || !*id) return 0;
    return fftools::RunGate::instance().stop(id) ? 1 : 0;
}
