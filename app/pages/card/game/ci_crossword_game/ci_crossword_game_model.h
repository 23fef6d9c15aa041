#pragma once
// The page model of CiCrosswordGameWidget: no fields and no behaviour of its own.

#include "app/loomwork/models/loomwork_model.h"

namespace quillon {

class CiCrosswordGameWidget;

class CiCrosswordGameModel : public LoomworkModel<CiCrosswordGameWidget> {
public:
    void initState(QWidget*) override {}
    void dispose() override {}
};

}  // namespace quillon
