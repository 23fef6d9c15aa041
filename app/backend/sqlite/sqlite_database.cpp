/*
 * Wraps one SQLite connection: open creates it, query and forEachKey run statements on it, and
 * close or the destructor releases it. query binds a list of values and returns the rows as maps,
 * whereas forEachKey passes a whole key list as one JSON argument and hands each row to a
 * callback. SQLite failures are thrown as SqliteError with the connection's own message, and
 * Statement finalises what was prepared even then.
 */
#include "app/backend/sqlite/sqlite_database.h"

#include <sqlite3.h>

#include <QFileInfo>
#include <QStringList>

namespace quillon {

namespace {

// sqlite3_errmsg describes the latest call on the connection, so this has to run before another
// one is made. The handle is null only when sqlite3_open_v2 could not allocate it.
std::string message(sqlite3* db, const char* what) {
    std::string text = what;
    text += ": ";
    text += db ? sqlite3_errmsg(db) : "out of memory";
    return text;
}

// Finalises the statement on every path out of query().
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    // Finalising a null statement does nothing, so a failed prepare needs no separate path.
    ~Statement() { sqlite3_finalize(stmt); }
};

// index counts from 1, as SQLite numbers parameters. Types not listed in the switch are bound as
// their UTF-8 text.
void bind(sqlite3* db, sqlite3_stmt* stmt, int index, const QVariant& value) {
    int rc = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short: rc = sqlite3_bind_int64(stmt, index, value.toLongLong()); break;
        case QMetaType::Double:
        case QMetaType::Float: rc = sqlite3_bind_double(stmt, index, value.toDouble()); break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which it needs because the local
            // buffer is gone before the statement is stepped. The text case below does the same.
            rc = sqlite3_bind_blob64(stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray utf8 = value.toString().toUtf8();
            rc = sqlite3_bind_text64(stmt, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                                     SQLITE_UTF8);
            break;
        }
        }
    }
    if (rc != SQLITE_OK) throw SqliteError(message(db, "binding a query argument failed"));
}

QVariant columnValue(sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
    // Stored as qlonglong, the type userVersion() later checks for.
    case SQLITE_INTEGER: return QVariant::fromValue<qlonglong>(sqlite3_column_int64(stmt, column));
    case SQLITE_FLOAT: return sqlite3_column_double(stmt, column);
    case SQLITE_BLOB: {
        // SQLite's pointer is good only until the next step, so the bytes are copied into the
        // result at once. An empty blob comes as a null pointer with length 0, which QByteArray
        // accepts.
        const void* data = sqlite3_column_blob(stmt, column);
        return QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(stmt, column));
    }
    case SQLITE_TEXT: {
        // The text is fetched before its length: this call may convert the value to UTF-8, and
        // sqlite3_column_bytes then counts the converted bytes.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        return QString::fromUtf8(text, sqlite3_column_bytes(stmt, column));
    }
    default: return QVariant();
    }
}

// The keys as a JSON array text. Written here rather than through a JSON
// document, which would build a value per key: this runs for thousands.
QByteArray jsonArrayOf(const QStringList& keys) {
    // Two brackets, plus two quotes and a comma per key. Escapes can make the text longer, in
    // which case the string simply grows.
    qsizetype size = 2;
    for (const QString& key : keys) size += key.size() + 3;
    QString text;
    text.reserve(size);
    text += u'[';
    for (qsizetype k = 0; k < keys.size(); ++k) {
        if (k) text += u',';
        text += u'"';
        const QStringView key = keys.at(k);
        qsizetype plain = 0;  // the start of the run of characters that need no escape
        for (qsizetype at = 0; at < key.size(); ++at) {
            const char16_t c = key[at].unicode();
            // Unescaped characters are copied as whole runs. For a"b the loop stops at the quote,
            // adds the run "a" and the escaped quote, and moves plain past it; the "b" is added
            // after the loop.
            if (c >= 0x20 && c != u'"' && c != u'\\') continue;
            text += key.mid(plain, at - plain);
            if (c < 0x20) {
                text += QStringLiteral("\\u%1").arg(int(c), 4, 16, QLatin1Char('0'));
            } else {
                text += u'\\';
                text += QChar(c);
            }
            plain = at + 1;
        }
        text += key.mid(plain);
        text += u'"';
    }
    text += u']';
    return text.toUtf8();
}

}  // namespace

std::shared_ptr<SqliteDatabase> SqliteDatabase::open(const QString& path, Mode mode) {
    sqlite3* db = nullptr;
    // No create flag is given, so a missing file is an error rather than a new empty database.
    // SQLITE_OPEN_NOMUTEX drops SQLite's own locking of the connection, so two threads must not
    // use one at the same time.
    int flags = (mode == Mode::ReadWrite ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX;
    QByteArray name = QFileInfo(path).absoluteFilePath().toUtf8();
    // Immutable promises SQLite that the file will not change, and it then skips locking and
    // change checks; the file must stay untouched while it is open.
    if (mode == Mode::Immutable) {
        // The flag only travels in a URI; the path is percent-encoded so that
        // a '?', '#' or '%' in it stays part of the name.
        name = "file:" + name.toPercentEncoding("/") + "?immutable=1";
        flags |= SQLITE_OPEN_URI;
    }
    const int rc = sqlite3_open_v2(name.constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open can still leave a handle that has to be closed. The message is taken first
        // because closing frees the handle it is read from.
        std::string text = message(db, "opening the database failed");
        sqlite3_close(db);
        throw SqliteError(text + " (" + path.toStdString() + ")");
    }
    sqlite3_extended_result_codes(db, 1);
    return std::shared_ptr<SqliteDatabase>(new SqliteDatabase(db, path));
}

SqliteDatabase::~SqliteDatabase() { close(); }

void SqliteDatabase::close() {
    // sqlite3_close_v2 tolerates statements that are still open and defers the release until they
    // are finalised. Clearing db_ makes a second close harmless and lets later queries fail with a
    // clear error.
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

std::vector<QVariantMap> SqliteDatabase::query(const char* sql, const QVariantList& args) {
    if (!db_) throw SqliteError("the database is closed");
    Statement s;
    // Only the first statement in sql is compiled, as the pointer to any remaining text is not
    // requested.
    if (sqlite3_prepare_v2(db_, sql, -1, &s.stmt, nullptr) != SQLITE_OK)
        throw SqliteError(message(db_, "preparing a query failed"));
    // SQLite would treat an unbound parameter as NULL and run anyway, so a wrong count is stopped
    // here.
    if (sqlite3_bind_parameter_count(s.stmt) != args.size())
        throw SqliteError("a query was given " + std::to_string(args.size()) + " arguments for " +
                          std::to_string(sqlite3_bind_parameter_count(s.stmt)) + " parameters");
    for (int i = 0; i < args.size(); ++i) bind(db_, s.stmt, i + 1, args.at(i));

    std::vector<QVariantMap> rows;
    const int columns = sqlite3_column_count(s.stmt);
    // The names once per query: every row's map shares them.
    QStringList names;
    for (int c = 0; c < columns; ++c) names.append(QString::fromUtf8(sqlite3_column_name(s.stmt, c)));
    // A statement without a result, such as BEGIN, is done at its first step and gives an empty
    // vector.
    for (;;) {
        const int rc = sqlite3_step(s.stmt);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) throw SqliteError(message(db_, "running a query failed"));
        QVariantMap row;
        // The map is keyed by column name, so of two columns with the same name the later one
        // stays.
        for (int c = 0; c < columns; ++c) row.insert(names.at(c), columnValue(s.stmt, c));
        rows.push_back(std::move(row));
    }
    return rows;
}

// The callback runs while the statement is being stepped, so an error part of the way through can
// follow rows already delivered. An exception from the callback itself also ends the loop and
// finalises the statement.
void SqliteDatabase::forEachKey(const char* sql, const QStringList& keys,
                                const std::function<void(qsizetype key, const QString& text)>& row) {
    if (!db_) throw SqliteError("the database is closed");
    if (keys.isEmpty()) return;
    Statement s;
    if (sqlite3_prepare_v2(db_, sql, -1, &s.stmt, nullptr) != SQLITE_OK)
        throw SqliteError(message(db_, "preparing a query failed"));
    if (sqlite3_bind_parameter_count(s.stmt) != 1 || sqlite3_column_count(s.stmt) != 2)
        throw SqliteError("a query by keys must have one parameter and two columns");
    const QByteArray array = jsonArrayOf(keys);
    // SQLITE_STATIC spares a copy of what may be a long text; it requires array to stay alive and
    // unchanged until the stepping ends.
    if (sqlite3_bind_text64(s.stmt, 1, array.constData(), sqlite3_uint64(array.size()), SQLITE_STATIC, SQLITE_UTF8) !=
        SQLITE_OK)
        throw SqliteError(message(db_, "binding a query argument failed"));
    for (;;) {
        const int rc = sqlite3_step(s.stmt);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) throw SqliteError(message(db_, "running a query failed"));
        // The type is read before the value because a NULL or a non-numeric text would convert to
        // 0 and pass for the first key.
        const bool integer = sqlite3_column_type(s.stmt, 0) == SQLITE_INTEGER;
        const sqlite3_int64 key = sqlite3_column_int64(s.stmt, 0);
        // The callback may use the key as an index into the list: with three keys, 0 to 2 are let
        // through.
        if (!integer || key < 0 || key >= keys.size())
            throw SqliteError("a query by keys gave a row of no key");
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 1));
        row(qsizetype(key), text ? QString::fromUtf8(text, sqlite3_column_bytes(s.stmt, 1)) : QString());
    }
}

// Falls back to 0 when there is no integer to read, which is also what SQLite reports for a
// version that was never set, so callers cannot tell the two apart.
int SqliteDatabase::userVersion() {
    const auto rows = query("PRAGMA user_version");
    if (rows.empty() || rows.front().isEmpty()) return 0;
    const QVariant v = rows.front().first();
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    return ok && v.typeId() == QMetaType::LongLong ? int(n) : 0;
}

}  // namespace quillon
