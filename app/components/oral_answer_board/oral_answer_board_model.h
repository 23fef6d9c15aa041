#pragma once
// The model of the oral answer board. The cards themselves are the app
// state's question list; the board keeps no copy of them between builds.
#include "app/loomwork/models/loomwork_model.h"

namespace quillon {

class OralAnswerBoardWidget;

class OralAnswerBoardModel : public LoomworkModel<OralAnswerBoardWidget> {
public:
    void initState(QWidget*) override {}
    void dispose() override {}
};

}  // namespace quillon
