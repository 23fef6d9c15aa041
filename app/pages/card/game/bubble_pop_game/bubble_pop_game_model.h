#pragma once
// The page model of BubblePopGameWidget: no fields and no behaviour of its own.

#include "app/loomwork/models/loomwork_model.h"

namespace quillon {

class BubblePopGameWidget;

class BubblePopGameModel : public LoomworkModel<BubblePopGameWidget> {
public:
    void initState(QWidget*) override {}
    void dispose() override {}
};

}  // namespace quillon
