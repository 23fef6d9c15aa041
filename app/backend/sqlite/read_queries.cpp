#include "app/backend/sqlite/read_queries.h"

namespace quillon {

std::vector<GetStrokeRow> performGetStroke(SqliteDatabase* db, const QString& key) {
    return _readQuery<GetStrokeRow>(db, "SELECT * FROM HanZiStroke WHERE ID = ?", {key});
}

std::vector<GetTranslationRow> performGetTranslation(SqliteDatabase* db, const QString& key) {
    return _readQuery<GetTranslationRow>(db, "SELECT * FROM HanZiWord WHERE ID = ?", {key});
}

}  // namespace quillon
