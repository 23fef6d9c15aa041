/*
 * Strips white space from a text, splits it into code points and awaits getZiDataAction for one at
 * a time, which keeps text order; a repeated character is queried again.
 */
#include "app/custom_code/actions/chardata/get_zi_list_dataction.h"

#include "app/custom_code/actions/chardata/get_zi_data_action.h"
#include "app/custom_code/actions/chardata/text_units.h"
#include "app/loomwork/custom_functions/text_helpers/code_points.h"

namespace quillon {

QCoro::Task<QList<ZiDataStruct>> getZiListDataction(QString text, SQLiteManager& database) {
    QList<ZiDataStruct> records;
    const QString compact = removeWhitespace(text);
    for (const QString& zi : codePointsOf(compact)) records.append(co_await getZiDataAction(zi, database));
    co_return records;
}

}  // namespace quillon
