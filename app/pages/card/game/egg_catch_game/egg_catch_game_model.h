#pragma once
// The page model of EggCatchGameWidget: no fields and no behaviour of its own.

#include "app/loomwork/models/loomwork_model.h"

namespace quillon {

class EggCatchGameWidget;

class EggCatchGameModel : public LoomworkModel<EggCatchGameWidget> {
public:
    void initState(QWidget*) override {}
    void dispose() override {}
};

}  // namespace quillon
