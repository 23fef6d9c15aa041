#pragma once
// The model of the Composition2 page: the page's data that its flows work on
// (Composition2State: the composition in hand, the result on show, the busy
// flag, the documents of the five fields, the last upload and the outputs of
// the last actions) and the model of the level and language selector.

#include "app/components/level_language/level_language_component_model.h"
#include "app/custom_code/assessment/composition2_flows/composition2_state.h"
#include "app/loomwork/models/loomwork_model.h"

#include <memory>

namespace quillon {

class Composition2Widget;

class Composition2Model : public LoomworkModel<Composition2Widget>, public Composition2State {
public:
    std::shared_ptr<LevelLanguageComponentModel> levelLanguageComponentModel;

    void initState(QWidget* context) override;
    void dispose() override;
};

}  // namespace quillon
