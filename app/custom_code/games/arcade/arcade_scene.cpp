/*
 * Runs a game's items through stepping, painting and resizing while keeping their list stable
 * during each frame. While busy_ is set, added items wait in joining_ and removed ones are only
 * marked, so loops over items_ stay valid. After each step, settle applies these changes in a
 * fixed order: destroy, re-sort, join. Nothing steps until loadOnce has finished, and a step or
 * paint called from within another returns at once.
 */
#include "app/custom_code/games/arcade/arcade_scene.h"

#include <QPainter>

#include <algorithm>

namespace quillon {

ArcadeScene::ArcadeScene() = default;

ArcadeScene::~ArcadeScene() {
    *alive_ = false;
    // Items see no scene while they are destroyed.
    for (auto& item : items_) item->scene_ = nullptr;
    for (auto& item : joining_) item->scene_ = nullptr;
}

SceneItem* ArcadeScene::add(std::unique_ptr<SceneItem> item) {
    // An item that already belongs to a scene is refused, and since it was passed by value it is
    // destroyed on return.
    if (!item || item->scene_) return nullptr;
    SceneItem* raw = item.get();
    raw->scene_ = this;
    raw->removed_ = false;
    if (busy_) {
        joining_.push_back(std::move(item));
    } else {
        insertInOrder(std::move(item));
    }
    raw->sceneResized(size_);
    return raw;
}

void ArcadeScene::insertInOrder(std::unique_ptr<SceneItem> item) {
    const int priority = item->priority_;
    // Finds the first item of higher priority, so equals keep their order of arrival: adding 5 to
    // 0, 5, 5, 9 puts it just before the 9.
    const auto at = std::upper_bound(items_.begin(), items_.end(), priority,
                                     [](int p, const std::unique_ptr<SceneItem>& other) { return p < other->priority_; });
    items_.insert(at, std::move(item));
}

void ArcadeScene::remove(SceneItem* item) {
    // Only marks the item, so its pointer stays valid until a later settle destroys it, even when
    // no step is running.
    if (!item || item->scene_ != this || item->removed_) return;
    item->removed_ = true;
    hasRemoved_ = true;
}

std::vector<SceneItem*> ArcadeScene::items() const {
    std::vector<SceneItem*> live;
    live.reserve(items_.size());
    for (const auto& item : items_)
        if (!item->removed_) live.push_back(item.get());
    return live;
}

int ArcadeScene::itemCount() const {
    return int(std::count_if(items_.begin(), items_.end(), [](const auto& item) { return !item->removed_; }));
}

QCoro::Task<> ArcadeScene::load() { co_return; }

QCoro::Task<> ArcadeScene::loadOnce() {
    if (loadStarted_) co_return;
    loadStarted_ = true;
    // The scene may be destroyed while load is awaited. This copy outlives it in the coroutine, so
    // the flag can be read before any member is touched. If load throws, loaded_ stays false and
    // no later call tries again.
    const std::shared_ptr<bool> alive = alive_;
    co_await load();
    if (!*alive) co_return;
    loaded_ = true;
}

void ArcadeScene::stepFrame(double dt) {
    if (!loaded_ || busy_) return;
    // Written as a negation so that NaN also becomes 0.
    if (!(dt > 0)) dt = 0;
    busy_ = true;
    // By index: the list is not changed during the step, but an item's step
    // may look at the scene's items.
    for (size_t i = 0; i < items_.size(); ++i) {
        SceneItem* item = items_[i].get();
        if (!item->removed_) item->step(dt);
    }
    step(dt);
    busy_ = false;
    settle();
}

void ArcadeScene::settle() {
    if (hasRemoved_) {
        // Cleared before the destructors run, so a removal made by one of them sets it again for
        // the next settle.
        hasRemoved_ = false;
        // Moved out first: an item's destructor may remove or add items.
        std::vector<std::unique_ptr<SceneItem>> gone;
        auto keep = std::stable_partition(items_.begin(), items_.end(), [](const auto& item) { return !item->removed_; });
        std::move(keep, items_.end(), std::back_inserter(gone));
        items_.erase(keep, items_.end());
        for (auto& item : gone) item->scene_ = nullptr;
        gone.clear();
    }
    if (orderChanged_) {
        orderChanged_ = false;
        std::stable_sort(items_.begin(), items_.end(),
                         [](const auto& a, const auto& b) { return a->priority_ < b->priority_; });
    }
    // Joins come after the sort because insertInOrder searches by halves and needs a sorted list.
    if (!joining_.empty()) {
        std::vector<std::unique_ptr<SceneItem>> joining;
        joining.swap(joining_);
        for (auto& item : joining) {
            // Added and removed within the same step: it never enters items_ and is destroyed with
            // the local list.
            if (item->removed_) {
                item->scene_ = nullptr;
                continue;
            }
            insertInOrder(std::move(item));
        }
    }
}

void ArcadeScene::paintFrame(QPainter& painter) {
    if (busy_) return;
    busy_ = true;
    paintBackground(painter);
    // Background and overlay are painted even before the load has finished.
    if (loaded_) {
        for (size_t i = 0; i < items_.size(); ++i) {
            SceneItem* item = items_[i].get();
            if (item->removed_) continue;
            painter.save();
            item->paint(painter);
            painter.restore();
        }
    }
    paintOverlay(painter);
    busy_ = false;
}

void ArcadeScene::resize(QSizeF size) {
    if (!size.isValid()) size = QSizeF(0, 0);
    size_ = size;
    onResize(size);
    for (size_t i = 0; i < items_.size(); ++i)
        if (!items_[i]->removed_) items_[i]->sceneResized(size);
}

}  // namespace quillon
