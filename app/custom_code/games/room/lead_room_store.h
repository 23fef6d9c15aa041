#pragma once
// The room this device leads, kept in a file of its own so that a teacher's
// program that was closed or crashed can take its room back: the room code,
// the host token that proves the lead, and when it was kept. One record at
// most; a new room replaces it, and it goes when the room closes.
//
// The host token is a secret: the file lies in the app's data folder, is
// written atomically and readable by its owner only, and nothing here logs
// the token. A file that cannot be read (not JSON, a value of the wrong
// kind, a blank code or token) counts as no record.

#include <QByteArray>
#include <QString>

#include <optional>

namespace quillon {

struct LeadRoomRecord {
    QString classroomCode;
    QString hostToken;
    qint64 keptAtMs = 0;  // since the epoch

    bool operator==(const LeadRoomRecord&) const = default;
};

// The record of a stored file's text; none when the text does not hold one.
std::optional<LeadRoomRecord> readLeadRoomRecord(const QByteArray& text);
QByteArray writeLeadRoomRecord(const LeadRoomRecord& record);

class LeadRoomStore {
public:
    // The record lives in `folder`/lead_room.json; the folder is made when needed.
    explicit LeadRoomStore(QString folder);

    // The store in the app's data folder.
    static LeadRoomStore& forApp();

    std::optional<LeadRoomRecord> load() const;
    // False when the file could not be written (the record is then not kept).
    bool save(const LeadRoomRecord& record);
    void clear();
    QString filePath() const;

private:
    QString folder_;
};

}  // namespace quillon
