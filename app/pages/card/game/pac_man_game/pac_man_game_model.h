#pragma once
// The page model of PacManGameWidget: no fields and no behaviour of its own.

#include "app/loomwork/models/loomwork_model.h"

namespace quillon {

class PacManGameWidget;

class PacManGameModel : public LoomworkModel<PacManGameWidget> {
public:
    void initState(QWidget*) override {}
    void dispose() override {}
};

}  // namespace quillon
