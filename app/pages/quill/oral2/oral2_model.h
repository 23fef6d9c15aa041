#pragma once
// The model of the Oral2 page: the page's data and text steps (Oral2State)
// and the level-and-language selector's model.
#include "app/components/level_language/level_language_component_model.h"
#include "app/custom_code/assessment/oral2_flows/oral2_state.h"
#include "app/loomwork/models/loomwork_model.h"

#include <memory>

namespace quillon {

class Oral2Widget;

class Oral2Model : public LoomworkModel<Oral2Widget>, public Oral2State {
public:
    std::shared_ptr<LevelLanguageComponentModel> levelLanguageComponentModel;

    void initState(QWidget* context) override;
    void dispose() override {}
};

}  // namespace quillon
