#pragma once
// The model of the level and language selector: the chosen level and
// language and the value holders of their drop-downs. The hosting page
// creates it and hands it down, so it lives as long as that page.

#include "app/app_state/app_enums.h"
#include "app/loomwork/models/loomwork_model.h"
#include "app/loomwork/util/form_field_controller.h"

#include <QString>

#include <memory>
#include <optional>

namespace quillon {

class LevelLanguageComponentWidget;

class LevelLanguageComponentModel : public LoomworkModel<LevelLanguageComponentWidget> {
public:
    std::optional<StudentLevel> levelValue;
    // The level drop-down holds the level's index (Primary1 = 0).
    std::unique_ptr<FormFieldController<int>> levelValueController;
    std::optional<QString> languageValue;
    std::unique_ptr<FormFieldController<QString>> languageValueController;

    void initState(QWidget*) override {}
    void dispose() override {}
};

}  // namespace quillon
