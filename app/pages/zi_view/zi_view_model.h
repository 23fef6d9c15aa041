#pragma once
// The model of the single-character view page: the field's first text (a
// single blank), the board's model and the records the board shows.

#include "app/backend/schema/structs/zi_data_struct.h"
#include "app/components/zi_board/zi_board_model.h"
#include "app/loomwork/models/loomwork_model.h"

#include <QList>
#include <QString>

#include <memory>

namespace quillon {

class ZiViewWidget;

class ZiViewModel : public LoomworkModel<ZiViewWidget> {
public:
    QString ziText = QStringLiteral(" ");
    std::shared_ptr<ZiBoardModel> ziBoardModel;
    QList<ZiDataStruct> ziList;

    void initState(QWidget* context) override { ziBoardModel = createModel<ZiBoardModel>(context); }
    void dispose() override {}
};

}  // namespace quillon
