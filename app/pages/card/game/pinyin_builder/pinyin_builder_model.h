#pragma once
// The page model of PinyinBuilderWidget: no fields and no behaviour of its own.

#include "app/loomwork/models/loomwork_model.h"

namespace quillon {

class PinyinBuilderWidget;

class PinyinBuilderModel : public LoomworkModel<PinyinBuilderWidget> {
public:
    void initState(QWidget*) override {}
    void dispose() override {}
};

}  // namespace quillon
