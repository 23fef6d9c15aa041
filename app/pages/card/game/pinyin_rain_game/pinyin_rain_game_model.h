#pragma once
// The page model of PinyinRainGameWidget: no fields and no behaviour of its own.

#include "app/loomwork/models/loomwork_model.h"

namespace quillon {

class PinyinRainGameWidget;

class PinyinRainGameModel : public LoomworkModel<PinyinRainGameWidget> {
public:
    void initState(QWidget*) override {}
    void dispose() override {}
};

}  // namespace quillon
