/*
 * Passes an item's priority changes and removal on to its scene; without a scene, removal does
 * nothing.
 */
#include "app/custom_code/games/arcade/scene_item.h"

#include "app/custom_code/games/arcade/arcade_scene.h"

namespace quillon {

void SceneItem::setPriority(int priority) {
    if (priority == priority_) return;
    priority_ = priority;
    if (scene_) scene_->markOrderChanged();
}

void SceneItem::removeFromScene() {
    if (scene_) scene_->remove(this);
}

}  // namespace quillon
