#pragma once
// The engine's process-wide run lock, with a visible waiting line: runs enter
// one at a time in the order they asked, and a stop request can name a run by
// its id, whether it holds the engine or still waits for it.

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

namespace fftools {

struct Run;

// One run's place: taken when the run is asked for, released when it ends.
struct RunTicket {
    std::string id;  // empty: the caller gave none
    bool cancelled = false;
};

class RunGate {
public:
    static RunGate& instance();

    // Puts a run in the waiting line at once (so that a stop naming its id
    // finds it even before its thread asks to enter).
    std::shared_ptr<RunTicket> reserve(std::string id);
    // Waits until the ticket is first in line and the engine is free, then
    // holds the engine for the run (whose stop counters the stop requests
    // raise from now on) and answers true. Answers false (the ticket leaves
    // the line) when the run was stopped while waiting.
    bool enter(const std::shared_ptr<RunTicket>& ticket, Run& run);
    void leave(const std::shared_ptr<RunTicket>& ticket);

    // Stops the run that holds the engine, if any.
    void stop_current();
    // Stops the run with this id: the one holding the engine is asked to stop,
    // waiting ones leave the line. Answers whether any run had the id.
    bool stop(const std::string& id);

    bool busy();
    // Whether a run with this id waits in line.
    bool is_waiting(const std::string& id);

private:
    void request_stop_locked();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::shared_ptr<RunTicket>> waiting_;
    std::shared_ptr<RunTicket> current_;
    Run* currentRun_ = nullptr;
};

// One command run with a ticket taken by RunGate::reserve.
int run_with_ticket(const std::shared_ptr<RunTicket>& ticket, int argc, char** argv);

}  // namespace fftools
