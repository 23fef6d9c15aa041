#include "app/custom_code/games/frame/pausable_game_time.h"

#include "app/custom_code/games/frame/frame_clock.h"
#include "app/loomwork/controls/delay_scheduler.h"

#include <QObject>
#include <QWidget>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace quillon {

// Listeners hear the base clock's frames, on a time that leaves out every
// span the game was held. A listener that sleeps hears none before its time;
// while every listener sleeps, the base clock sleeps until the first wakes.
// The base is told so at the end of a frame it sent, and woken early only
// for a new listener or an earlier waking: a time can outlive its base in a
// test, and nothing else reaches for it.
class PausableGameTime::Frames : public FrameClock {
public:
    long long nowMs() const override {
        if (frozenAt_) return *frozenAt_;
        return (base_ ? base_->nowMs() : 0) - heldFor_;
    }
    Id subscribe(Tick tick) override {
        const Id id = nextId_++;
        ticks_.emplace(id, std::move(tick));
        if (baseId_) wakeBaseAt(nowMs());
        else attach();
        return id;
    }
    void unsubscribe(Id id) override {
        ticks_.erase(id);
        wakeAt_.erase(id);
        if (ticks_.empty()) detach();
    }
    void sleepUntil(Id id, long long atMs) override {
        if (!ticks_.count(id)) return;
        wakeAt_[id] = atMs;
        wakeBaseAt(atMs);
    }

    void aim(FrameClock* base) {
        detach();
        base_ = base;
        wakeAt_.clear();
        heldFor_ = 0;
        frozenAt_.reset();
        attach();
    }
    void freeze() {
        if (frozenAt_) return;
        frozenAt_ = nowMs();
        detach();
    }
    void thaw() {
        if (!frozenAt_) return;
        heldFor_ = (base_ ? base_->nowMs() : 0) - *frozenAt_;
        frozenAt_.reset();
        attach();
    }
    bool idle() const { return ticks_.empty(); }

private:
    void attach() {
        if (baseId_ || !base_ || frozenAt_ || ticks_.empty()) return;
        baseId_ = base_->subscribe([this](long long) { tick(); });
        baseAsleepUntil_.reset();
    }
    void detach() {
        if (base_ && baseId_) base_->unsubscribe(baseId_);
        baseId_ = 0;
        baseAsleepUntil_.reset();
    }
    // A listener wants a frame at atMs (our time): a base asleep past it wakes then.
    void wakeBaseAt(long long atMs) {
        if (!base_ || !baseId_ || !baseAsleepUntil_ || atMs >= *baseAsleepUntil_) return;
        baseAsleepUntil_ = atMs;
        base_->sleepUntil(baseId_, std::max(atMs, nowMs()) + heldFor_);
    }
    // At a frame's end: while every listener sleeps, so does the base, until the first wakes.
    void rest() {
        baseAsleepUntil_.reset();
        if (!base_ || !baseId_ || ticks_.empty()) return;
        const long long now = nowMs();
        std::optional<long long> first;
        for (const auto& [id, t] : ticks_) {
            const auto it = wakeAt_.find(id);
            if (it == wakeAt_.end() || it->second <= now) return;
            first = first ? std::min(*first, it->second) : it->second;
        }
        baseAsleepUntil_ = first;
        base_->sleepUntil(baseId_, *first + heldFor_);
    }
    void tick() {
        const long long now = nowMs();
        std::vector<Id> ids;
        ids.reserve(ticks_.size());
        for (const auto& [id, t] : ticks_) ids.push_back(id);
        for (const Id id : ids) {
            if (frozenAt_) return;  // a listener held the game
            const auto it = ticks_.find(id);
            if (it == ticks_.end()) continue;
            const auto asleep = wakeAt_.find(id);
            if (asleep != wakeAt_.end()) {
                if (now < asleep->second) continue;
                wakeAt_.erase(asleep);
            }
            const Tick t = it->second;
            t(now);
        }
        rest();
    }

    FrameClock* base_ = nullptr;
    Id baseId_ = 0;
    std::map<Id, Tick> ticks_;
    std::map<Id, long long> wakeAt_;
    std::optional<long long> baseAsleepUntil_;  // our time
    Id nextId_ = 1;
    long long heldFor_ = 0;
    std::optional<long long> frozenAt_;
};

// Delayed calls wait on the base scheduler; held, each keeps what it had
// left to wait and waits that much once the game goes on. The calls are kept
// here, not in the base scheduler, so that taking one off the base while
// held neither runs nor drops it.
class PausableGameTime::Delays : public DelayScheduler {
public:
    explicit Delays(const Frames& time) : time_(time) {}

    Id schedule(int delayMs, std::function<void()> callback) override {
        const Id id = nextId_++;
        pending_[id] = Pending{time_.nowMs() + std::max(0, delayMs), std::move(callback), 0};
        if (!held_) arm(id, std::max(0, delayMs));
        return id;
    }
    void cancel(Id id) override {
        const auto it = pending_.find(id);
        if (it == pending_.end()) return;
        if (base_ && it->second.baseId) base_->cancel(it->second.baseId);
        pending_.erase(it);
    }

    void aim(DelayScheduler* base) { base_ = base; }
    void freeze() {
        if (held_) return;
        held_ = true;
        for (auto& [id, p] : pending_) {
            if (base_ && p.baseId) base_->cancel(p.baseId);
            p.baseId = 0;
        }
    }
    void thaw() {
        if (!held_) return;
        held_ = false;
        const long long now = time_.nowMs();
        std::vector<Id> ids;
        for (const auto& [id, p] : pending_) ids.push_back(id);
        for (const Id id : ids) {
            const auto it = pending_.find(id);
            if (it != pending_.end()) arm(id, int(std::max<long long>(0, it->second.due - now)));
        }
    }
    bool idle() const { return pending_.empty(); }

private:
    struct Pending {
        long long due;
        std::function<void()> callback;
        DelayScheduler::Id baseId;
    };
    void arm(Id id, int ms) {
        if (!base_) return;
        pending_[id].baseId = base_->schedule(ms, [this, id] { fire(id); });
    }
    void fire(Id id) {
        const auto it = pending_.find(id);
        if (it == pending_.end()) return;
        const std::function<void()> callback = std::move(it->second.callback);
        pending_.erase(it);
        if (callback) callback();
    }

    const Frames& time_;
    DelayScheduler* base_ = nullptr;
    std::map<Id, Pending> pending_;
    Id nextId_ = 1;
    bool held_ = false;
};

namespace {

// Every time ever made, for the process: a late caller never meets a freed
// one. The list itself is never destroyed, so that no time reaches, at exit,
// for a clock that has gone before it.
std::vector<std::unique_ptr<PausableGameTime>>& times() {
    static auto* all = new std::vector<std::unique_ptr<PausableGameTime>>;
    return *all;
}

}  // namespace

PausableGameTime::PausableGameTime() : frames_(new Frames), delays_(new Delays(*frames_)) {}

PausableGameTime::~PausableGameTime() {
    delete delays_;
    delete frames_;
}

bool PausableGameTime::idle() const { return !claimed_ && !owner_ && frames_->idle() && delays_->idle(); }

void PausableGameTime::aim(const GameContext& base) {
    frames_->aim(base.frames);
    delays_->aim(base.delays);
    holds_ = 0;
    ++generation_;
}

GameContext PausableGameTime::take(const GameContext& base, QObject* owner) {
    PausableGameTime* time = nullptr;
    for (const std::unique_ptr<PausableGameTime>& t : times())
        if (t->idle()) {
            time = t.get();
            break;
        }
    if (!time) {
        times().push_back(std::unique_ptr<PausableGameTime>(new PausableGameTime));
        time = times().back().get();
    }
    time->aim(base);
    time->claimed_ = true;
    GameContext context = base;
    if (base.frames) context.frames = time->frames_;
    if (base.delays) context.delays = time->delays_;
    // Neither clock of its own: nothing can be held, and nothing will find it.
    if (!base.frames && !base.delays) time->claimed_ = false;
    if (owner) own(context, owner);
    return context;
}

PausableGameTime* PausableGameTime::behind(const GameContext& context) {
    for (const std::unique_ptr<PausableGameTime>& t : times())
        if ((context.frames && context.frames == t->frames_) || (context.delays && context.delays == t->delays_))
            return t.get();
    return nullptr;
}

void PausableGameTime::own(const GameContext& context, QObject* owner) {
    PausableGameTime* time = behind(context);
    if (!time || !owner) return;
    time->owner_ = owner;
    time->claimed_ = false;
    const int generation = time->generation_;
    // The owner gone, the time runs unheld for whoever still uses it.
    QObject::connect(owner, &QObject::destroyed, [time, generation] {
        if (time->generation_ != generation) return;
        ++time->generation_;
        time->holds_ = 0;
        time->frames_->thaw();
        time->delays_->thaw();
    });
}

PausableGameTime* PausableGameTime::of(const QWidget* widget) {
    for (const QObject* o = widget; o; o = o->parent())
        for (const std::unique_ptr<PausableGameTime>& t : times())
            if (t->owner_ && t->owner_.data() == o) return t.get();
    return nullptr;
}

void PausableGameTime::hold() {
    if (holds_++ > 0) return;
    frames_->freeze();
    delays_->freeze();
}

void PausableGameTime::letGo(int generation) {
    if (generation != generation_ || holds_ <= 0 || --holds_ > 0) return;
    frames_->thaw();
    delays_->thaw();
}

GameTimeHold::GameTimeHold(const QWidget* widget) : time_(PausableGameTime::of(widget)) {
    if (!time_) return;
    generation_ = time_->generation();
    time_->hold();
}

GameTimeHold::~GameTimeHold() {
    if (time_) time_->letGo(generation_);
}

}  // namespace quillon
