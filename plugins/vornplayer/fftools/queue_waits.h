#pragma once
// The waiting policy of the engine's bounded queues between two threads. A
// producer that found the queue full is woken once it has drained to half,
// and a waiting consumer once half a queue is ready or at the latest after
// kBatchWait: two threads streaming through a queue then wake each other
// once per half queue instead of once per item, which is what a stream copy
// spends most of its time on otherwise. Changes of state (a stream finished,
// an error set) wake every waiter at once. All calls are made under the
// queue's own lock.
//
// A consumer that keeps pace with a fast producer may also spin for a
// moment before it sleeps (spinForItems): the producer then finds nobody
// to wake. Waking a sleeping thread costs the waker a system call and,
// on a virtual machine, an exit to the host: several microseconds each
// time, spent by the producer, which in a stream copy is the thread the
// whole run waits for. The spin is given up after one that found too
// little, and taken up again once half a queue arrives within kSpinAgain
// of a wait's start: a consumer of a slow input does not spin. Nor does
// one that may run on fewer than kSpinCpus processors: a stream copy keeps
// three threads busy, and a spinning fourth would take a core from them.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

#include <sched.h>

namespace fftools {

class QueueWaits {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kBatchWait{5};
    static constexpr std::chrono::microseconds kSpin{50};
    static constexpr std::chrono::microseconds kSpinAgain{1000};
    static constexpr int kSpinCpus = 4;

    explicit QueueWaits(size_t capacity) : low_(capacity / 2), batch_(capacity / 2 ? capacity / 2 : 1) {}

    // Waits until the queue holds no more than half its capacity, or until
    // released() holds.
    template <typename Size, typename Released>
    void waitForRoom(std::unique_lock<std::mutex>& lock, Size size, Released released) {
        producers_++;
        room_.wait(lock, [&] { return released() || size() <= low_; });
        producers_--;
        roomSignalled_ = false;
    }
    // Waits until half a queue is ready, released() holds, or kBatchWait has
    // passed; the caller looks at the queue again afterwards.
    template <typename Size, typename Released>
    void waitForItems(std::unique_lock<std::mutex>& lock, Size size, Released released) {
        consumers_++;
        // Timed only after a spin was given up (queues that never spin keep
        // spinning_ set and read no clock).
        const Clock::time_point start = spinning_ ? Clock::time_point() : Clock::now();
        items_.wait_for(lock, kBatchWait, [&] { return released() || size() >= batch_; });
        consumers_--;
        itemsSignalled_ = false;
        if (!spinning_ && size() >= batch_ && Clock::now() - start < kSpinAgain) spinning_ = true;
    }
    // Spins without the lock for at most kSpin until ready (the queue's
    // item count, which the queue stores whenever it changes) shows half a
    // queue. Returns whether it spun; the lock is held again either way, and
    // the caller looks at the queue again before it waits.
    bool spinForItems(std::unique_lock<std::mutex>& lock, const std::atomic<size_t>& ready) {
        static const bool enoughCpus = usableCpus() >= kSpinCpus;
        if (!spinning_ || !enoughCpus) return false;
        lock.unlock();
        const Clock::time_point until = Clock::now() + kSpin;
        bool enough;
        while (!(enough = ready.load(std::memory_order_relaxed) >= batch_) && Clock::now() < until) relax();
        lock.lock();
        spinning_ = enough;
        return true;
    }
    // A waiter is signalled once; it has not run yet while the queue grows
    // (or shrinks) further, so signalling it again would only cost a call.
    // The signal is given after the caller has unlocked, so that the woken
    // thread does not at once wait for the lock: pass the lock.
    void added(std::unique_lock<std::mutex>& lock, size_t size) {
        if (consumers_ && size >= batch_ && !itemsSignalled_) {
            itemsSignalled_ = true;
            lock.unlock();
            items_.notify_all();
        }
    }
    void removed(std::unique_lock<std::mutex>& lock, size_t size) {
        if (producers_ && size <= low_ && !roomSignalled_) {
            roomSignalled_ = true;
            lock.unlock();
            room_.notify_all();
        }
    }
    void changed() {
        room_.notify_all();
        items_.notify_all();
    }

private:
    // The processors this process may run on.
    static int usableCpus() {
        cpu_set_t set;
        CPU_ZERO(&set);
        if (sched_getaffinity(0, sizeof(set), &set) == 0) return CPU_COUNT(&set);
        return int(std::thread::hardware_concurrency());
    }
    static void relax() {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#elif defined(__aarch64__)
        asm volatile("yield");
#endif
    }

    size_t low_;
    size_t batch_;
    int producers_ = 0;
    int consumers_ = 0;
    bool roomSignalled_ = false;
    bool itemsSignalled_ = false;
    bool spinning_ = true;  // the consumer's, see spinForItems
    std::condition_variable room_;
    std::condition_variable items_;
};

}  // namespace fftools
