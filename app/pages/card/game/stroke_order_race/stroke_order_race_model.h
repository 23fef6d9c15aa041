#pragma once
// The page model of StrokeOrderRaceWidget: no fields and no behaviour of its own.

#include "app/loomwork/models/loomwork_model.h"

namespace quillon {

class StrokeOrderRaceWidget;

class StrokeOrderRaceModel : public LoomworkModel<StrokeOrderRaceWidget> {
public:
    void initState(QWidget*) override {}
    void dispose() override {}
};

}  // namespace quillon
