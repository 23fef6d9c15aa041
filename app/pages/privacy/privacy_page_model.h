#pragma once
// The privacy page's model: nothing of its own beyond the page-model base.

#include "app/loomwork/models/loomwork_model.h"

namespace quillon {

class PrivacyPageWidget;

class PrivacyPageModel : public LoomworkModel<PrivacyPageWidget> {
public:
    void initState(QWidget*) override {}
    void dispose() override {}
};

}  // namespace quillon
