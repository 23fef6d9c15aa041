/*
 * Builds the log text of any struct from its virtual name and map.
 */
#include "app/backend/schema/structs/base_struct.h"

#include "app/backend/schema/util/json_display_text.h"

namespace quillon {

QString BaseStruct::toString() const {
    return structName() + QLatin1Char('(') + schema::jsonDisplayText(toMap()) + QLatin1Char(')');
}

}  // namespace quillon
