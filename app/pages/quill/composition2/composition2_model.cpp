/*
 * Makes the selector's model when the page's model starts; dispose() frees the five field
 * documents first, then disposes of the selector's model and drops it.
 */
#include "app/pages/quill/composition2/composition2_model.h"

namespace quillon {

void Composition2Model::initState(QWidget* context) {
    levelLanguageComponentModel = createModel<LevelLanguageComponentModel>(context);
}

void Composition2Model::dispose() {
    titleTextController.reset();
    keyContentTextController.reset();
    compositionTextController.reset();
    scoreTextController.reset();
    remarkTextController.reset();
    if (levelLanguageComponentModel) levelLanguageComponentModel->dispose();
    levelLanguageComponentModel.reset();
}

}  // namespace quillon
