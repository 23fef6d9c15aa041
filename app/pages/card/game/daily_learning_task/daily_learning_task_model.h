#pragma once
// The page model of DailyLearningTaskWidget: no fields and no behaviour of its own.

#include "app/loomwork/models/loomwork_model.h"

namespace quillon {

class DailyLearningTaskWidget;

class DailyLearningTaskModel : public LoomworkModel<DailyLearningTaskWidget> {
public:
    void initState(QWidget*) override {}
    void dispose() override {}
};

}  // namespace quillon
