#pragma once
// The page model of GameHubWidget: no fields and no behaviour of its own.

#include "app/loomwork/models/loomwork_model.h"

namespace quillon {

class GameHubWidget;

class GameHubModel : public LoomworkModel<GameHubWidget> {
public:
    void initState(QWidget*) override {}
    void dispose() override {}
};

}  // namespace quillon
