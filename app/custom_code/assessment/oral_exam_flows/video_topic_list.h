#pragma once
// The curated oral-video topic list the maker publishes on its content server
// ("/tallowby/oral_video/config.json") and what the exam screen does with it:
// reading the document and its entries, making an entry's address absolute,
// the match key of a video address, the lookups by id and by address, the
// context text of an entry, and the grade and category filters. Pure
// functions; the screen's flows call them.
//
// A document with a member of the wrong type is rejected whole (no partial
// list). Addresses taken from the document are used only when they are http
// or https addresses: an entry that resolves to anything else (a path, a
// "file:" address) is never played or matched.

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillon::oral_exam {

struct VideoEntry {
    QString id;
    QString label;
    QString videoUrl;
    // 1..6 for Primary 1..6; 0 = every grade.
    int gradeLevel = 0;
    QString category;
    QString description;
    QString context;
    QStringList hints;
    QStringList questions;

    // The writer form: all nine keys, the address under "videoUrl".
    nlohmann::ordered_json toJson() const;
    bool operator==(const VideoEntry&) const = default;
};

struct VideoConfig {
    QString baseUrl;
    QList<VideoEntry> videos;
};

// The document read, or why it was rejected.
struct VideoConfigRead {
    std::optional<VideoConfig> config;
    QString error;
};

// Reads one entry; none (with the reason) when a member has the wrong type.
std::optional<VideoEntry> readVideoEntry(const nlohmann::json& object, QString* error = nullptr);
// Reads a decoded document.
VideoConfigRead readVideoConfig(const nlohmann::json& document);
// Decodes and reads a document's bytes (it must be a JSON object).
VideoConfigRead readVideoConfig(const QByteArray& body);

// An entry's address made absolute: a trimmed http(s) address stays as it is
// (letter case kept); anything else is joined to the base with "/".
QString resolveVideoUrl(const VideoConfig& config, const QString& address);
// An absolute http or https address with a host: the only kind taken from remote data.
bool isWebVideoAddress(const QString& address);

// "youtube:" + the id for a YouTube address with an id; otherwise the
// address in lower case with one trailing "/" removed; empty for an empty one.
QString normalizeForUrlMatch(const QString& address);

// The first entry with exactly this id.
std::optional<VideoEntry> findVideoEntry(const VideoConfig& config, const QString& id);
// The first entry whose resolved web address has the same match key.
std::optional<VideoEntry> findVideoEntryByUrl(const VideoConfig& config, const QString& address);

// The trimmed context, two line breaks and the description (the description
// alone without a context), then the hints under "作答提示：", one per line
// after "• ". Not trimmed as a whole.
QString entryContextText(const VideoEntry& entry);

// The trimmed categories, without empty ones and repeats, sorted by code units.
QStringList availableCategories(const VideoConfig& config);
// The entries of the grade (none or 0: all; entries of grade 0 always pass)
// and of the category (none or empty: all), compared by trimmed names.
QList<VideoEntry> filteredVideos(const VideoConfig& config, std::optional<int> grade,
                                 const std::optional<QString>& category);
// The topic picker's text of an entry: the label, " · " and the category
// when it has one, " · P" and the grade when it has one.
QString topicPickerText(const VideoEntry& entry);

}  // namespace quillon::oral_exam
