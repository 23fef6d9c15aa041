#pragma once
// The page model of SentenceBuilderWidget: no fields and no behaviour of its own.

#include "app/loomwork/models/loomwork_model.h"

namespace quillon {

class SentenceBuilderWidget;

class SentenceBuilderModel : public LoomworkModel<SentenceBuilderWidget> {
public:
    void initState(QWidget*) override {}
    void dispose() override {}
};

}  // namespace quillon
