#pragma once
// ArcadeScene: a game's field as a list of SceneItems, hosted by an
// ArcadeView and stepped by a StepLoop (stepFrame from the loop's step).
//
// - Items are kept in priority order, equal priorities in the order they
//   were added.
// - A frame's step runs every item's step in that order, then the scene's
//   own step(). Items removed during the step are skipped from then on and
//   destroyed after it; items added during it join after it (they are
//   painted in that frame and stepped from the next one).
// - Painting paints the scene's background (paintBackground), every item in
//   order, then the scene's overlay (paintOverlay); each item gets the
//   painter as the previous one had it.
// - load() runs once (loadOnce), and may await pictures or data; until it
//   has finished the scene neither steps nor paints its items. resize() may
//   come before the load; items hear the size when they are added.
// - Keys and drags reach the scene's keyInput and dragInput (ArcadeSurface);
//   it answers ignored to keys it does not use.

#include "app/custom_code/games/arcade/arcade_surface.h"
#include "app/custom_code/games/arcade/scene_item.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <vector>

namespace quillon {

class ArcadeScene : public ArcadeSurface {
public:
    ArcadeScene();
    ~ArcadeScene() override;
    ArcadeScene(const ArcadeScene&) = delete;
    ArcadeScene& operator=(const ArcadeScene&) = delete;

    // Adds an item; answers it (still owned by the scene).
    SceneItem* add(std::unique_ptr<SceneItem> item);
    template <class Item, class... Args>
    Item* emplace(Args&&... args) {
        auto item = std::make_unique<Item>(std::forward<Args>(args)...);
        Item* raw = item.get();
        add(std::move(item));
        return raw;
    }
    // Same as item->removeFromScene(); an item of another scene, or one
    // removed already, is left alone.
    void remove(SceneItem* item);
    // The items that are not removed, in order (added ones once they have joined).
    std::vector<SceneItem*> items() const;
    int itemCount() const;

    // Runs load() once; later calls (also while it runs) do nothing.
    QCoro::Task<> loadOnce();
    bool isLoaded() const { return loaded_; }

    // One frame's step, dt in seconds (below 0 counts as 0).
    void stepFrame(double dt);
    void paintFrame(QPainter& painter);
    void resize(QSizeF size);
    QSizeF size() const { return size_; }

    // ArcadeSurface.
    void surfaceResized(QSizeF size) override { resize(size); }
    void paintSurface(QPainter& painter) override { paintFrame(painter); }

protected:
    virtual QCoro::Task<> load();
    virtual void step(double dt) { (void)dt; }
    virtual void paintBackground(QPainter& painter) { (void)painter; }
    virtual void paintOverlay(QPainter& painter) { (void)painter; }
    virtual void onResize(QSizeF size) { (void)size; }

private:
    friend class SceneItem;
    void markOrderChanged() { orderChanged_ = true; }
    void insertInOrder(std::unique_ptr<SceneItem> item);
    void settle();

    std::vector<std::unique_ptr<SceneItem>> items_;
    std::vector<std::unique_ptr<SceneItem>> joining_;
    QSizeF size_;
    bool busy_ = false;  // stepping or painting: the list stays as it is
    bool orderChanged_ = false;
    bool hasRemoved_ = false;
    bool loadStarted_ = false;
    bool loaded_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quillon
