#pragma once
// The waiting policy of the engine's bounded queues between two threads. A
// producer that found the queue full is woken once it has drained to half,
// and a waiting consumer once half a queue is ready: two threads streaming
// through a queue then wake each other once per half queue instead of once
// per item. Waking a sleeping thread costs the waker a system call and, on a
// virtual machine, an exit to the host, and the woken thread a switch: in a
// stream copy that is most of what the engine adds to the work itself, so a
// queue wakes as seldom as its batches allow and nobody spins.
//
// A producer that knows its consumer waits for what it just sent (the end of
// a decoded packet, a packet of a live input) sends it urgently: a waiting
// consumer is woken at once, whatever the queue holds. Changes of state (a
// stream finished, an error set) wake every waiter. A consumer that waits for
// a batch looks again after kBatchWait at the latest, so that what a slow
// producer sent does not sit unseen. All calls are made under the queue's
// own lock.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace fftools {

class QueueWaits {
public:
    static constexpr std::chrono::milliseconds kBatchWait{100};

    explicit QueueWaits(size_t capacity) : batch_(capacity / 2 ? capacity / 2 : 1) {}

    // Waits until drained() (the queue holds no more than half its bounds)
    // or released() holds.
    template <typename Drained, typename Released>
    void wait_for_room(std::unique_lock<std::mutex>& lock, Drained drained, Released released) {
        producers_++;
        room_.wait(lock, [&] { return released() || drained(); });
        producers_--;
        roomSignalled_ = false;
    }
    // Waits until half a queue is ready, something was sent urgently,
    // released() holds, or kBatchWait has passed; the caller looks at the
    // queue again afterwards.
    template <typename Size, typename Released>
    void wait_for_items(std::unique_lock<std::mutex>& lock, Size size, Released released) {
        // The caller saw what was sent before; only what comes now counts.
        urgent_ = false;
        consumers_++;
        items_.wait_for(lock, kBatchWait, [&] { return released() || urgent_ || size() >= batch_; });
        consumers_--;
        itemsSignalled_ = false;
    }
    // A waiter is signalled once; it has not run yet while the queue grows
    // (or shrinks) further, so signalling it again would only cost a call.
    // The signal is given after the caller has unlocked, so that the woken
    // thread does not at once wait for the lock: pass the lock.
    void added(std::unique_lock<std::mutex>& lock, size_t size, bool urgent = false) {
        if (!consumers_) return;
        if (urgent) urgent_ = true;
        if ((urgent || size >= batch_) && !itemsSignalled_) {
            itemsSignalled_ = true;
            lock.unlock();
            items_.notify_all();
        }
    }
    // After the consumer took items; drained as for wait_for_room.
    void removed(std::unique_lock<std::mutex>& lock, bool drained) {
        if (producers_ && drained && !roomSignalled_) {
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
    size_t batch_;
    int producers_ = 0;
    int consumers_ = 0;
    bool roomSignalled_ = false;
    bool itemsSignalled_ = false;
    bool urgent_ = false;  // something was sent urgently while the consumer waited
    std::condition_variable room_;
    std::condition_variable items_;
};

}  // namespace fftools
