#pragma once
// The page model of WhackBunnyGameWidget: no fields and no behaviour of its own.

#include "app/loomwork/models/loomwork_model.h"

namespace quillon {

class WhackBunnyGameWidget;

class WhackBunnyGameModel : public LoomworkModel<WhackBunnyGameWidget> {
public:
    void initState(QWidget*) override {}
    void dispose() override {}
};

}  // namespace quillon
