/*
 * Creates the selector's model with the page's widget as context.
 */
#include "app/pages/quill/oral2/oral2_model.h"

namespace quillon {

void Oral2Model::initState(QWidget* context) {
    levelLanguageComponentModel = createModel<LevelLanguageComponentModel>(context);
}

}  // namespace quillon
