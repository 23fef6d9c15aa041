/*
 * Turns the led room's record into a small JSON file and back. load leaves the checking of the
 * text to readLeadRoomRecord, while save writes the text of writeLeadRoomRecord to a temporary
 * file that takes the old one's place on commit. The store caches no record, so each load reads
 * the disk again.
 */
#include "app/custom_code/games/room/lead_room_store.h"

#include "common/json/json_nesting.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <nlohmann/json.hpp>

namespace quillon {

namespace {

using Json = nlohmann::ordered_json;

constexpr qint64 kMaxFileBytes = 16 * 1024;
constexpr char kFileName[] = "lead_room.json";

}  // namespace

std::optional<LeadRoomRecord> readLeadRoomRecord(const QByteArray& text) {
    if (text.size() > kMaxFileBytes) return std::nullopt;
    Json doc;
    try {
        doc = parseJsonCapped<Json>(std::string_view(text.constData(), size_t(text.size())));
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!doc.is_object()) return std::nullopt;
    const auto code = doc.find("classroom_code");
    const auto token = doc.find("host_token");
    if (code == doc.end() || !code->is_string() || token == doc.end() || !token->is_string()) return std::nullopt;
    LeadRoomRecord record;
    record.classroomCode = QString::fromStdString(code->get<std::string>()).trimmed();
    record.hostToken = QString::fromStdString(token->get<std::string>()).trimmed();
    if (record.classroomCode.isEmpty() || record.hostToken.isEmpty()) return std::nullopt;
    // The time is optional: without a whole number here the record still counts and keptAtMs stays
    // 0.
    if (const auto kept = doc.find("kept_at_ms"); kept != doc.end() && kept->is_number_integer())
        record.keptAtMs = kept->get<std::int64_t>();
    return record;
}

QByteArray writeLeadRoomRecord(const LeadRoomRecord& record) {
    Json doc = Json::object();
    doc["classroom_code"] = record.classroomCode.toStdString();
    doc["host_token"] = record.hostToken.toStdString();
    doc["kept_at_ms"] = record.keptAtMs;
    return QByteArray::fromStdString(doc.dump());
}

LeadRoomStore::LeadRoomStore(QString folder) : folder_(std::move(folder)) {}

LeadRoomStore& LeadRoomStore::forApp() {
    // The folder is worked out once, on the first call, so the application and organisation names
    // it depends on must be set before then.
    static LeadRoomStore store(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                               QStringLiteral("/classroom"));
    return store;
}

QString LeadRoomStore::filePath() const { return folder_ + QLatin1Char('/') + QString::fromLatin1(kFileName); }

std::optional<LeadRoomRecord> LeadRoomStore::load() const {
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // One byte past the limit is enough to tell: a 20,000-byte file gives 16,385 bytes here, more
    // than 16,384, so the reader refuses it without parsing a cut-off text.
    return readLeadRoomRecord(file.read(kMaxFileBytes + 1));
}

bool LeadRoomStore::save(const LeadRoomRecord& record) {
    // The folder and the file are the owner's alone: the token lets anyone lead the room.
    if (!QDir().mkpath(folder_)) return false;
    // On Unix the owner needs the execute bit to reach the file inside the folder.
    QFile::setPermissions(folder_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    file.write(writeLeadRoomRecord(record));
    // commit also fails when the write before it did, so this one check covers both, and the
    // previous file then stays in place.
    if (!file.commit()) {
        qDebug().noquote() << "[ClassroomService] the led room could not be kept";
        return false;
    }
    return true;
}

void LeadRoomStore::clear() { QFile::remove(filePath()); }

}  // namespace quillon
