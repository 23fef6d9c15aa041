#pragma once
// The model of the OralAnswerTest2 page: it holds the board's model.
#include "app/components/oral_answer_board/oral_answer_board_model.h"
#include "app/loomwork/models/loomwork_model.h"

#include <memory>

namespace quillon {

class OralAnswerTest2Widget;

class OralAnswerTest2Model : public LoomworkModel<OralAnswerTest2Widget> {
public:
    std::shared_ptr<OralAnswerBoardModel> oralAnswerBoardModel;

    void initState(QWidget* context) override { oralAnswerBoardModel = createModel<OralAnswerBoardModel>(context); }
    void dispose() override {}
};

}  // namespace quillon
