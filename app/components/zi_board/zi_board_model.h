#pragma once
// The character board's model: no fields and no work of its own. It lets the
// hosting page hand the board a model and hear when the board refreshes.

#include "app/loomwork/models/loomwork_model.h"

namespace quillon {

class ZiBoardWidget;

class ZiBoardModel : public LoomworkModel<ZiBoardWidget> {
public:
    void initState(QWidget*) override {}
    void dispose() override {}
};

}  // namespace quillon
