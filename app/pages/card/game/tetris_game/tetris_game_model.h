#pragma once
// The page model of TetrisGameWidget: no fields and no behaviour of its own.

#include "app/loomwork/models/loomwork_model.h"

namespace quillon {

class TetrisGameWidget;

class TetrisGameModel : public LoomworkModel<TetrisGameWidget> {
public:
    void initState(QWidget*) override {}
    void dispose() override {}
};

}  // namespace quillon
