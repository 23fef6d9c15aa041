/*
 * Runs a model's one-time set-up, its change reports to the owner and its release.
 */
#include "app/loomwork/models/loomwork_model.h"

namespace quillon {

void LoomworkModelBase::init(QWidget* context) {
    if (isInitialized) return;
    initState(context);
    // Set last, so an initState that throws leaves the model open to another init.
    isInitialized = true;
}

LoomworkModelBase& LoomworkModelBase::setOnUpdate(std::function<void()> onUpdate, bool onChange) {
    updateCallback = onUpdate ? std::move(onUpdate) : [] {};
    updateOnChange = onChange;
    return *this;
}

void LoomworkModelBase::onUpdate() {
    if (updateOnChange && updateCallback) updateCallback();
}

void LoomworkModelBase::maybeDispose() {
    if (disposeWithView) dispose();
}

}  // namespace quillon
