#pragma once
// SceneItem: one painted thing of an ArcadeScene (a ship, a ghost, a burst
// of particles, the board). The scene owns its items; each has its own step
// and paint, and may remove itself.

#include <QSizeF>

class QPainter;

namespace quillon {

class ArcadeScene;

class SceneItem {
public:
    SceneItem() = default;
    virtual ~SceneItem() = default;
    SceneItem(const SceneItem&) = delete;
    SceneItem& operator=(const SceneItem&) = delete;

    // Lower priorities step and paint first; equal ones in the order they
    // were added. A change takes effect at the end of the next step.
    int priority() const { return priority_; }
    void setPriority(int priority);

    // The scene the item is in; none before it is added.
    ArcadeScene* scene() const { return scene_; }
    // Takes the item out: it is not stepped or painted again, and the scene
    // destroys it at the end of the current step (outside a step, at the end
    // of the next one or with the scene). Twice is the same as once.
    void removeFromScene();
    bool isRemoved() const { return removed_; }

    // dt in seconds, once per scene step.
    virtual void step(double dt) { (void)dt; }
    virtual void paint(QPainter& painter) { (void)painter; }
    // The scene's size when the item is added and on every resize.
    virtual void sceneResized(QSizeF size) { (void)size; }

private:
    friend class ArcadeScene;
    ArcadeScene* scene_ = nullptr;
    int priority_ = 0;
    bool removed_ = false;
};

}  // namespace quillon
