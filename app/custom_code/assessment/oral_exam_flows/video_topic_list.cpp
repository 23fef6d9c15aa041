/*
 * Turns the topic document into entries and answers the screen's questions about them without
 * keeping any state. Bytes are parsed to JSON, each entry is checked member by member, and the
 * finished list is handed over only when nothing failed. Lookups by address first resolve an entry
 * against the base, then check that the result is a web address, and only then compare match keys.
 * Filters and the category list both trim category names, so a name offered by one is found by the
 * other.
 */
#include "app/custom_code/assessment/oral_exam_flows/video_topic_list.h"

#include "app/custom_code/actions/video/youtube_address.h"

#include <QSet>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include "common/json/json_nesting.h"

namespace quillon::oral_exam {

using namespace Qt::StringLiterals;
using json = nlohmann::json;

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// A list element in its text form.
QString textForm(const json& v) {
    if (v.is_string()) return qs(v.get<std::string>());
    if (v.is_number_integer()) return QString::number(v.get<qint64>());
    if (v.is_number_unsigned()) return QString::number(v.get<quint64>());
    // Seventeen significant digits are enough to restore the same double, at the price of long
    // forms: 0.1 becomes 0.10000000000000001.
    if (v.is_number_float()) return QString::number(v.get<double>(), 'g', 17);
    if (v.is_boolean()) return v.get<bool>() ? u"true"_s : u"false"_s;
    if (v.is_null()) return u"null"_s;
    return qs(v.dump());
}

// The first present, non-null value of the keys.
const json* firstOf(const json& object, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        const auto it = object.find(key);
        if (it != object.end() && !it->is_null()) return &*it;
    }
    return nullptr;
}

// Returns false so that a reader can report and leave in one statement; without an error target
// the reason is dropped.
bool fail(QString* error, const QString& why) {
    if (error) *error = why;
    return false;
}

// A missing or null member is not an error and gives an empty text. The order of the keys is their
// priority, and an empty text counts as present: with "videoUrl" set to "" and "file" filled, the
// result is empty.
bool readText(const json& object, std::initializer_list<const char*> keys, QString& out, QString* error) {
    // Every alternative must have the right type, also one that is not used.
    for (const char* key : keys) {
        const auto it = object.find(key);
        if (it != object.end() && !it->is_null() && !it->is_string())
            return fail(error, u"\"%1\" is not a text"_s.arg(QLatin1String(key)));
    }
    const json* v = firstOf(object, keys);
    out = v ? qs(v->get<std::string>()) : QString();
    return true;
}

// The target is cleared before anything is checked, so a missing list and a failed read both leave
// it empty. Items may be of mixed types, since each is turned into text: 3 and true become "3" and
// "true".
bool readList(const json& object, const char* key, QStringList& out, QString* error) {
    const json* v = firstOf(object, {key});
    out.clear();
    if (!v) return true;
    if (!v->is_array()) return fail(error, u"\"%1\" is not a list"_s.arg(QLatin1String(key)));
    for (const json& item : *v) out.append(textForm(item));
    return true;
}

}  // namespace

nlohmann::ordered_json VideoEntry::toJson() const {
    nlohmann::ordered_json j;
    const auto list = [](const QStringList& l) {
        // Made an array explicitly, because a default JSON value is null and an empty list would
        // otherwise be written as null instead of [].
        nlohmann::ordered_json a = nlohmann::ordered_json::array();
        for (const QString& s : l) a.push_back(s.toStdString());
        return a;
    };
    // The ordered JSON type writes keys in the order they are added here. A key renamed here must
    // also be renamed in readVideoEntry, or written entries lose that member when read back.
    j["id"] = id.toStdString();
    j["label"] = label.toStdString();
    j["videoUrl"] = videoUrl.toStdString();
    j["gradeLevel"] = gradeLevel;
    j["category"] = category.toStdString();
    j["description"] = description.toStdString();
    j["context"] = context.toStdString();
    j["hints"] = list(hints);
    j["questions"] = list(questions);
    return j;
}

std::optional<VideoEntry> readVideoEntry(const json& object, QString* error) {
    if (!object.is_object()) {
        fail(error, u"an entry is not an object"_s);
        return std::nullopt;
    }
    VideoEntry e;
    // The chain stops at the first member that fails, so the error names that one even if later
    // members are wrong too.
    if (!readText(object, {"id"}, e.id, error) || !readText(object, {"label"}, e.label, error) ||
        !readText(object, {"videoUrl", "video_url", "file"}, e.videoUrl, error) ||
        !readText(object, {"category"}, e.category, error) ||
        !readText(object, {"description"}, e.description, error) || !readText(object, {"context"}, e.context, error) ||
        !readList(object, "hints", e.hints, error) || !readList(object, "questions", e.questions, error))
        return std::nullopt;
    // Both spellings are checked before either is used, so a grade of 3 under "gradeLevel" does
    // not excuse a text under "grade_level".
    for (const char* key : {"gradeLevel", "grade_level"}) {
        const auto it = object.find(key);
        if (it != object.end() && !it->is_null() && !it->is_number()) {
            fail(error, u"\"%1\" is not a number"_s.arg(QLatin1String(key)));
            return std::nullopt;
        }
    }
    if (const json* g = firstOf(object, {"gradeLevel", "grade_level"})) {
        // Read as a double so that 4 and 4.0 are both accepted. The range test must come before
        // the cast, which is undefined for values an int cannot hold: 3.9 gives 3, 1e9 gives 0.
        const double d = g->get<double>();
        // Truncated toward zero; a value beyond any grade counts as none.
        e.gradeLevel = std::isfinite(d) && std::abs(d) < 1e6 ? int(std::trunc(d)) : 0;
    }
    return e;
}

VideoConfigRead readVideoConfig(const json& document) {
    VideoConfigRead r;
    if (!document.is_object()) {
        r.error = u"the topic list is not a JSON object"_s;
        return r;
    }
    // Filled locally and moved into the result at the end, so each early return leaves the config
    // unset beside its error. A document without "videos" still succeeds, with an empty list.
    VideoConfig c;
    if (!readText(document, {"baseUrl"}, c.baseUrl, &r.error)) return r;
    if (const json* videos = firstOf(document, {"videos"})) {
        if (!videos->is_array()) {
            r.error = u"\"videos\" is not a list"_s;
            return r;
        }
        for (const json& item : *videos) {
            std::optional<VideoEntry> e = readVideoEntry(item, &r.error);
            if (!e) return r;
            c.videos.append(std::move(*e));
        }
    }
    r.config = std::move(c);
    return r;
}

VideoConfigRead readVideoConfig(const QByteArray& body) {
    // The view refers to the caller's bytes without copying them. A parse failure arrives as a
    // discarded value, which has to be tested before the document is read.
    const json document = parseJsonCappedOrDiscarded<json>(std::string_view(body.constData(), body.size()));
    if (document.is_discarded()) {
        VideoConfigRead r;
        r.error = u"the topic list is not valid JSON"_s;
        return r;
    }
    return readVideoConfig(document);
}

QString resolveVideoUrl(const VideoConfig& config, const QString& address) {
    const QString trimmed = address.trimmed();
    const QString lower = trimmed.toLower();
    if (lower.startsWith(u"http://"_s) || lower.startsWith(u"https://"_s)) return trimmed;
    // Joined even when the base is empty: "clip.mp4" then becomes "/clip.mp4", which
    // isWebVideoAddress refuses.
    return config.baseUrl + u'/' + trimmed;
}

bool isWebVideoAddress(const QString& address) { return isWebAddress(QUrl(address.trimmed(), QUrl::StrictMode)); }

// The key is for comparing only, not for opening, since lowering the case can change where a path
// leads.
QString normalizeForUrlMatch(const QString& address) {
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty()) return {};
    if (isYouTubeUrl(trimmed)) {
        const std::optional<QString> id = extractYouTubeVideoId(trimmed, false);
        // The id keeps its letter case because YouTube ids differ by case. Differently written
        // addresses of one video share this key; without an id the plain text key below is used.
        if (id && !id->isEmpty()) return u"youtube:"_s + *id;
    }
    QString key = trimmed.toLower();
    if (key.endsWith(u'/')) key.chop(1);
    return key;
}

std::optional<VideoEntry> findVideoEntry(const VideoConfig& config, const QString& id) {
    for (const VideoEntry& e : config.videos)
        if (e.id == id) return e;
    return std::nullopt;
}

std::optional<VideoEntry> findVideoEntryByUrl(const VideoConfig& config, const QString& address) {
    // The given address is not resolved against the base, so callers pass an absolute one. A bare
    // "clip.mp4" keeps that as its key, which no resolved web address has.
    const QString key = normalizeForUrlMatch(address);
    if (key.isEmpty()) return std::nullopt;
    for (const VideoEntry& e : config.videos) {
        const QString resolved = resolveVideoUrl(config, e.videoUrl);
        if (isWebVideoAddress(resolved) && normalizeForUrlMatch(resolved) == key) return e;
    }
    return std::nullopt;
}

QString entryContextText(const VideoEntry& entry) {
    const QString context = entry.context.trimmed();
    // The breaks are added even before an empty description, so context "A" alone gives "A"
    // followed by two line breaks.
    QString text = context.isEmpty() ? entry.description : context + u"\n\n"_s + entry.description;
    if (!entry.hints.isEmpty()) {
        QStringList lines;
        for (const QString& h : entry.hints) lines.append(u"• "_s + h);
        text += u"\n\n作答提示：\n"_s + lines.join(u'\n');
    }
    return text;
}

QStringList availableCategories(const VideoConfig& config) {
    QStringList out;
    QSet<QString> seen;
    for (const VideoEntry& e : config.videos) {
        // Repeats are found after trimming but with letter case kept, so " Food" and "Food" merge
        // while "food" stays separate.
        const QString c = e.category.trimmed();
        if (c.isEmpty() || seen.contains(c)) continue;
        seen.insert(c);
        out.append(c);
    }
    std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) { return a.compare(b) < 0; });
    return out;
}

QList<VideoEntry> filteredVideos(const VideoConfig& config, std::optional<int> grade,
                                 const std::optional<QString>& category) {
    QList<VideoEntry> out;
    const QString wanted = category ? category->trimmed() : QString();
    for (const VideoEntry& e : config.videos) {
        // Grade 0 is a wildcard on both sides: a filter of 3 passes entries of grade 3 and 0, and
        // a filter of 0 passes them all.
        const bool gradeOk = !grade || *grade == 0 || e.gradeLevel == 0 || e.gradeLevel == *grade;
        // The drop-down offers trimmed names, so a padded category is compared trimmed.
        const bool categoryOk = wanted.isEmpty() || e.category.trimmed() == wanted;
        if (gradeOk && categoryOk) out.append(e);
    }
    return out;
}

QString topicPickerText(const VideoEntry& entry) {
    QString text = entry.label;
    // Trimming only decides whether the category appears; the text shown is the stored one. Label
    // "Park", category "Food" and grade 4 give "Park · Food · P4".
    if (!entry.category.trimmed().isEmpty()) text += u" · "_s + entry.category;
    if (entry.gradeLevel > 0) text += u" · P"_s + QString::number(entry.gradeLevel);
    return text;
}

}  // namespace quillon::oral_exam
