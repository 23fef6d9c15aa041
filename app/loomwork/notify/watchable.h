#pragma once
// A listenable object: listeners are plain callbacks registered under an id.
//
// Guarantees: listeners run synchronously, in registration order, once per
// notification; a listener removed (or added) while a notification runs is not
// called (or is called from the next notification on); a notifier may be
// destroyed by one of its own listeners only if nothing else runs after it.

#include <functional>
#include <vector>

namespace quillon {

class Watchable {
public:
    using Listener = std::function<void()>;
    using ListenerId = int;

    Watchable() = default;
    Watchable(const Watchable&) = delete;
    Watchable& operator=(const Watchable&) = delete;
    virtual ~Watchable() = default;

    ListenerId addListener(Listener listener);
    void removeListener(ListenerId id);
    bool hasListeners() const { return !listeners_.empty(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    void announceChange();

private:
    struct Slot {
        ListenerId id;
        Listener fn;
    };
    std::vector<Slot> listeners_;
    ListenerId nextId_ = 1;
};

// A notifier holding one value; setting an equal value notifies nobody.
template <class T>
class WatchedValue : public Watchable {
public:
    explicit WatchedValue(T initial = T{}) : value_(std::move(initial)) {}

    const T& value() const { return value_; }
    void setValue(T v) {
        if (v == value_) return;
        value_ = std::move(v);
        announceChange();
    }

private:
    T value_;
};

}  // namespace quillon
