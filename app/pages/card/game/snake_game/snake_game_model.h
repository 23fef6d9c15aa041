#pragma once
// The page model of SnakeGameWidget: no fields and no behaviour of its own.

#include "app/loomwork/models/loomwork_model.h"

namespace quillon {

class SnakeGameWidget;

class SnakeGameModel : public LoomworkModel<SnakeGameWidget> {
public:
    void initState(QWidget*) override {}
    void dispose() override {}
};

}  // namespace quillon
