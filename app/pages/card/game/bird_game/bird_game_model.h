#pragma once
// The page model of BirdGameWidget: no fields and no behaviour of its own.

#include "app/loomwork/models/loomwork_model.h"

namespace quillon {

class BirdGameWidget;

class BirdGameModel : public LoomworkModel<BirdGameWidget> {
public:
    void initState(QWidget*) override {}
    void dispose() override {}
};

}  // namespace quillon
