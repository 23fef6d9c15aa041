#pragma once
// The page model of DailyChallengeWidget: no fields and no behaviour of its own.

#include "app/loomwork/models/loomwork_model.h"

namespace quillon {

class DailyChallengeWidget;

class DailyChallengeModel : public LoomworkModel<DailyChallengeWidget> {
public:
    void initState(QWidget*) override {}
    void dispose() override {}
};

}  // namespace quillon
