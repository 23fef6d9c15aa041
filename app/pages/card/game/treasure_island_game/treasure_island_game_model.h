#pragma once
// The page model of TreasureIslandGameWidget: no fields and no behaviour of its own.

#include "app/loomwork/models/loomwork_model.h"

namespace quillon {

class TreasureIslandGameWidget;

class TreasureIslandGameModel : public LoomworkModel<TreasureIslandGameWidget> {
public:
    void initState(QWidget*) override {}
    void dispose() override {}
};

}  // namespace quillon
