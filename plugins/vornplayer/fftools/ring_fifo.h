#pragma once
// A first-in first-out store of fixed capacity, allocated once. The engine's
// queues between two threads keep their items in it, so that streaming
// through them allocates nothing: a deque allocates and frees its blocks as
// it grows and shrinks, on whichever thread pushes or pops, and the blocks
// one thread frees were allocated by the other.

#include <cstddef>
#include <utility>
#include <vector>

namespace fftools {

template <typename T>
class RingFifo {
public:
    explicit RingFifo(size_t capacity) : items_(capacity ? capacity : 1) {}

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    bool full() const { return size_ == items_.size(); }

    // The caller makes sure there is room.
    void push_back(const T& item) {
        size_t at = head_ + size_;
        if (at >= items_.size()) at -= items_.size();
        items_[at] = item;
        size_++;
    }
    T& front() { return items_[head_]; }
    // The newest item; the ring is not empty.
    T& back() {
        size_t at = head_ + size_ - 1;
        if (at >= items_.size()) at -= items_.size();
        return items_[at];
    }
    void pop_front() {
        if (++head_ == items_.size()) head_ = 0;
        size_--;
    }
    void clear() { head_ = size_ = 0; }
    // Rings of the same capacity trade their contents without copying them.
    void swap(RingFifo& other) noexcept {
        items_.swap(other.items_);
        std::swap(head_, other.head_);
        std::swap(size_, other.size_);
    }
    // Calls f on every item, oldest first.
    template <typename F>
    void for_each(F f) {
        size_t at = head_;
        for (size_t i = 0; i < size_; i++) {
            f(items_[at]);
            if (++at == items_.size()) at = 0;
        }
    }

private:
    std::vector<T> items_;
    size_t head_ = 0;
    size_t size_ = 0;
};

}  // namespace fftools
