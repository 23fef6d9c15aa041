#pragma once
// The page model of FlipGameWidget: no fields and no behaviour of its own.

#include "app/loomwork/models/loomwork_model.h"

namespace quillon {

class FlipGameWidget;

class FlipGameModel : public LoomworkModel<FlipGameWidget> {
public:
    void initState(QWidget*) override {}
    void dispose() override {}
};

}  // namespace quillon
